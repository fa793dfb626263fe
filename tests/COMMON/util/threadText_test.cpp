// Fields and forms made in the thread's own text: the text a stream gives
// the value with the width and the flags, the stream's state untouched; and
// no line of the library sets the state of a stream it shares with other
// threads or with its caller.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/matrixMN.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/util/threadText.hpp"
#include "support/sourceCode.hpp"

using dravik::inField;
using dravik::inForm;

namespace {

// What a stream in the given state prints for the value with the width and
// the flags set over its own (each in its group), as std::setw and the
// manipulators give it.
template <class T>
std::string withManipulators(const std::ostringstream& like, int width, const T& v, std::ios::fmtflags set) {
    std::ostringstream os;
    os.copyfmt(like);
    for (const std::ios::fmtflags group : {std::ios::adjustfield, std::ios::basefield, std::ios::floatfield})
        if ((set & group) != std::ios::fmtflags()) os.unsetf(group);
    os.setf(set);
    os << std::setw(width) << v;
    return os.str();
}

struct streamState {
    std::ios::fmtflags flags;
    std::streamsize width, precision;
    char fill;
    explicit streamState(const std::ostream& os)
        : flags(os.flags()), width(os.width()), precision(os.precision()), fill(os.fill()) {}
    bool operator==(const streamState& o) const {
        return flags == o.flags && width == o.width && precision == o.precision && fill == o.fill;
    }
};

} // namespace

TEST(ThreadText, FieldsAreWhatTheStreamGivesWithTheWidthAndTheForm) {
    // A fresh stream, and one a caller left in a form of its own: the field
    // takes the stream's form but where it names its own, a plain field the
    // fresh stream's.
    std::ostringstream fresh, callers;
    callers << std::left << std::hex << std::setprecision(9) << std::setfill('*');
    const std::ios::fmtflags none{};
    for (const std::ostringstream* like : {&fresh, &callers}) {
        SCOPED_TRACE(like == &fresh ? "a fresh stream" : "a stream in a form of the caller's");
        std::ostringstream os;
        os.copyfmt(*like);
        const streamState before(os);
        std::string expected;
        const auto put = [&](auto field, const std::string& text) {
            os << field;
            expected += text;
        };
        put(inField(12, 42), withManipulators(*like, 12, 42, none));
        put(inField(12, -7, std::ios::dec), withManipulators(*like, 12, -7, std::ios::dec));
        put(inField(10, std::string("CQUAD4"), std::ios::left), withManipulators(*like, 10, std::string("CQUAD4"), std::ios::left));
        put(inField(10, "PSHELL", std::ios::right), withManipulators(*like, 10, "PSHELL", std::ios::right));
        put(inField(3, " "), withManipulators(*like, 3, " ", none));
        put(inField(4, "longer than its field"), withManipulators(*like, 4, "longer than its field", none));
        put(inField(20, 1.5f), withManipulators(*like, 20, 1.5f, none));
        put(inField(16, 1.0e-7, std::ios::scientific), withManipulators(*like, 16, 1.0e-7, std::ios::scientific));
        put(inForm(static_cast<std::uint32_t>(0xffffffffu), std::ios::hex),
            withManipulators(*like, 0, static_cast<std::uint32_t>(0xffffffffu), std::ios::hex));
        put(inForm(2.0, std::ios::showpoint), withManipulators(*like, 0, 2.0, std::ios::showpoint));
        // The plain form, whatever the stream's.
        put(dravik::plainField(20, 9.10844e-44f), withManipulators(fresh, 20, 9.10844e-44f, none));
        put(dravik::plainField(0, 65u, std::ios::hex), withManipulators(fresh, 0, 65u, std::ios::hex));
        EXPECT_EQ(os.str(), expected);
        EXPECT_TRUE(streamState(os) == before) << "the stream's state changed";
    }
    // A width the stream holds for its next value stays its own.
    std::ostringstream os;
    os.width(6);
    os << inField(4, 1);
    os << 2;
    EXPECT_EQ(os.str(), "   1     2");
}

// The listings of the library on a stream whose fill is a star pad their
// fields with it, as std::setw pads them there.
TEST(ThreadText, ListingsPadTheirFieldsWithTheStreamsFill) {
    const auto field = [](std::ostream& os, const auto& v) -> std::ostream& { return os << std::setw(14) << v; };
    std::ostringstream square, rectangle, expectSquare, expectRectangle;
    for (std::ostringstream* os : {&square, &rectangle, &expectSquare, &expectRectangle}) os->fill('*');
    dravik::algebra::matrixN(2).write(square);
    dravik::algebra::matrixMN(1, 2).write(rectangle);
    expectSquare << "matrixN of size 2:\n";
    expectRectangle << "matrixMN of size 1 * 2:\n";
    for (std::ostringstream* os : {&expectSquare, &expectRectangle}) {
        field(*os, "");
        field(*os, "COLUMN 1");
        field(*os, "COLUMN 2") << "\n";
    }
    for (int r = 1; r <= 2; ++r) {
        field(expectSquare, "LINE " + std::to_string(r));
        field(field(expectSquare, 0.0), 0.0) << "\n";
    }
    field(expectRectangle, "LINE 1");
    field(field(expectRectangle, 0.0), 0.0) << "\n";
    EXPECT_EQ(square.str(), expectSquare.str());
    EXPECT_EQ(rectangle.str(), expectRectangle.str());
    EXPECT_EQ(square.fill(), '*');
}

namespace {

// The stream at the head of the statement that holds position at.
std::string headAt(const std::string& code, std::size_t at) {
    int depth = 0;
    std::size_t start = at;
    while (start > 0) {
        const char c = code[start - 1];
        if (c == ')' || c == ']') ++depth;
        if (c == '(' || c == '[') {
            if (depth == 0) break;
            --depth;
        }
        if (depth == 0 && (c == ';' || c == '{' || c == '}')) break;
        --start;
    }
    static const std::regex head(R"(^[\s*(]*([A-Za-z_][\w:]*(?:\(\))?(?:\s*(?:\.|->)\s*[A-Za-z_]\w*(?:\(\))?)*))");
    std::smatch m;
    const std::string rest = code.substr(start, at - start);
    return std::regex_search(rest, m, head) ? m[1].str() : "";
}

// The stream whose member is called just before position at: a name, or a
// call without arguments that gives the stream (dravik::out()).
std::string objectAt(const std::string& code, std::size_t at) {
    std::size_t end = at;
    while (end > 0 && (code[end - 1] == ' ' || code[end - 1] == '.' || code[end - 1] == '>' || code[end - 1] == '-')) --end;
    std::size_t start = end;
    if (start >= 2 && code[start - 1] == ')' && code[start - 2] == '(') start -= 2;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(code[start - 1])) || code[start - 1] == '_' || code[start - 1] == ':'))
        --start;
    return code.substr(start, end - start);
}

// The top-level arguments of the call whose "(" is at open: how many.
int argumentsAt(const std::string& code, std::size_t open) {
    int depth = 0, n = 0;
    bool any = false;
    for (std::size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ > 0) any = true;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) return any ? n + 1 : n;
        } else if (depth == 1 && c == ',') {
            ++n;
        } else if (depth >= 1 && c != ' ' && c != '\n' && c != '\t') {
            any = true;
        }
    }
    return n;
}

struct finding {
    int line;
    std::string stream, what;
};

// The places of a source that set the format of a stream (its flags, width,
// precision, fill or locale): manipulators inserted into it, and its
// setters called.
std::vector<finding> formatSettings(const std::string& source) {
    const std::string code = testing_support::codeOnly(source);
    const auto lineOf = [&code](std::size_t at) {
        return 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    std::vector<finding> found;
    static const std::set<std::string> manipulators = {
        "setw", "setprecision", "setfill", "setiosflags", "resetiosflags", "setbase", "left", "right", "internal",
        "dec", "hex", "oct", "fixed", "scientific", "hexfloat", "defaultfloat", "boolalpha", "noboolalpha",
        "showbase", "noshowbase", "showpoint", "noshowpoint", "showpos", "noshowpos", "skipws", "noskipws",
        "uppercase", "nouppercase", "unitbuf", "nounitbuf"};
    static const std::set<std::string> setters = {"flags", "setf", "unsetf", "precision", "width", "fill", "imbue", "copyfmt"};
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const auto blankBefore = [&code](std::size_t at) {
        while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1]))) --at;
        return at;
    };
    for (std::size_t i = 0; i < code.size();) {
        if (!word(code[i]) || (i > 0 && word(code[i - 1]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < code.size() && word(code[end])) ++end;
        const std::string name = code.substr(i, end - i);
        std::size_t next = end;
        while (next < code.size() && std::isspace(static_cast<unsigned char>(code[next]))) ++next;
        const bool call = next < code.size() && code[next] == '(';
        const std::size_t before = blankBefore(i);
        const bool member = (before >= 1 && code[before - 1] == '.') ||
                            (before >= 2 && code[before - 1] == '>' && code[before - 2] == '-');
        const bool scoped = before >= 2 && code[before - 1] == ':' && code[before - 2] == ':';
        const std::size_t scope = scoped ? blankBefore(before - 2) : 0;
        const bool inStd = scoped && scope >= 3 && code.compare(scope - 3, 3, "std") == 0 &&
                           (scope == 3 || !word(code[scope - 4]));
        if (member && call && setters.count(name) != 0) {
            const int n = argumentsAt(code, next);
            // The getters take no argument; a fill of two is no stream's.
            const bool sets = name == "setf" || name == "unsetf" || name == "imbue" || name == "copyfmt" ? n > 0 : n == 1;
            const std::size_t dot = code[before - 1] == '.' ? before - 1 : before - 2;
            if (sets) found.push_back({lineOf(i), objectAt(code, dot), name});
        } else if (manipulators.count(name) != 0 && !member && (inStd || (!scoped && call && name.rfind("set", 0) == 0))) {
            // Unqualified, only the manipulators called with an argument (a
            // word such as "left" is no manipulator of its own).
            found.push_back({lineOf(i), headAt(code, inStd ? scope - 3 : i), name});
        }
        i = end;
    }
    return found;
}

std::string readSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void sourcesBelow(const std::string& folder, std::vector<std::string>& files) {
    DIR* d = ::opendir(folder.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            sourcesBelow(path, files);
        } else if (name.size() > 4 && (name.compare(name.size() - 4, 4, ".cpp") == 0 ||
                                       name.compare(name.size() - 4, 4, ".hpp") == 0 ||
                                       name.compare(name.size() - 2, 2, ".h") == 0)) {
            files.push_back(path);
        }
    }
    ::closedir(d);
}

} // namespace

// The check finds what it is there to find, and only that.
TEST(ThreadText, TheCheckOfStreamFormatsFindsEveryKindOfSetting) {
    struct probe {
        const char* source;
        std::size_t settings;
        const char* stream;
    };
    const std::vector<probe> probes = {
        {"std::cout << std::right << std::setw(9) << \" \";", 2, "std::cout"},
        {"void f(std::ostream& os) {\n  os << name\n     << std::setw(12) << id; }", 1, "os"},
        {"if (a) { *stream << std::hex << w; }", 1, "stream"},
        {"const auto f = std::cout.flags();\nstd::cout.flags(f);", 1, "std::cout"},
        {"os.setf(std::ios::scientific, std::ios::floatfield);", 1, "os"},
        {"out->precision(6); os.fill('*'); os.width(4); os.imbue(std::locale());", 4, "out"},
        {"using namespace std; cout << setw(4) << n;", 1, "cout"},
        // The library's standard output, as std::cout.
        {"dravik::out() << std::left << inField(8, id);", 1, "dravik::out()"},
        {"out().precision(3); dravik::out().setf(std::ios::fixed);", 2, "out()"},
        {"{ dravik::out() << setw(4) << n << std::endl; }", 1, "dravik::out()"},
        // Not settings: getters, a fill of another kind, flags as values,
        // texts and comments.
        {"const auto p = os.precision(); fields.fill(k, 0); std::fill(a, b, 0);", 0, ""},
        {"f(inField(8, x, std::ios::left | std::ios::hex));", 0, ""},
        {"std::cout << \"std::setw(4) and std::hex\"; // std::left\n/* os.width(3); */", 0, ""},
    };
    for (const probe& p : probes) {
        SCOPED_TRACE(p.source);
        const std::vector<finding> found = formatSettings(p.source);
        EXPECT_EQ(found.size(), p.settings);
        if (!found.empty()) {
            EXPECT_EQ(found.front().stream, p.stream);
        }
    }
}

// No line of the library sets the format of a stream it shares: the
// library's standard output (dravik::out(), whose state every later message
// of the thread takes, a width set there padding another function's line),
// std::cout, which the caller's threads print to (a width set there pads
// another thread's next line, and ThreadSanitizer reports the race), and the
// streams callers give. Fields and forms are made in the thread's own text
// (COMMON/util/threadText.hpp). Only streams a function makes for itself are
// set, each listed here with why.
TEST(ThreadText, NoLineOfTheLibrarySetsTheFormatOfAStreamItShares) {
    struct own {
        const char* file;
        const char* stream;
        const char* why;
    };
    const std::vector<own> owned = {
        {"COMMON/util/threadText.cpp", "", "the thread's own text stream, which makes the fields"},
        {"COMMON/util/threadMessages.cpp", "made", "a thread's standard output, given its form as it is made"},
        {"COMMON/dataBase/gmsh.cpp", "w", "the string stream of a warning, made and printed whole by writeWarningOf"},
        {"COMMON/dataBase/gmsh.cpp", "stream", "the writer's own file"},
    };
    const std::string root = std::string(PELOMARIX_PROJECT_ROOT) + "/src/";
    std::vector<std::string> files;
    sourcesBelow(root.substr(0, root.size() - 1), files);
    ASSERT_GT(files.size(), 100u);
    std::string shared;
    for (const std::string& path : files) {
        const std::string file = path.substr(root.size());
        for (const finding& f : formatSettings(readSource(path))) {
            bool allowed = false;
            for (const own& o : owned)
                allowed = allowed || (file == o.file && (*o.stream == '\0' || f.stream == o.stream));
            if (!allowed) shared += file + ":" + std::to_string(f.line) + ": " + f.what + " on " + f.stream + "\n";
        }
    }
    EXPECT_EQ(shared, "") << "the format of a shared stream set (make the field with inField or inForm)";
}
