// The examples of docs/bridge_installer.md, run as the page shows them. The
// page marks each of its example blocks with a comment line before it:
//   <!-- example: file NAME -->   the block is a file, written under NAME
//   <!-- example: run -->         the block is run by the shell
//   <!-- example: output -->      the block is what the run before it prints
// A run without an output block after it must print nothing.
//
// The blocks run in a folder of their own, with PELOMARIX naming a project
// folder whose src/ is the sources' and whose build/release/ is this build,
// and a c++ on the PATH that is this build's compiler with its sanitizers.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MAIN/process.hpp"

namespace fs = std::filesystem;

namespace {

struct block {
    enum kind { file, run, output } k;
    std::string name;  // of a file
    std::string text;
    int line;  // of the block's first line in the page
};

// The marked blocks of the page, in order.
std::vector<block> examples(const fs::path& page) {
    std::ifstream in(page);
    std::vector<block> found;
    const std::string mark = "<!-- example: ";
    std::string l;
    int at = 0;
    while (std::getline(in, l)) {
        ++at;
        if (l.rfind(mark, 0) != 0) continue;
        std::string what = l.substr(mark.size(), l.rfind(" -->") - mark.size());
        block b{block::run, "", "", 0};
        if (what.rfind("file ", 0) == 0) {
            b.k = block::file;
            b.name = what.substr(5);
        } else if (what == "output") {
            b.k = block::output;
        } else {
            EXPECT_EQ(what, "run") << page << ":" << at << ": an unknown mark";
        }
        if (!std::getline(in, l) || l.rfind("```", 0) != 0) {
            ADD_FAILURE() << page << ":" << at << ": the mark is not followed by a block";
            return found;
        }
        b.line = ++at + 1;
        while (std::getline(in, l) && l != "```") {
            ++at;
            b.text += l + "\n";
        }
        ++at;
        found.push_back(b);
    }
    return found;
}

class page : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = process::scratchDir("bridgePage");
        ASSERT_FALSE(dir.empty());
        fs::create_directories(dir / "project" / "build");
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "work");
        fs::create_directory_symlink(PELOMARIX_PROJECT_ROOT "/src", dir / "project" / "src");
        fs::create_directory_symlink(PELOMARIX_BUILD_ROOT, dir / "project" / "build" / "release");
        fs::path cxx = dir / "bin" / "c++";
        std::ofstream(cxx) << "#!/bin/sh\nexec '" EXAMPLE_COMPILER "' \"$@\" " EXAMPLE_FLAGS "\n";
        fs::permissions(cxx, fs::perms::owner_all);
        // The examples embed the interpreter: under the sanitizers its
        // memory, kept until the end, is no leak, and its collector needs
        // the locals on the machine stack.
        const char* asan = getenv("ASAN_OPTIONS");
        const char* lsan = getenv("LSAN_OPTIONS");
        setenv("ASAN_OPTIONS",
               ((asan ? std::string(asan) + ":" : "") + "detect_stack_use_after_return=0").c_str(), 1);
        setenv("LSAN_OPTIONS",
               ((lsan ? std::string(lsan) + ":" : "") +
                "suppressions=" INTERPRETER_LEAKS ":print_suppressions=0")
                   .c_str(),
               1);
        setenv("PELOMARIX", (dir / "project").c_str(), 1);
        setenv("PATH", ((dir / "bin").string() + ":" + getenv("PATH")).c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the block by the shell in the examples' folder: its status, and
    // what it wrote on standard output and standard error.
    int run(const std::string& script, std::string& printed) {
        std::ofstream(dir / "script.sh") << script;
        int status = process::run({"/bin/sh", (dir / "script.sh").string()}, dir / "work",
                                  "/dev/null", dir / "printed.txt", true);
        printed = process::readFile(dir / "printed.txt");
        return status;
    }
};

} // namespace

TEST_F(page, theExamplesPrintWhatThePageShows) {
    const fs::path file = PELOMARIX_PROJECT_ROOT "/docs/bridge_installer.md";
    std::vector<block> blocks = examples(file);
    ASSERT_FALSE(blocks.empty()) << file << " holds no marked example";
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const block& b = blocks[i];
        const std::string where = file.string() + ":" + std::to_string(b.line);
        if (b.k == block::file) {
            std::ofstream(dir / "work" / b.name) << b.text;
        } else if (b.k == block::output) {
            ADD_FAILURE() << where << ": an output block after no run";
        } else {
            std::string printed;
            EXPECT_EQ(run(b.text, printed), 0) << where << "\n" << printed;
            const bool shown = i + 1 < blocks.size() && blocks[i + 1].k == block::output;
            EXPECT_EQ(printed, shown ? blocks[i + 1].text : "") << where;
            if (shown) ++i;
        }
    }
}
