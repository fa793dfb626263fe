#include "NASTRAN/scanBdf/input.hpp"

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {

namespace {

// A block that stays in the cache of the core between its reading and its
// scanning: a larger one is read more slowly than the scanner reads it. The
// storage has room for a last group of characters read past the end.
constexpr std::size_t blockSize = 1 << 16;
constexpr std::size_t blockSlack = scanBdfInput::blockSlack;

} // namespace

scanBdfInput::scanBdfInput()
try : opened(false), blockCapacity(0), blockPos(0), blockEnd(0), atEnd(false), failed(false),
      lineNumber(-1), mayHoldTab(true), inBlock(false), cutAtNul(false) {
}
DRAVIK_TRACE("scanBdf::input::input(void)")

scanBdfInput::scanBdfInput(const std::string& name)
try : fileName(name), opened(false), blockCapacity(0), blockPos(0), blockEnd(0), atEnd(false),
      failed(false), lineNumber(-1), mayHoldTab(true), inBlock(false), cutAtNul(false) {
}
DRAVIK_TRACE("scanBdf::input::input(const string &str)")

scanBdfInput::scanBdfInput(const scanBdfInput& in)
try : fileName(in.fileName), opened(false), blockCapacity(0), blockPos(0), blockEnd(0),
      atEnd(false), failed(false), lineNumber(-1), mayHoldTab(true), inBlock(false),
      cutAtNul(false) {
}
DRAVIK_TRACE("scanBdf::input::input(const input &in)")

scanBdfInput& scanBdfInput::operator=(const scanBdfInput& in) {
    try {
        if (this == &in) return *this;
        fileName = in.fileName;
        file.reset();
        opened = false;
        identity = fileIdentity();
        blockPos = blockEnd = 0;
        atEnd = failed = false;
        pushedBack.clear();
        lineNumber = -1;
        return *this;
    }
    DRAVIK_TRACE("const input & scanBdf::input::operator=(const input &in)")
}

scanBdfInput::~scanBdfInput() {
    try {
        file.reset();
    }
    DRAVIK_DESTRUCTOR_TRACE("scanBdf::input::~input(void)")
}

void scanBdfInput::setFileName(const std::string& name) {
    try {
        close();
        fileName = name;
        pushedBack.clear();
        lineNumber = -1;
    }
    DRAVIK_TRACE("scanBdf::input::setFileName(const string &str)")
}

bool scanBdfInput::open(const std::string& name) {
    try {
        close();
        fileName = name;
        atEnd = failed = false;
        // A directory opens as a stream whose first read fails: it would be
        // read as an empty file. It is no deck file, and opens as none.
        std::error_code ec;
        if (!std::filesystem::is_directory(name, ec)) file.reset(std::fopen(name.c_str(), "rb"));
        // A file that cannot be opened gives no line, as a failed stream.
        opened = file != nullptr;
        failed = !opened;
        blockCapacity = blockSize;
        if (opened) {
            struct stat st;
            if (::fstat(::fileno(file.get()), &st) == 0) {
                identity.device = static_cast<unsigned long long>(st.st_dev);
                identity.inode = static_cast<unsigned long long>(st.st_ino);
                // A small file is read in one block of its size: the files
                // of a chain of INCLUDEs stay open together.
                if (S_ISREG(st.st_mode) && st.st_size >= 0 &&
                    static_cast<unsigned long long>(st.st_size) < blockSize)
                    blockCapacity = static_cast<std::size_t>(st.st_size) + 1;
            }
        }
        pushedBack.clear();
        lineNumber = 0;
        return opened;
    }
    DRAVIK_TRACE("bool scanBdf::input::open(const string &str)")
}

void scanBdfInput::close() {
    try {
        file.reset();
        opened = false;
        identity = fileIdentity();
        blockPos = blockEnd = 0;
        pushedBack.clear();
        lineNumber = 0;
    }
    DRAVIK_TRACE("void scanBdf::input::close(void)")
}

bool scanBdfInput::isOpen() const {
    try {
        return opened;
    }
    DRAVIK_TRACE("bool scanBdf::input::isOpen(void)")
}



bool scanBdfInput::refill() {
    blockPos = 0;
    blockEnd = 0;
    // Read to its end and closed already.
    if (file == nullptr) return false;
    if (block.size() < blockCapacity + blockSlack) block.resize(blockCapacity + blockSlack);
    blockEnd = std::fread(block.data(), 1, blockCapacity, file.get());
    // A failed read is no end of the file: the lines before it would pass
    // for the whole file.
    if (std::ferror(file.get())) {
        blockEnd = 0;
        atEnd = failed = true;
        DRAVIK_RAISE("bool scanBdf::input::getLine(string &line)", "cannot read file \"" + fileName + "\"");
    }
    // A short read that is no error is the end of the file: nothing more
    // will be read from it.
    if (blockEnd < blockCapacity) file.reset();
    return blockEnd > 0;
}

bool scanBdfInput::nextLine(const char*& text, std::size_t& length) {
    text = "";
    length = 0;
    mayHoldTab = true;
    inBlock = false;
    cutAtNul = false;
    bool special = true;
    if (!pushedBack.empty()) {
        current.swap(pushedBack.front());
        pushedBack.pop_front();
        ++lineNumber;
        text = current.data();
        length = current.size();
        return true;
    }
    if (failed) return false;
    if (!opened) {
        atEnd = failed = true;
    } else if (!atEnd) {
        // The whole physical line, however long: a long comment or
        // free-field line must not end the reading of the file. A line
        // that lies in the block is delivered where it lies; one cut by the
        // end of the block is put together aside.
        bool any = false, pieced = false;
        while (true) {
            if (blockPos == blockEnd && !refill()) {
                // The end of the file: a line without line end is a
                // line; no character at all is no line.
                atEnd = true;
                failed = !any;
                break;
            }
            const char* const from = block.data() + blockPos;
            const std::size_t avail = blockEnd - blockPos;
            bool marks;
            const std::size_t n = inputText::lineLength(from, avail, marks);
            if (n < avail) {
                if (pieced) {
                    current.append(from, n);
                } else {
                    text = from;
                    length = n;
                    special = marks;
                    inBlock = true;
                }
                blockPos += n + 1;
                break;
            }
            if (!pieced) current.clear();
            current.append(from, avail);
            pieced = true;
            blockPos = blockEnd;
            any = true;
        }
        if (pieced) {
            text = current.data();
            length = current.size();
        }
    } else {
        failed = true;
    }
    // A line that lies in the block and holds neither zero byte nor tab needs
    // no search for them.
    if (special) {
        const void* const nul = std::memchr(text, '\0', length);
        if (nul != nullptr) {
            length = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
            cutAtNul = true;
        }
    }
    mayHoldTab = special;
    if (length > 0 && text[length - 1] == '\r') --length;
    ++lineNumber;
    return true;
}

bool scanBdfInput::getLine(std::string& line) {
    try {
        const char* text;
        std::size_t length;
        const bool read = nextLine(text, length);
        line.assign(text, length);
        return read;
    }
    DRAVIK_TRACE("bool scanBdf::input::getLine(string &line)")
}

void scanBdfInput::unGetLine(const std::string& line) {
    try {
        pushedBack.push_back(line);
        --lineNumber;
    }
    DRAVIK_TRACE("scanBdf::input::unGetLine")
}

namespace {

inline bool isSeparator(char c) { return c == '/' || c == '\\'; }

} // namespace

bool scanBdfInput::absolutePathName(const std::string& name, std::uint32_t& pos) {
    try {
        const std::size_t first = name.find_first_not_of(" \t\n");
        if (first != std::string::npos && isSeparator(name[first])) {
            const std::size_t p = name.find_first_not_of("/\\", first + 1);
            pos = static_cast<std::uint32_t>(p == std::string::npos ? name.size() : p);
            return true;
        }
        const std::size_t colon = name.find(':', first == std::string::npos ? 0 : first + 1);
        if (colon == std::string::npos) {
            pos = npos;
            return false;
        }
        const std::size_t p = name.find_first_not_of("/\\", colon + 1);
        pos = static_cast<std::uint32_t>(p == std::string::npos ? colon : p);
        return true;
    }
    DRAVIK_TRACE("scanBdf::input::absolutePathName")
}

std::string scanBdfInput::getFileNameOnly(const std::string& path) {
    try {
        const std::size_t s = path.find_last_of("/\\");
        return s == std::string::npos ? path : path.substr(s + 1);
    }
    DRAVIK_TRACE("scanBdf::input::getFileNameOnly")
}

std::string scanBdfInput::getDirName(const std::string& path) {
    try {
        const std::size_t s = path.find_last_of("/\\");
        return s == std::string::npos ? std::string(".") : path.substr(0, s);
    }
    DRAVIK_TRACE("scanBdf::input::getDirName")
}

void scanBdfInput::simplifyFileName(std::string& path) {
    try {
        while (path.compare(0, 2, "./") == 0) path.erase(0, 2);
        for (std::size_t p; (p = path.find("/./")) != std::string::npos;) path.replace(p, 3, "/");
        while (path.compare(0, 2, ".\\") == 0) path.erase(0, 2);
        for (std::size_t p; (p = path.find("\\.\\")) != std::string::npos;)
            path.replace(p, 3, "\\");
        std::size_t start = 0;
        for (;;) {
            const std::size_t k = path.find("..", start);
            if (k == std::string::npos) break;
            bool removed = false;
            if (k >= 2 && isSeparator(path[k - 1]) && k + 2 < path.size() &&
                isSeparator(path[k + 2])) {
                const std::size_t n = path.find_last_of("/\\", k - 2);
                if (n == std::string::npos) {
                    if (path.substr(0, k - 1) != "..") {
                        path.erase(0, k + 3);
                        removed = true;
                    }
                } else if (path.substr(n + 1, k - 2 - n) != "..") {
                    path.erase(n, k + 2 - n);
                    removed = true;
                }
            }
            start = removed ? 0 : k + 2;
        }
    }
    DRAVIK_TRACE("scanBdf::input::simplifyFileName")
}

void scanBdfInput::getToken(std::string& text, std::string& token) {
    try {
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos) throw std::out_of_range("no token in the text");
        if (text[first] == '\'') {
            const std::size_t close = text.find('\'', first + 1);
            if (close == std::string::npos) {
                token = text.substr(first + 1);
                text.clear();
            } else {
                token = text.substr(first + 1, close - first - 1);
                text.erase(0, close + 1);
            }
            return;
        }
        const std::size_t end = text.find_first_of(" \t'", first);
        if (end == std::string::npos) {
            token = text.substr(first);
            text.clear();
        } else {
            token = text.substr(first, end - first);
            text.erase(0, end);
        }
    }
    DRAVIK_TRACE("scanBdf::input::getToken")
}

} // namespace nastran
} // namespace dravik
