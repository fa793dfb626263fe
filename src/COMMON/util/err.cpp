#include "COMMON/util/err.hpp"

#include <cstdio>
#include <iostream>
#include <new>
#include <stdexcept>
#include <utility>

namespace dravik {

bool err::Ok = true;

namespace {

// The text, or an empty one when memory lacks for a copy: a failure must
// reach the caller as a library error even when nothing more can be
// allocated, with the texts that could be kept.
std::string keptText(const char* text) noexcept {
    try {
        return text;
    } catch (...) {
        return std::string();
    }
}

std::string keptText(const std::string& text) noexcept {
    try {
        return text;
    } catch (...) {
        return std::string();
    }
}

} // namespace

err::err(std::string functionText_, std::string sourcePath_, int line_, std::string message_)
    : functionText(std::move(functionText_)), sourcePath(std::move(sourcePath_)), line(line_),
      message(std::move(message_)) {}

err::err(std::string sourcePath_, int line_, std::string message_)
    : sourcePath(std::move(sourcePath_)), line(line_), message(std::move(message_)) {}

err::err() : line(0) {}

void err::write(std::ostream& os) const {
    if (line == 0) return;
    if (!functionText.empty())
        os << "Error in function " << functionText << " (" << sourcePath << ":" << line << ") :"
           << std::endl;
    else
        os << "Error in file " << sourcePath << ":" << line << " :" << std::endl;
    os << "   " << message << std::endl;
}

void err::exec() const {
    write(std::cout);
    std::cout.flush();
}

void err::exec(std::ostream& os) const { write(os); }

void err::flushStdStreams() {
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

void err::setOk(bool ok) { Ok = ok; }

bool err::getOk() { return Ok; }

void err::raise(const char* functionText, const char* sourcePath, int line,
                const std::string& message) {
    flushStdStreams();
    err e(keptText(functionText), keptText(sourcePath), line, keptText(message));
    e.write(std::cout);
    std::cout.flush();
    throw e;
}

void err::raiseQuiet(const char* functionText, const char* sourcePath, int line,
                     const std::string& message) {
    flushStdStreams();
    throw err(keptText(functionText), keptText(sourcePath), line, keptText(message));
}

namespace {
void writeTrace(const char* functionText, const char* sourcePath, int line,
                const char* traceMessage, const char* errorType) {
    err::flushStdStreams();
    std::cout << "Error caught in :  " << sourcePath << ":" << line << std::endl;
    std::cout << "   in function :  " << functionText << std::endl;
    std::cout << "   with message :  " << traceMessage << std::endl;
    if (errorType) std::cout << "   error type :  " << errorType << std::endl;
    std::cout.flush();
}
} // namespace

void err::trace(const char* functionText, const char* sourcePath, int line,
                const char* traceMessage, const char* errorType) {
    writeTrace(functionText, sourcePath, line, traceMessage, errorType);
    throw err(keptText(functionText), keptText(sourcePath), line, keptText(traceMessage));
}

void err::traceInDestructor(const char* functionText, const char* sourcePath, int line,
                            const char* errorType) noexcept {
    try {
        writeTrace(functionText, sourcePath, line, "", errorType);
    } catch (...) {
        // A stream set to throw has failed: the lines are lost, not the
        // program.
    }
}

void err::traceCurrent(const char* functionText, const char* sourcePath, int line) {
    try {
        throw;
    } catch (const err&) {
        trace(functionText, sourcePath, line, "", nullptr);
    } catch (const std::out_of_range&) {
        trace(functionText, sourcePath, line, "", "std::out_of_range");
    } catch (const std::bad_alloc&) {
        trace(functionText, sourcePath, line, "", "std::bad_alloc");
    } catch (...) {
        trace(functionText, sourcePath, line, "", "unknown");
    }
}

} // namespace dravik
