#include "COMMON/group/group.hpp"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <streambuf>
#include <tuple>
#include <utility>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/entityListing.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/fileOutput.hpp"
#include "COMMON/util/util.hpp"

namespace dravik {

namespace {

// ---------------------------------------------------------------------------
// Entity-list text

void appendRun(std::string& out, int first, int last) {
    // "%d " or "%d:%d ": an int takes at most 11 characters.
    char buf[32];
    std::size_t n = static_cast<std::size_t>(std::to_chars(buf, buf + 12, first).ptr - buf);
    if (last != first) {
        buf[n++] = ':';
        n = static_cast<std::size_t>(std::to_chars(buf + n, buf + n + 12, last).ptr - buf);
    }
    buf[n++] = ' ';
    out.append(buf, n);
}

// Both the group's sets and the std::set<int> of callers are ascending.
template <class Ids>
void appendIds(std::string& out, const Ids& ids) {
    auto it = ids.begin();
    if (it == ids.end()) return;
    int first = *it;
    int last = first;
    // The set is ascending, so last + 1 is only formed below the largest id.
    for (++it; it != ids.end(); ++it) {
        if (*it == last + 1) {
            last = *it;
        } else {
            appendRun(out, first, last);
            first = last = *it;
        }
    }
    appendRun(out, first, last);
}

// ---------------------------------------------------------------------------
// Session file reading

const char* const readFunction = "group::readPatranSessionFile";
const char* const entityAddCommand = "ga_group_entity_add";
const std::size_t maxLineLength = 255;
const bool allTypes[4] = {true, true, true, true};

// Reads the next line without its line feed; keeps at most one character
// more than the reading rules look at, so that a final carriage return can
// still be recognised, and skips the rest. Returns true when the read met the
// end of the file.
bool readLine(std::streambuf& in, std::string& line, bool& tooLong) {
    line.clear();
    bool cut = false;
    bool atEnd = false;
    for (;;) {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            atEnd = true;
            break;
        }
        if (c == '\n') break;
        if (line.size() <= maxLineLength)
            line.push_back(static_cast<char>(c));
        else
            cut = true;
    }
    if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
    tooLong = cut || line.size() > maxLineLength;
    if (tooLong) line.resize(maxLineLength);
    return atEnd;
}

bool isComment(const std::string& line) {
    const std::size_t p = line.find_first_not_of(" \t");
    return p != std::string::npos && line[p] == '$';
}

[[noreturn]] void failStatement(const std::string& path, int lineNbr, const std::string& statement,
                                const std::string& message) {
    dravik::out() << "Problem when reading Patran session file \"" << path << "\":" << std::endl;
    dravik::out() << "   line = " << lineNbr << std::endl;
    dravik::out() << "   Statement = \"" << statement << "\"" << std::endl;
    dravik::out().flush();
    DRAVIK_RAISE(readFunction, message);
}

// Joins the quoted strings that "//" links: from the last double quote before
// each "//" to the first one after it, both included, the text goes; with no
// double quote after it, the rest of the statement goes. Always the first
// "//" left is joined, also one that an earlier join has formed. One pass:
// out never holds a "//", so the first one left either straddles the end of
// out and the unread text, or lies in the unread text. A "//" with no double
// quote before it has nothing to remove from: the removal fails as an
// out-of-range string operation, and the reading with it.
void joinStrings(const std::string& in, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < in.size()) {
        std::size_t after;
        if (!out.empty() && out.back() == '/' && in[i] == '/') {
            out.pop_back();
            after = i + 1;
        } else {
            const std::size_t j = in.find("//", i);
            if (j == std::string::npos) break;
            out.append(in, i, j - i);
            after = j + 2;
        }
        const std::size_t open = out.rfind('"');
        if (open == std::string::npos) throw std::out_of_range("basic_string::erase");
        out.resize(open);
        const std::size_t close = in.find('"', after);
        if (close == std::string::npos) return;
        i = close + 1;
    }
    if (i < in.size()) out.append(in, i, std::string::npos);
}

// The group name lies between the first double quote and the last one before
// the first comma, the entity list between the first double quote after that
// comma and the last double quote of the statement.
bool splitFields(const std::string& s, std::string& name, std::string& list) {
    const std::size_t comma = s.find(',');
    if (comma == std::string::npos) return false;
    const std::size_t q1 = s.find('"');
    if (q1 >= comma) return false;
    const std::size_t q2 = s.rfind('"', comma);
    if (q2 == q1) return false;
    const std::size_t q3 = s.find('"', comma);
    const std::size_t q4 = s.rfind('"');
    if (q3 == std::string::npos || q4 == q3) return false;
    name.assign(s, q1 + 1, q2 - q1 - 1);
    list.assign(s, q3 + 1, q4 - q3 - 1);
    return true;
}

// Reads the "ga_group_entity_add" statements of a session file and hands the
// group name and entity list of each to onStatement, in file order. The file
// is read to its end; a statement that cannot be read whole fails the reading.
template <class OnStatement>
void readStatements(const std::string& path, OnStatement onStatement) {
    std::ifstream is(path.c_str());
    if (!is.is_open())
        DRAVIK_RAISE(readFunction, "impossible to open input file \"" + path + "\"");
    dravik::out() << "Reading Patran groups session file \"" << path << "\"..." << std::endl;

    std::streambuf& in = *is.rdbuf();
    std::string line, statement, joined, name, list;
    bool continued = false;
    bool tooLong = false;
    bool atEnd = false;
    int lineNbr = 0;
    while (!atEnd) {
        // The stream buffer reports a failed read by an exception of its own.
        try {
            atEnd = readLine(in, line, tooLong);
        } catch (const std::ios_base::failure&) {
            DRAVIK_RAISE(readFunction, "cannot read file \"" + path + "\"");
        }
        ++lineNbr;
        if (isComment(line)) {
            line.clear();
            tooLong = false;
        }
        const bool used = continued || line.find(entityAddCommand) != std::string::npos;
        if (!used) continue;
        if (tooLong)
            failStatement(path, lineNbr, statement + line,
                          "line longer than 255 characters in ga_group_entity_add statement");
        const std::size_t at = line.rfind('@');
        if (!continued) statement.clear();
        if (at == std::string::npos) {
            statement += line;
            continued = false;
        } else {
            statement.append(line, 0, at);
            continued = true;
        }
        if (continued || statement.empty()) continue;
        joinStrings(statement, joined);
        if (!splitFields(joined, name, list))
            failStatement(path, lineNbr, statement, "invalid ga_group_entity_add statement");
        onStatement(name, list);
        statement.clear();
    }
    if (continued)
        failStatement(path, lineNbr, statement,
                      "incomplete ga_group_entity_add statement at end of file");
}

} // namespace

// ---------------------------------------------------------------------------

void group::stringFromEntities(std::string& output, const std::set<int>& ids) {
    try {
        output.clear();
        appendIds(output, ids);
    }
    DRAVIK_TRACE("group::stringFromEntities")
}

void group::stringFromEntities(std::string& output) const {
    try {
        output.clear();
        const idSet* const sets[4] = {&coordinateSystems, &nodes, &elements, &rbes};
        const char* const keywords[4] = {" CoordSys ", " Node ", " Element ", " MPC "};
        for (int t = 0; t < 4; ++t) {
            if (sets[t]->empty()) continue;
            output += keywords[t];
            appendIds(output, *sets[t]);
        }
    }
    DRAVIK_TRACE("group::stringFromEntities")
}

// The statements are applied to work copies of the groups they name; the
// copies are stored once the whole file has been read, so that a file that
// fails to read changes no group of the database. The lists of each group
// are read statement by statement and their ids added once, at the end: the
// work follows the ids that the model holds in the ranges, not the number of
// statements.
void group::readPatranSessionFile(const std::string& path, common::dataBase& db) {
    try {
        std::map<std::string, group> work;
        std::map<std::string, entityListing::items> listed;
        readStatements(path, [&](const std::string& name, const std::string& list) {
            auto it = work.find(name);
            if (it == work.end()) {
                it = work.emplace(std::piecewise_construct, std::forward_as_tuple(name),
                                  std::forward_as_tuple())
                         .first;
                if (!db.getGroupCopy(name, it->second)) it->second.name = name;
            }
            entityListing::parseTraced(list, allTypes, listed[name], nullptr);
        });
        for (auto& entry : work) entry.second.addListed(&db, listed[entry.first]);

        // Storing a group can still fail (memory, the matching with the
        // model): the groups stored before it are then put back as they were.
        std::map<std::string, group> previous;
        std::vector<std::string> stored;
        stored.reserve(work.size());
        try {
            for (const auto& entry : work) {
                const auto old = previous.emplace(std::piecewise_construct,
                                                  std::forward_as_tuple(entry.first),
                                                  std::forward_as_tuple());
                if (!db.getGroupCopy(entry.first, old.first->second)) previous.erase(old.first);
                stored.push_back(entry.first);
                db.addGroupCopy(entry.second, true);
            }
        } catch (...) {
            for (const std::string& name : stored) {
                try {
                    const auto old = previous.find(name);
                    if (old == previous.end())
                        db.eraseGroup(name);
                    else
                        db.addGroupCopy(old->second, false);
                } catch (...) {
                }
            }
            throw;
        }
    }
    DRAVIK_TRACE("group::readPatranSessionFile")
}

// Every id listed is stored: the ids that the lists of the whole file
// expand to are counted against one bound.
void group::readPatranSessionFile(const std::string& path, std::map<std::string, group>& groups) {
    try {
        std::map<std::string, group> work;
        std::map<std::string, entityListing::items> listed;
        std::int64_t budget = maxUncheckedIds;
        readStatements(path, [&](const std::string& name, const std::string& list) {
            auto it = work.find(name);
            if (it == work.end()) {
                const auto held = groups.find(name);
                it = held == groups.end() ? work.emplace(name, group(name)).first
                                          : work.emplace(name, held->second).first;
            }
            entityListing::parseTraced(list, allTypes, listed[name], &budget);
        });
        for (auto& entry : work) entry.second.addListed(nullptr, listed[entry.first]);
        // Neither exchanging contents nor moving map nodes allocates.
        for (auto it = work.begin(); it != work.end();) {
            const auto next = std::next(it);
            const auto held = groups.find(it->first);
            if (held == groups.end())
                groups.insert(work.extract(it));
            else
                held->second.swapContent(it->second);
            it = next;
        }
    }
    DRAVIK_TRACE("group::readPatranSessionFile")
}

void group::readPatranSessionFile(const std::string& path, std::list<group>& groups) {
    try {
        std::map<std::string, group> read;
        readPatranSessionFile(path, read);
        std::list<group> found;
        for (auto& entry : read) {
            found.emplace_back();
            found.back().swapContent(entry.second);
        }
        groups.splice(groups.end(), found);
    }
    DRAVIK_TRACE("group::readPatranSessionFile")
}

// ---------------------------------------------------------------------------
// Session file writing
//
// Names are written as they stand, with three exceptions that the reader of
// this file would otherwise misread: the statement word inside a name is cut
// in two quoted strings joined by "//" on the creation line (which must not
// start a statement), a name holding "@" is never written on the one-line
// form (its "@" would continue the statement), and a long name is cut into
// quoted pieces on lines of their own, within the reader's line length.

namespace {

const std::size_t pieceLength = 70;
const std::size_t maxNameOnOneLine = 200;

// The text with the statement word cut in two quoted strings joined by "//".
std::string withWordCut(const std::string& text) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(entityAddCommand); at != std::string::npos;
         at = text.find(entityAddCommand, at + 1)) {
        const std::size_t cut = at + std::char_traits<char>::length(entityAddCommand) - 1;
        out.append(text, from, cut - from);
        out += "\" // \"";
        from = cut;
    }
    out.append(text, from, std::string::npos);
    return out;
}

// The name between the double quotes that the caller writes: as it stands,
// or for a long name in pieces joined by "//" on lines of their own; with
// cutWord, the statement word is cut in every piece.
void appendName(std::string& text, const std::string& name, bool cutWord) {
    if (name.size() <= maxNameOnOneLine) {
        text += cutWord ? withWordCut(name) : name;
        return;
    }
    for (std::size_t p = 0; p < name.size(); p += pieceLength) {
        if (p > 0) text += "\" // @\n   \"";
        const std::string piece = name.substr(p, pieceLength);
        text += cutWord ? withWordCut(piece) : piece;
    }
}

} // namespace

// The whole text is built before the file is opened, so that a failure there
// leaves an existing file as it was; the file is replaced only once written
// whole, so that a failed write leaves it as it was too.
void group::writePatranSessionFile(const std::string& path, const std::list<group>& groups) {
    try {
        // The reader takes the name up to the first comma of the statement,
        // joins the strings around each "//" and reads the statement by its
        // lines: a name holding any of these would be read back as another
        // group, or fail the whole file. Nothing is written then.
        for (const group& g : groups) {
            const char* why = g.name.find(',') != std::string::npos    ? "a comma"
                              : g.name.find("//") != std::string::npos ? "\"//\""
                              : g.name.find('\n') != std::string::npos ? "a line feed"
                                                                       : nullptr;
            if (why != nullptr)
                DRAVIK_RAISE("group::writePatranSessionFile",
                             "group name \"" + util::onOneLine(g.name) + "\" holds " + why +
                                 ": no Patran session file can hold it");
        }
        std::string text = "# group session file\nsys_poll_option( 2 )\n";
        std::string entities;
        for (const group& g : groups) {
            text += "ga_group_create( \"";
            appendName(text, g.name, true);
            text += "\" )\nga_group_entity_add( \"";
            appendName(text, g.name, false);
            text += "\",";
            g.stringFromEntities(entities);
            if (entities.empty() && g.name.size() <= maxNameOnOneLine &&
                g.name.find('@') == std::string::npos) {
                text += " \"\")\n";
                continue;
            }
            text += " @\n";
            if (entities.empty()) text += "   \"\" ) \n";
            for (std::size_t p = 0; p < entities.size(); p += pieceLength) {
                text += "   \"";
                text.append(entities, p, pieceLength);
                text += p + pieceLength < entities.size() ? "\" // @\n" : "\" ) \n";
            }
        }
        text += "sys_poll_option( 0 )\n# group session file\n";

        fileOutput file;
        if (!file.open(path, fileOutput::mode::replace))
            DRAVIK_RAISE("group::writePatranSessionFile",
                         "impossible to open output file \"" + path + "\"");
        dravik::out() << "Writing Patran groups session file \"" << path << "\"..." << std::endl;
        file.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!file.finish())
            DRAVIK_RAISE("group::writePatranSessionFile",
                         "error while writing output file \"" + path + "\"");
    }
    DRAVIK_TRACE("group::writePatranSessionFile")
}

} // namespace dravik
