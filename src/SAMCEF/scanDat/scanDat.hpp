#ifndef DRAVIK_SAMCEF_SCANDAT_SCANDAT_HPP
#define DRAVIK_SAMCEF_SCANDAT_SCANDAT_HPP

#include <deque>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dravik {
namespace samcef {

// The Samcef deck scanner. It reads the lines of a deck through a stack of
// deck file readers (input), one per file opened by INPUT statements, splits
// them into tokens (value), cuts the token list into instructions at each
// ";" and files each instruction under its command and the entity that it
// describes. The database's builds then hand each command's instructions to
// the reader of its entities.
class scanDat {
public:
    class input;
    class value;
    class cmdType;
    class entityStore;

    // The delimiter ";" that ends an instruction and the delimiter "$" that
    // continues one on the next line, compared against by the tokenizer and
    // the scanner.
    static const value delimCont;
    static const value delimStop;

    typedef std::map<int, std::vector<value>> instructionMap;

    scanDat();
    ~scanDat();
    scanDat(const scanDat&) = delete;
    scanDat& operator=(const scanDat&) = delete;

    // Stacks the deck file and opens it; a file that cannot be opened leaves
    // isOpen false, reporting it is the caller's.
    void open(std::string fileName, bool verbose);
    bool isOpen();
    // True while an instruction can still come: a file that can deliver
    // lines, included files stacked, or a whole instruction pending.
    bool isOk();
    void close();
    // Reports and closes every open file, then throws.
    [[noreturn]] void closeAllAndThrowError();

    // The next line across the include stack; false, with an empty line,
    // once every file is exhausted.
    bool getLine(std::string& line);
    void ungetLine(std::string& line);
    void makeInputStatement(const std::string& fileName, const std::string& label);
    static void replaceLineTabs(std::string& line);

    // Assembles the next instruction and files it; instruction is working
    // storage, empty on return.
    bool getNextInstruction(std::vector<value>& instruction);
    void interpretInstruction(std::vector<value>& instruction);
    void writeAll(std::ostream& os);

    // The instructions filed, for the builds of the database, which empty
    // each store once its reader has read it: the flat stores of the nodes
    // and of the elements, the store of every other command filed (".FRA",
    // ".MCE", ".MCC", ".MAT", ".PLI", ".LAM", ".ETA", ".SEL", ".CAP",
    // ".AXL", ".AEL", ".RBE"), the hypotheses of the elements and the
    // material names, which the material reader collects.
    entityStore& getNodeInstructions() { return *noeInstructions; }
    entityStore& getElementInstructions() { return *maiInstructions; }
    instructionMap& getFiledInstructions(int cmdId) { return *storeOf(cmdId); }
    std::map<int, value>& getHypotheses() { return hypotheses; }
    std::multimap<std::string, int>& getMatNameAndIds() { return matNameAndIds; }
    // From inside a handler: the trace of a failure under the function text
    // and the scanner's source, thrown on as a dravik::err.
    [[noreturn]] static void traceFailure(const char* functionText);

    int getNbrReadLines() const { return nbrReadLines; }
    int getCurrentCmdId() const { return currentCmdId; }
    const std::deque<input>& getInputs() const { return inputs; }
    const std::map<std::string, std::string>& getAbbreviations() const { return abbreviations; }
    const std::map<int, value>& getHypotheses() const { return hypotheses; }
    // A copy of the instructions filed under a command id other than ".HYP";
    // empty for the others.
    instructionMap getInstructions(int cmdId) const;

private:
    instructionMap* storeOf(int cmdId);
    bool filesOk();
    void popTopFile();
    bool trace() const;
    void fileGeneric(std::vector<value>& instruction);
    void fileFlat(std::vector<value>& instruction, entityStore& store);
    void fileKeyword(const std::vector<value>& instruction, const value& keyword, instructionMap& store,
                     std::vector<value>*& current, const char* message);
    void fileHypotheses(const std::vector<value>& instruction);

    bool verbose;
    std::deque<input> inputs;
    input* currentInput;
    int nbrReadLines;
    std::deque<value> pendingTokens;
    int currentCmdId;
    // Nodes and elements, the bulk of a deck, are filed flat.
    std::unique_ptr<entityStore> noeInstructions;
    std::unique_ptr<entityStore> maiInstructions;
    std::map<int, value> hypotheses;
    instructionMap fraInstructions;
    instructionMap mceInstructions;
    instructionMap mccInstructions;
    instructionMap matInstructions;
    instructionMap pliInstructions;
    instructionMap lamInstructions;
    instructionMap etaInstructions;
    instructionMap selInstructions;
    instructionMap capInstructions;
    instructionMap axlInstructions;
    instructionMap aelInstructions;
    instructionMap rbeInstructions;
    std::map<std::string, std::string> abbreviations;
    std::multimap<std::string, int> matNameAndIds;
    // The line being read, kept so that its storage serves every line.
    std::string lineBuffer;

    // Where the tokens of the next instruction go (null: nowhere yet).
    std::vector<value>* currentEntity;
    std::vector<value>* currentPli;
    std::vector<value>* currentLam;
    std::vector<value>* currentGroup;
    // The hypothesis that the element ids of ".HYP" instructions receive;
    // none (a token of type none) before the first word.
    bool hypothesisGiven;
    std::string hypothesisName;
};

// The deck commands that the scanner files, with their ids; every other
// command word has the id 99 (".ANY"), whose instructions are not filed.
class scanDat::cmdType {
public:
    cmdType() = delete;

    enum : int {
#define DRAVIK_SAMCEF_CMD(name, id) name = id,
#include "SAMCEF/scanDat/cmdTypeList.hpp"
#undef DRAVIK_SAMCEF_CMD
        ANY = 99
    };

    static int getIdFromName(const std::string& name);
    // Empty for an id that names no command.
    static std::string getNameFromId(int id);
    static bool isEnabled(int id) { return id > 0; }
    static bool isEnabled(const std::string& name);

    static std::map<std::string, int> mapNamesIds;
};

} // namespace samcef
} // namespace dravik

#endif
