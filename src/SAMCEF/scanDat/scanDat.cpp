/*
 * Reads a deck through a stack of file readers and sorts its tokens into stores, one per command.
 * A line comes from the innermost reader, is cleaned of tabs and comments, and may itself push
 * another reader; exhausted readers are popped and their holder goes on. The tokens of the lines
 * queue up until a stop delimiter closes an instruction, which is then filed under the command
 * word met last. Current-entity pointers live from one instruction to the next, so instructions
 * must be filed in deck order. The order of use is open, then getNextInstruction while isOk holds,
 * then the stores are read.
 */
#include "SAMCEF/scanDat/scanDat.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/scanDat/entityStore.hpp"
#include "SAMCEF/scanDat/input.hpp"
#include "SAMCEF/scanDat/value.hpp"

namespace dravik {
namespace samcef {

namespace {
const char* const funcInterpret = "scanDat::interpretInstruction";

// Only a regular file is a deck: a directory opens as a stream that reads
// nothing, and a device or a pipe may deliver a line without end.
bool isDeckFile(const std::string& name) {
    // With an error code the query reports failure as false instead of throwing, so a missing file
    // is simply no deck and the caller handles both cases alike.
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

} // namespace

// A line count of -1 means that no deck is open, 0 that one is open but unread. A command id of -1
// means that no command word has been met yet.
scanDat::scanDat()
    : verbose(false), currentInput(nullptr), nbrReadLines(-1), currentCmdId(-1),
      noeInstructions(new entityStore), maiInstructions(new entityStore), currentEntity(nullptr),
      currentPli(nullptr), currentLam(nullptr), currentGroup(nullptr), hypothesisGiven(false) {}

scanDat::~scanDat() {
    // The readers close their files as they go.
    try {
        inputs.clear();
        currentInput = nullptr;
        nbrReadLines = -1;
    }
    DRAVIK_DESTRUCTOR_TRACE("scanDat::~scanDat")
}

bool scanDat::trace() const { return verbose || debug::testVerbosityLevel(1); }

// Stacks the reader even when the file is no deck, so the failure shows afterwards as isOpen being
// false. Resetting the command id makes the scanner skip everything before the first command line
// of this deck.
void scanDat::open(std::string fileName, bool verboseFlag) {
    try {
        currentCmdId = -1;
        inputs.emplace_back();
        // The readers sit in a deque, where adding or removing at the back leaves the others in
        // place, so this pointer holds until its own reader is popped.
        currentInput = &inputs.back();
        if (isDeckFile(fileName)) currentInput->open(fileName, "");
        verbose = verboseFlag;
        nbrReadLines = 0;
    }
    DRAVIK_TRACE("scanDat::open")
}

// With two or more readers stacked the answer is true without a look at the top one: it may be
// exhausted, but getLine will pop it and go on with its holder. A true answer therefore does not
// promise that getLine delivers a line.
bool scanDat::filesOk() {
    if (inputs.empty()) return false;
    if (inputs.size() >= 2) return true;
    return inputs.back().isOk();
}

// Counts leftover tokens as well as lines. After "A 1 ; B 2" the first instruction leaves "; B 2
// ;" pending, so there is still work with the file at its end; a queue of delimiters alone is
// none.
bool scanDat::isOk() {
    try {
        if (filesOk()) return true;
        // The instructions that the last line of the deck completed are still
        // to be filed when that line had no line end.
        return std::any_of(pendingTokens.begin(), pendingTokens.end(), [](const value& t) { return !t.isDelim(); });
    }
    DRAVIK_TRACE("scanDat::isOk")
}

bool scanDat::isOpen() {
    try {
        if (inputs.empty()) return false;
        if (inputs.size() >= 2) return true;
        return inputs.back().isOpen();
    }
    DRAVIK_TRACE("scanDat::isOpen")
}

// Drops the readers only. The instructions filed so far stay in their stores, where the builds can
// still fetch them.
void scanDat::close() {
    try {
        inputs.clear();
        currentInput = nullptr;
        nbrReadLines = -1;
    }
    DRAVIK_TRACE("scanDat::close")
}

void scanDat::closeAllAndThrowError() {
    try {
        // The total is printed before the count is reset below.
        dravik::out() << "Total number of read lines is " << nbrReadLines << std::endl;
        dravik::out() << "Closing the following files:" << std::endl;
        // Goes from the innermost include out to the main deck, so that the report reads as the
        // chain of INPUT statements that led to the failing line.
        while (!inputs.empty()) {
            input& top = inputs.back();
            dravik::out() << "   \"" << top.getFileName() << "\" at line " << top.getLineNumber()
                          << std::endl;
            top.close();
            inputs.pop_back();
            currentInput = inputs.empty() ? nullptr : &inputs.back();
        }
        currentInput = nullptr;
        nbrReadLines = -1;
        DRAVIK_RAISE("scanDat::closeAllAndThrowError", "this is the throw!");
    }
    DRAVIK_TRACE("scanDat::closeAllAndThrowError")
}

// The stack must not be empty. currentInput is moved to the holder here, which keeps it equal to
// the top of the stack, or null once the last reader has gone.
void scanDat::popTopFile() {
    input& top = inputs.back();
    if (trace())
        dravik::out() << "   closing \"" << top.getFileName() << "\" at line " << top.getLineNumber()
                      << std::endl;
    top.close();
    inputs.pop_back();
    currentInput = inputs.empty() ? nullptr : &inputs.back();
}

// Works in a loop because one call may have to leave several files: an include that ends in an
// empty line is popped and its holder asked next. A comment or an INPUT statement normally comes
// back as an empty line with the result true, so the caller must expect empty lines in the middle
// of a deck.
bool scanDat::getLine(std::string& line) {
    try {
        while (!inputs.empty() && !inputs.back().isOk()) popTopFile();
        std::string label, addFileName;
        for (;;) {
            if (inputs.empty()) {
                line.clear();
                return false;
            }
            line.clear();
            const bool delivered = inputs.back().getLine(line, verbose);
            // Comments, blank lines and INPUT statements are counted too, as this happens before
            // the text is looked at.
            if (delivered) ++nbrReadLines;
            // Comments go before the INPUT test, so that a commented-out INPUT statement opens
            // nothing.
            if (input::isCommentLine(line)) line.clear();
            if (!line.empty()) replaceLineTabs(line);
            // Both outputs are emptied first, since isInputStatement leaves a part that it does
            // not find as it was, and a value from an earlier round would pass for this line's.
            label.clear();
            addFileName.clear();
            if (input::isInputStatement(line, label, addFileName)) {
                // Without a quoted name the statement names the holder's
                // directory alone, which is no deck file: the include fails.
                const input& holder = inputs.back();
                // A relative name is taken from the directory of the file that holds the
                // statement, not from the working directory: with the directory "deck" and the
                // name "sub/a.dat" the path becomes "deck/sub/a.dat".
                const std::string currentDirName = input::getDirName(holder.getFileName());
                std::uint32_t pos = 0;
                std::string fullFileName;
                if (input::absolutePathName(addFileName, pos) || currentDirName.empty())
                    fullFileName = addFileName;
                else
                    fullFileName = currentDirName + "/" + addFileName;
                // The statement itself must not reach the tokenizer. The empty line also leads to
                // the checks below, which now look at the newly stacked reader.
                line.clear();
                input::simplifyFileName(fullFileName);
                makeInputStatement(fullFileName, label);
            }
            // Text is handed on even if reading it has brought the file to its end, as happens
            // with a last line without a line end.
            if (!line.empty()) return true;
            // An empty line counts as a line only while the reader on top has more to give;
            // otherwise that reader is finished, and popping it lets the loop try its holder.
            if (delivered && inputs.back().isOk()) return true;
            popTopFile();
        }
    }
    DRAVIK_TRACE("scanDat::getLine")
}

void scanDat::makeInputStatement(const std::string& fileName, const std::string& label) {
    try {
        std::string name = fileName;
        // Done before the recursion check, so that both spellings of a path compare equal there.
        std::replace(name.begin(), name.end(), '\\', '/');
        // A file that includes itself, directly or through others, from the
        // same label would be read again without end.
        for (const input& in : inputs)
            if (in.getLabel() == label && in.getFileName() == name)
                DRAVIK_RAISE("scanDat::makeInputStatement", "recursive INPUT of \"" + name + "\".");
        if (trace() && !inputs.empty()) {
            const input& holder = inputs.back();
            dravik::out() << "In \"" << holder.getFileName() << "\" at line " << holder.getLineNumber()
                          << " :" << std::endl;
        }
        // Stacked before it is opened. A name that is no regular file skips the open and so meets
        // a failed open in the one isOpen test below.
        inputs.emplace_back();
        currentInput = &inputs.back();
        if (isDeckFile(name)) currentInput->open(name, label);
        if (currentInput->isOpen()) {
            if (trace()) dravik::out() << "   opening \"" << name << "\"" << std::endl;
            return;
        }
        dravik::out() << "Trying to include \"" << name << "\"" << std::endl;
        DRAVIK_RAISE("scanDat::makeInputStatement", "failed!");
    }
    DRAVIK_TRACE("scanDat::makeInputStatement")
}

void scanDat::replaceLineTabs(std::string& line) {
    try {
        // Most lines hold no tab: one fast search finds that.
        const std::string::size_type first = line.find('\t');
        if (first != std::string::npos)
            std::replace(line.begin() + static_cast<std::ptrdiff_t>(first), line.end(), '\t', ' ');
    }
    DRAVIK_TRACE("scanDat::replaceLineTabs")
}

// The line goes back to the reader now on top, and the count is taken back because reading it
// again will count it again. Without a reader nothing happens and the line keeps its text.
void scanDat::ungetLine(std::string& line) {
    try {
        if (currentInput == nullptr) return;
        currentInput->unGetLine(line);
        line.clear();
        --nbrReadLines;
    }
    DRAVIK_TRACE("scanDat::ungetLine")
}

// Files one instruction per call, possibly none: a command word, or an empty stretch of the deck,
// changes no store. The result is true whenever it returns, so the loop of the caller has to test
// isOk instead.
bool scanDat::getNextInstruction(std::vector<value>& instruction) {
    try {
        while (!pendingTokens.empty() && pendingTokens.front().isDelim()) pendingTokens.pop_front();
        instruction.clear();
        std::string& line = lineBuffer;
        const auto isStop = [](const value& t) { return t.isStop(); };
        // Lines are added until a stop is queued, since a continued line brings none. When the
        // files run out first, whatever is queued is taken as the last instruction.
        while (std::find_if(pendingTokens.begin(), pendingTokens.end(), isStop) == pendingTokens.end() &&
               filesOk()) {
            getLine(line);
            // Before the first command word only command lines are read.
            if (currentCmdId <= 0 && (line.empty() || line[0] != '.')) continue;
            // Appends to the queue, which may still hold the first part of a continued
            // instruction.
            value::getWords(line, pendingTokens);
        }
        // The stop itself stays at the front of the queue; the next call drops it before it looks
        // for an instruction.
        while (!pendingTokens.empty() && !pendingTokens.front().isStop()) {
            instruction.push_back(std::move(pendingTokens.front()));
            pendingTokens.pop_front();
        }
        // A command word arrives as an instruction of its own, because getWords puts a stop right
        // behind it. It only switches the current command.
        if (!instruction.empty() && instruction.front().isCommand()) {
            // Command words are exact, in upper case: any other word, ".noe"
            // included, files nothing up to the next command that the table
            // knows.
            const int cmdId = cmdType::getIdFromName(std::string(instruction.front().getText()));
            // A new command starts afresh: tokens without their own "I" are
            // never appended to an entity of the previous command. A command
            // given again goes on with its current entity.
            if (cmdId != currentCmdId) {
                currentEntity = nullptr;
                noeInstructions->forget();
                maiInstructions->forget();
            }
            currentCmdId = cmdId;
            instruction.clear();
        }
        if (!instruction.empty()) {
            interpretInstruction(instruction);
            instruction.clear();
        }
        return true;
    }
    DRAVIK_TRACE("scanDat::getNextInstruction")
}

// Null for the commands without a map of this kind: nodes and elements are filed flat, hypotheses
// in their own map, and unknown commands nowhere.
scanDat::instructionMap* scanDat::storeOf(int cmdId) {
    switch (cmdId) {
    case cmdType::FRA: return &fraInstructions;
    case cmdType::MCE: return &mceInstructions;
    case cmdType::MCC: return &mccInstructions;
    case cmdType::SEL: return &selInstructions;
    case cmdType::AXL: return &axlInstructions;
    case cmdType::MAT: return &matInstructions;
    case cmdType::PLI: return &pliInstructions;
    case cmdType::LAM: return &lamInstructions;
    case cmdType::ETA: return &etaInstructions;
    case cmdType::CAP: return &capInstructions;
    case cmdType::AEL: return &aelInstructions;
    case cmdType::RBE: return &rbeInstructions;
    default: return nullptr;
    }
}

scanDat::instructionMap scanDat::getInstructions(int cmdId) const {
    if (cmdId == cmdType::NOE) return noeInstructions->toMap();
    if (cmdId == cmdType::MAI) return maiInstructions->toMap();
    // The cast only lets the const method share the lookup; the store is read and copied, not
    // changed.
    const instructionMap* store = const_cast<scanDat*>(this)->storeOf(cmdId);
    return store == nullptr ? instructionMap() : *store;
}

// Any failure while filing ends in closeAllAndThrowError, so no reader stays open behind a
// half-filed instruction.
void scanDat::interpretInstruction(std::vector<value>& instruction) {
    try {
        // An abbreviation is accepted under whatever command is current, hence the test ahead of
        // the switch. A name defined twice keeps its first text, as emplace does not overwrite,
        // and a name or text that is a number raises.
        if (instruction.size() == 3 && instruction[0] == "ABRE") {
            const std::string key = static_cast<const char*>(instruction[1]);
            abbreviations.emplace(key, static_cast<const char*>(instruction[2]));
            return;
        }
        switch (currentCmdId) {
        case cmdType::NOE:
            fileFlat(instruction, *noeInstructions);
            break;
        case cmdType::MAI:
            fileFlat(instruction, *maiInstructions);
            break;
        case cmdType::FRA: case cmdType::MCE: case cmdType::MCC: case cmdType::AXL: case cmdType::MAT:
        case cmdType::ETA: case cmdType::CAP: case cmdType::AEL: case cmdType::RBE:
            fileGeneric(instruction);
            break;
        case cmdType::PLI:
            fileKeyword(instruction, value(value::IDENT, "PLI"), pliInstructions, currentPli,
                        "expected integer after \"PLI\" parameter for Pli definition");
            break;
        case cmdType::LAM:
            fileKeyword(instruction, value(value::IDENT, "LAM"), lamInstructions, currentLam,
                        "expected integer after \"LAM\" parameter for Lam definition");
            break;
        case cmdType::SEL:
            fileKeyword(instruction, value(value::IDENT, "GROUPE"), selInstructions, currentGroup,
                        "expected integer after \"GROUPE\" parameter for Group definition");
            // A group gathers several instructions in one token list, so a stop is stored after
            // each to keep their borders. The pointer is set whenever an instruction starts with
            // the keyword or continues a group.
            if (currentGroup != nullptr) currentGroup->push_back(delimStop);
            break;
        case cmdType::HYP:
            fileHypotheses(instruction);
            break;
        default:
            break;
        }
    } catch (...) {
        dravik::out() << "Closing all streams and exiting!" << std::endl;
        closeAllAndThrowError();
    }
}

namespace {
[[noreturn]] void scanningError(int cmdId) {
    DRAVIK_RAISE(funcInterpret,
                 "error in scanning instructions in \"" + scanDat::cmdType::getNameFromId(cmdId) + "\" command");
}

// The entity of "I" at position i: one integer. The readers would take a
// second one each in its own way (ignored, or the entity filed under it), so
// the instruction is refused rather than read as one of them.
int entityIdAt(const std::vector<scanDat::value>& instruction, std::size_t i) {
    const std::size_t n = instruction.size();
    // "I 5 X 1." gives 5, while "I X", "I 5.0" and an "I" at the end of the instruction are
    // refused here.
    if (i + 1 >= n || !instruction[i + 1].isInteger())
        DRAVIK_RAISE(funcInterpret, "expected integer after \"I\" parameter for entity definition");
    if (i + 2 < n && instruction[i + 2].isInteger())
        DRAVIK_RAISE(funcInterpret, "\"I\" must be followed by one single integer argument");
    return static_cast<int>(instruction[i + 1]);
}
} // namespace

// Splits one instruction over the entities that it names: "I 5 X 1. I 6 X 2." files "I 5 X 1."
// under 5 and "I 6 X 2." under 6. Tokens ahead of any "I" go to the entity left current by the
// previous instruction of the command. The command must be one for which storeOf has a map,
// because its result is not tested.
void scanDat::fileGeneric(std::vector<value>& instruction) {
    instructionMap& storage = *storeOf(currentCmdId);
    const std::size_t n = instruction.size();
    for (std::size_t i = 0; i < n; ++i) {
        value& t = instruction[i];
        if (t.isIdent('I')) {
            // Read before the tokens are moved out below.
            const int id = entityIdAt(instruction, i);
            ++i;
            std::vector<value>& entity = storage[id];
            // Only a new entity receives its "I" and id. A later "I 5 Y 2." appends just "Y 2.",
            // so each entity holds one such head.
            if (entity.empty()) {
                entity.reserve(n);
                entity.push_back(std::move(t));
                entity.push_back(std::move(instruction[i]));
            }
            // A map does not move its entries when others are added, so the pointer stays good for
            // later instructions.
            currentEntity = &entity;
        } else {
            if (currentEntity == nullptr) scanningError(currentCmdId);
            // The rest of the instruction at once, up to its next "I".
            const std::size_t needed = currentEntity->size() + (n - i);
            // The sum stays the same while the instruction is appended (2 held and 4 to come, then
            // 3 and 3), so storage grows at most once per run. At least doubling it keeps an
            // entity built from many short instructions from being copied each time.
            if (currentEntity->capacity() < needed)
                currentEntity->reserve(std::max(needed, 2 * currentEntity->capacity()));
            currentEntity->push_back(std::move(t));
        }
    }
}

// As fileGeneric, into a flat store.
void scanDat::fileFlat(std::vector<value>& instruction, entityStore& store) {
    const std::size_t n = instruction.size();
    for (std::size_t i = 0; i < n; ++i) {
        value& t = instruction[i];
        if (t.isIdent('I')) {
            const int id = entityIdAt(instruction, i);
            // The id is taken out first because both tokens are moved from here. The last argument
            // counts the tokens from this "I" to the end of the instruction, an upper limit for
            // what this entity gets from it.
            store.open(id, std::move(t), std::move(instruction[i + 1]), n - i);
            ++i;
        } else {
            if (!store.hasCurrent()) scanningError(currentCmdId);
            store.add(std::move(t));
        }
    }
}

// Unlike fileGeneric it stores the keyword and its integer each time they occur, so a repeated
// definition shows as a second head in the same list. Tokens without the keyword go to the last
// entity named, and it is an error when there is none.
void scanDat::fileKeyword(const std::vector<value>& instruction, const value& keyword, instructionMap& store,
                          std::vector<value>*& current, const char* message) {
    for (std::size_t i = 0; i < instruction.size(); ++i) {
        const value& t = instruction[i];
        // The comparison includes the token type: a quoted "PLI" is ordinary data, not the
        // keyword.
        if (t == keyword) {
            if (i + 1 >= instruction.size() || !instruction[i + 1].isInteger()) DRAVIK_RAISE(funcInterpret, message);
            ++i;
            current = &store[static_cast<int>(instruction[i])];
            current->push_back(t);
            current->push_back(instruction[i]);
        } else {
            if (current == nullptr) scanningError(currentCmdId);
            current->push_back(t);
        }
    }
}

// The name is built from the words of one instruction, each cut to four characters and joined by
// "_": "VOLUME PLAN 7 8" gives 7 and 8 the hypothesis "VOLU_PLAN". An instruction of ids alone
// uses the name left by an earlier one.
void scanDat::fileHypotheses(const std::vector<value>& instruction) {
    std::string name;
    for (const value& t : instruction) {
        if (t.isInteger()) {
            // An element listed twice keeps its first hypothesis, since emplace leaves an existing
            // entry alone.
            hypotheses.emplace(static_cast<int>(t), hypothesisGiven ? value(value::STRING, hypothesisName) : value());
        } else if (t.isIdent()) {
            if (t.getText() == "I") continue;
            const std::string prefix(t.getText().substr(0, 4));
            if (name.empty())
                name = prefix;
            else
                name += "_" + prefix;
            hypothesisName = name;
            hypothesisGiven = true;
        } else {
            DRAVIK_RAISE(funcInterpret, "unable to assign hypothesis");
        }
    }
}

void scanDat::writeAll(std::ostream& os) {
    try {
        // The order of the stores, not of the ids.
        static const int order[] = {cmdType::NOE, cmdType::MAI, cmdType::FRA, cmdType::MCE, cmdType::MCC,
                                    cmdType::MAT, cmdType::PLI, cmdType::LAM, cmdType::ETA, cmdType::SEL,
                                    cmdType::CAP, cmdType::AXL, cmdType::AEL, cmdType::RBE};
        for (int cmdId : order) {
            os << cmdType::getNameFromId(cmdId) << std::endl;
            for (const auto& entry : getInstructions(cmdId)) value::writeInstruction(os, entry.second);
        }
    }
    DRAVIK_TRACE("writeAll(std::ostream &os)")
}

void scanDat::traceFailure(const char* functionText) {
    // The line recorded is the one here for every caller, so the function text is what tells the
    // failures apart.
    err::traceCurrent(functionText, DRAVIK_FILE, __LINE__);
}

} // namespace samcef
} // namespace dravik
