#ifndef PELOMARIX_TESTS_NASTRAN_SCANBDF_DECKFILES_SUPPORT_HPP
#define PELOMARIX_TESTS_NASTRAN_SCANBDF_DECKFILES_SUPPORT_HPP

// Small bulk data files written for a test into a directory of its own,
// removed with it, and the statements a scanner reads from them.

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"

namespace testing_support {

class deckDir {
public:
    deckDir() {
        char name[] = "/tmp/pelomarix_deck_XXXXXX";
        const char* made = mkdtemp(name);
        dir = made ? made : "/tmp";
    }
    ~deckDir() {
        if (dir != "/tmp") std::system(("rm -rf '" + dir + "'").c_str());
    }
    deckDir(const deckDir&) = delete;
    deckDir& operator=(const deckDir&) = delete;

    // Writes text to dir/relative (making its directories) and gives the path.
    std::string write(const std::string& relative, const std::string& text) const {
        const std::string path = dir + "/" + relative;
        const std::size_t slash = path.find_last_of('/');
        std::system(("mkdir -p '" + path.substr(0, slash) + "'").c_str());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const std::string& path() const { return dir; }

private:
    std::string dir;
};

// A card as "NAME|f1|f2|...": integers as they are, reals with an "r"
// before their shortest form, "_" for a void field, texts between quotes.
inline std::string show(const dravik::nastran::scanBdf::card& c) {
    std::ostringstream os;
    os << c.getName();
    for (unsigned k = 0; k < c.getNbrFields(); ++k) {
        const dravik::nastran::scanBdf::value& v = c[k];
        os << "|";
        if (v.isInteger())
            os << static_cast<int>(v);
        else if (v.isReal())
            os << "r" << static_cast<float>(v);
        else if (v.isVoid())
            os << "_";
        else
            os << '"' << static_cast<const char*>(v) << '"';
    }
    return os.str();
}

// Every statement of a file, INCLUDE statements as "INCLUDE:<text>".
inline std::vector<std::string> statements(const std::string& path) {
    dravik::nastran::scanBdf scanner;
    scanner.open(path, {}, "", {}, false);
    std::vector<std::string> out;
    dravik::nastran::scanBdf::card c;
    std::string include;
    while (true) {
        const int r = scanner.getNextStatement(c, include);
        if (r == 0) break;
        out.push_back(r == 2 ? "INCLUDE:" + include : show(c));
    }
    return out;
}

} // namespace testing_support

#endif
