#include "COMMON/util/cStdMsg.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <string>

#include "COMMON/util/err.hpp"
#include "COMMON/util/libMutex.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {

namespace {
// The library's buffer, made before the message file, and so gone after it
// (whose ending sends to it).
threadMessages& messages = standardMessages();
} // namespace

std::streambuf* cStdMsg::coutBuf = nullptr;
std::ios::iostate cStdMsg::coutState = std::ios::goodbit;
bool cStdMsg::coutTaken = false;
cStdMsg::messageFile cStdMsg::file;
std::string cStdMsg::fileName;
bool cStdMsg::isCout = true;

namespace {

// What the ending of a failed message file by a thread that prints is made
// under.
libMutex& ending() {
    static libMutex m;
    return m;
}
const madeAtLoad endingMade{ending};

// A message made in the thread's own text, its storage kept from one
// message to the next (but that of a long one).
std::string& messageText() {
    thread_local threadOwned<std::string> textSlot;
    std::string& text = textSlot.get();
    return text;
}

// The text on standard output in one piece, flushed: a message whatever it
// holds, which no buffer of the stream cuts in two; the text is emptied.
void printWhole(std::string& text) {
    out().write(text.data(), static_cast<std::streamsize>(text.size())).flush();
    text.clear();
    if (text.capacity() > 4096) text.shrink_to_fit();
}

constexpr int kVersionMajor = 4;
constexpr int kVersionMinor = 1;
constexpr int kVersionPatch = 2;
constexpr int kFrameWidth = 61;

// The moment this source was compiled, taken from the compiler's own date and
// time texts ("Dec 16 2026", "19:47:07"), as local time.
std::time_t buildTime() {
    static const char* const months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__;
    const char* time = __TIME__;
    std::tm t{};
    char mon[4] = {date[0], date[1], date[2], 0};
    const char* found = std::strstr(months, mon);
    t.tm_mon = found ? static_cast<int>(found - months) / 3 : 0;
    t.tm_mday = std::atoi(date + 4);
    t.tm_year = std::atoi(date + 7) - 1900;
    t.tm_hour = std::atoi(time);
    t.tm_min = std::atoi(time + 3);
    t.tm_sec = std::atoi(time + 6);
    t.tm_isdst = -1;
    return std::mktime(&t);
}

} // namespace

void cStdMsg::writeCenterFormatted(char const* text) {
    try {
        int n = static_cast<int>(std::strlen(text));
        int left = (kFrameWidth - n) / 2;
        int right = kFrameWidth - left - n;
        if (left < 0) left = 0;
        if (right < 0) right = 0;
        out() << "     *" << std::string(left, ' ') << text << std::string(right, ' ') << "*" << std::endl;
    }
    DRAVIK_TRACE("cStdMsg::writeCenterFormatted")
}

void cStdMsg::writeCenterStars() {
    try {
        out() << "     " << std::string(63, '*') << std::endl;
    }
    DRAVIK_TRACE("cStdMsg::writeCenterStars")
}

void cStdMsg::writeInformation() {
    try {
        // These two go to the console even while a message file is open.
        std::fputs("\n\n", stdout);
        std::fflush(stdout);

        char buf[128];
        writeCenterStars();
        writeCenterFormatted("");
        std::snprintf(buf, sizeof buf, "Pelomarix version %d.%d.%d", kVersionMajor, kVersionMinor,
                      kVersionPatch);
        writeCenterFormatted(buf);
        writeCenterFormatted("");
        writeCenterFormatted("2012/06/17");
        writeCenterFormatted("");

        std::time_t built = buildTime();
        char stamp[60];
        if (std::strftime(stamp, sizeof stamp, "%c", std::localtime(&built)) == 0) stamp[0] = 0;
        // The line keeps at most 59 characters, as the banner always had.
        std::string compiled = std::string("Compiled: ") + stamp;
        if (compiled.size() > 59) compiled.resize(59);
        writeCenterFormatted(compiled.c_str());
        writeCenterFormatted("");
        writeCenterStars();
        writeCenterFormatted("");

        std::time_t now = std::time(nullptr);
        if (std::strftime(buf, 50, "%c", std::localtime(&now)) == 0) buf[0] = 0;
        writeCenterFormatted(buf);
        writeCenterFormatted("");
        writeCenterStars();
        out() << std::endl << std::endl;
    }
    DRAVIK_TRACE("cStdMsg::writeInformation")
}

void cStdMsg::openFile(std::string name, std::string mode) {
    try {
        out().flush();
        // Back to the console at once: should the new file fail to open,
        // later output must not go to a closed stream. A message file that
        // failed may have left std::cout to the library.
        if (file.isOpen()) {
            if (!endFile()) failedFile("cStdMsg::openFile(string fileName,string mode)");
        } else {
            giveBackCout();
        }
        fileOutput::mode how;
        if (mode == "w") {
            how = fileOutput::mode::replace;
        } else if (mode == "w+") {
            how = fileOutput::mode::append;
        } else {
            out() << "mode = " << mode << std::endl;
            DRAVIK_RAISE("cStdMsg::openFile(string fileName,string mode)", "invalid mode");
        }
        fileName = name;
        if (!file.openLog(name, how)) {
            fileName.clear();
            out() << "fileName = " << name << std::endl;
            DRAVIK_RAISE("cStdMsg::openFile(string fileName,string mode)", "cannot open file");
        }
        file.fallBackTo(&console());
        takeCout();
        messages.sendTo(file);
        out().clear();
        isCout = false;
    }
    DRAVIK_TRACE("void cStdMsg::openFile(const std::string &fileName)")
}

void cStdMsg::closeFile() {
    try {
        out().flush();
        if (!file.isOpen()) {
            giveBackCout();
            DRAVIK_RAISE("cStdMsg::closeFile", "cannot close not opened file");
        }
        if (!endFile()) failedFile("cStdMsg::closeFile");
    }
    DRAVIK_TRACE("cStdMsg::closeFile")
}

void cStdMsg::writeLine(const char* functionText, const std::string& line) {
    // The line and its line end are printed as one piece: a line that ends
    // with a line end of its own would otherwise end a message of the
    // message file before its last line end, which would go in a write of
    // its own. The piece is made in storage of the thread's own, kept from
    // one line to the next (but that of a long line): a message takes no
    // memory of its own.
    std::string& message = messageText();
    message.assign(line).push_back('\n');
    printWhole(message);
    if (!file.failed()) return;
    // Of the threads that meet the failure, one ends the message file and
    // reports it; their lines went to the console. The others may print
    // meanwhile: what they print goes whole to the console, and the file is
    // closed once no thread writes a message to it any more.
    std::unique_lock<libMutex> hold(ending());
    if (!file.isOpen() || !file.failed()) return;
    endFile(true);
    hold.unlock();
    failedFile(functionText);
}

bool cStdMsg::endFile(bool othersPrint) {
    if (!othersPrint) {
        out().flush();
        messages.sendAll();
    }
    messages.sendTo(console());
    if (!othersPrint) {
        giveBackCout();
        out().clear();
    }
    isCout = true;
    if (!file.finish()) return false;
    fileName.clear();
    return true;
}

void cStdMsg::takeCout() {
    if (coutTaken) return;
    std::cout.flush();
    // A std::cout that has the library's buffer already (a caller that gave
    // it a buffer of its own while the last message file was open put the
    // library's back) keeps the one it had before that file.
    if (std::cout.rdbuf() != &messages) {
        coutBuf = std::cout.rdbuf();
        coutState = std::cout.rdstate();
    }
    std::cout.rdbuf(&messages);
    coutTaken = true;
}

void cStdMsg::giveBackCout() noexcept {
    if (!coutTaken) return;
    // Unless the caller gave std::cout a buffer of its own meanwhile.
    const bool ours = std::cout.rdbuf() == &messages;
    if (ours) std::cout.rdbuf(coutBuf);
    coutTaken = false;
    try {
        if (ours) std::cout.setstate(coutState);
    } catch (...) {
        // A stream that throws on that state threw as it came to it: it
        // has it again all the same.
    }
}

void cStdMsg::failedFile(const char* functionText) {
    std::string name;
    name.swap(fileName);
    out() << "fileName = " << name << std::endl;
    DRAVIK_RAISE(functionText, "cannot write file" + causeSuffix(file.cause()));
}

// What the threads left unfinished goes into the file, the library's
// messages to the console and std::cout gets its buffer back, before the
// file is closed. A std::cout that has the library's buffer once more (a
// caller that gave it one of its own while the file was open put the
// library's back after) gets its own too: it must not keep a buffer that
// is gone.
cStdMsg::messageFile::~messageFile() {
    if (isOpen()) {
        messages.sendAll();
        messages.sendTo(console());
    }
    giveBackCout();
    if (std::cout.rdbuf() == &messages) std::cout.rdbuf(coutBuf);
    if (isOpen()) finish();
}

int debug::verbosityLevel = 0;

void debug::setVerbosityLevel(int level) { verbosityLevel = level; }

int debug::getVerbosityLevel() { return verbosityLevel; }

bool debug::testVerbosityLevel(int level) { return verbosityLevel >= level; }

void debug::writeMessage(const char* file, int line, const char* function, const char* message) {
    std::string& text = messageText();
    char number[16];
    char* const end = std::to_chars(number, number + sizeof number, line).ptr;
    text.assign("Debugging message in \"").append(file).append("\" at line ");
    text.append(number, static_cast<std::size_t>(end - number)).append(" :\n   Function is \"");
    text.append(function).append("\" and message is \"").append(message).append("\"\n");
    printWhole(text);
}

} // namespace dravik
