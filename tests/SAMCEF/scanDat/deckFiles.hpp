#ifndef PELOMARIX_TESTS_SAMCEF_SCANDAT_DECKFILES_HPP
#define PELOMARIX_TESTS_SAMCEF_SCANDAT_DECKFILES_HPP

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A directory of its own for the synthetic decks of one test, removed with
// the object. Files are written exactly as given: a text without a final
// line end gives a file whose last line has none.
class deckDir {
public:
    deckDir() {
        root = std::filesystem::temp_directory_path() /
               ("pelomarix_samdat_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        std::filesystem::create_directories(root);
    }
    ~deckDir() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    deckDir(const deckDir&) = delete;
    deckDir& operator=(const deckDir&) = delete;

    // Writes the file (its directories created) and returns its path.
    std::string write(const std::string& relName, const std::string& text) const {
        const std::filesystem::path p = root / relName;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string path(const std::string& relName = "") const { return (root / relName).string(); }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path root;
};

#endif
