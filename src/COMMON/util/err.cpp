/*
 * Builds the library's error records, prints them and throws them. A record copies its three texts
 * into a fixed buffer inside itself when they fit together, and otherwise holds them in strings;
 * the views hide which of the two is in use. A raised error flushes earlier output, builds the
 * record, prints it and throws it, while a trace prints a block of its own and throws a fresh
 * record. Printing comes before throwing, so the cascade reads from the failing check outwards.
 */
#include "COMMON/util/err.hpp"

#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <utility>

namespace dravik {

// One flag for the whole process, not one per thread or record. Raising and tracing leave it
// alone; only setOk changes it.
bool err::Ok = true;

err::err(std::string functionText_, std::string sourcePath_, int line_, std::string message_)
    : line(line_), inRoom(false), functionSize(0), pathSize(0), messageSize(0) {
    // Summed before the moves below, which leave the sizes of the parameters unspecified. No
    // terminators are stored, so texts of 40, 30 and 186 characters make 256 and still fit, while
    // one character more selects the strings.
    const std::size_t total = functionText_.size() + sourcePath_.size() + message_.size();
    if (total <= roomSize) {
        keep({functionText_.data(), functionText_.size()}, {sourcePath_.data(), sourcePath_.size()},
             {message_.data(), message_.size()});
    } else {
        functionText = std::move(functionText_);
        sourcePath = std::move(sourcePath_);
        message = std::move(message_);
    }
}

// The empty function text makes write choose its "Error in file" form.
err::err(std::string sourcePath_, int line_, std::string message_)
    : err(std::string(), std::move(sourcePath_), line_, std::move(message_)) {}

err::err() : line(0), inRoom(true), functionSize(0), pathSize(0), messageSize(0) {}

err::err(text functionText_, text sourcePath_, int line_, text message_)
    : line(line_), inRoom(false), functionSize(0), pathSize(0), messageSize(0) {
    if (functionText_.size + sourcePath_.size + message_.size <= roomSize) {
        keep(functionText_, sourcePath_, message_);
    } else {
        functionText.assign(functionText_.chars, functionText_.size);
        sourcePath.assign(sourcePath_.chars, sourcePath_.size);
        message.assign(message_.chars, message_.size);
    }
}

// The caller must have checked that the three sizes add up to at most roomSize: nothing is checked
// here. That bound also keeps each size within an unsigned short.
void err::keep(text functionText_, text sourcePath_, text message_) {
    char* at = room;
    // The order must match the offsets used by the views: sizes 5, 8 and 3 put the texts at 0, 5
    // and 13.
    for (const text& t : {functionText_, sourcePath_, message_}) {
        std::memcpy(at, t.chars, t.size);
        at += t.size;
    }
    functionSize = static_cast<unsigned short>(functionText_.size);
    pathSize = static_cast<unsigned short>(sourcePath_.size);
    messageSize = static_cast<unsigned short>(message_.size);
    inRoom = true;
}

// The view points into this record and must not outlive it. Since only sizes are stored, never
// pointers into room, the default copy and move stay correct.
std::string_view err::functionView() const {
    return inRoom ? std::string_view(room, functionSize) : std::string_view(functionText);
}

std::string_view err::pathView() const {
    return inRoom ? std::string_view(room + functionSize, pathSize) : std::string_view(sourcePath);
}

std::string_view err::messageView() const {
    return inRoom ? std::string_view(room + functionSize + pathSize, messageSize)
                  : std::string_view(message);
}

void err::write(std::ostream& os) const {
    if (line == 0) return;
    const std::string_view function = functionView();
    if (!function.empty())
        os << "Error in function " << function << " (" << pathView() << ":" << line << ") :"
           << std::endl;
    else
        os << "Error in file " << pathView() << ":" << line << " :" << std::endl;
    os << "   " << messageView() << std::endl;
}

void err::exec() const {
    write(dravik::out());
    dravik::out().flush();
}

void err::exec(std::ostream& os) const { write(os); }

void err::flushStdStreams() { dravik::out().flush(); }

void err::setOk(bool ok) { Ok = ok; }

bool err::getOk() { return Ok; }

// A null text becomes "" rather than a null pointer with size 0, because memcpy in keep needs a
// valid pointer even for zero bytes.
err::text err::siteText(const char* s) { return {s ? s : "", s ? std::strlen(s) : 0}; }

void err::raiseText(const char* functionText, const char* sourcePath, int line, text message) {
    flushStdStreams();
    err e(siteText(functionText), siteText(sourcePath), line, message);
    e.write(dravik::out());
    dravik::out().flush();
    // The local record is moved into the exception, so long texts are handed over rather than
    // copied.
    throw e;
}

void err::raise(const char* functionText, const char* sourcePath, int line,
                const std::string& message) {
    // Passing the size keeps any null character inside the message; the const char* overload stops
    // at the first one.
    raiseText(functionText, sourcePath, line, {message.data(), message.size()});
}

void err::raise(const char* functionText, const char* sourcePath, int line, const char* message) {
    raiseText(functionText, sourcePath, line, siteText(message));
}

void err::raiseQuiet(const char* functionText, const char* sourcePath, int line,
                     const std::string& message) {
    // Flushed even though nothing is printed here, so that earlier output lands before whatever
    // the caller prints.
    flushStdStreams();
    throw err(siteText(functionText), siteText(sourcePath), line, {message.data(), message.size()});
}

namespace {
// The texts go straight to the stream without siteText, so none may be null except errorType,
// which then drops its line.
void writeTrace(const char* functionText, const char* sourcePath, int line,
                const char* traceMessage, const char* errorType) {
    err::flushStdStreams();
    dravik::out() << "Error caught in :  " << sourcePath << ":" << line << std::endl;
    dravik::out() << "   in function :  " << functionText << std::endl;
    dravik::out() << "   with message :  " << traceMessage << std::endl;
    if (errorType) dravik::out() << "   error type :  " << errorType << std::endl;
    dravik::out().flush();
}
} // namespace

void err::trace(const char* functionText, const char* sourcePath, int line,
                const char* traceMessage, const char* errorType) {
    writeTrace(functionText, sourcePath, line, traceMessage, errorType);
    // The new record carries traceMessage, not the message of the caught exception: with an empty
    // one, the original text survives only in what was already printed.
    throw err(siteText(functionText), siteText(sourcePath), line, siteText(traceMessage));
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
        // Rethrows the exception being handled so that the handlers below can sort it by type.
        // Called with none under way, this ends the program through std::terminate.
        throw;
    } catch (const err&) {
        trace(functionText, sourcePath, line, "", nullptr);
    } catch (const std::out_of_range&) {
        trace(functionText, sourcePath, line, "", "std::out_of_range");
    } catch (const std::bad_alloc&) {
        trace(functionText, sourcePath, line, "", "std::bad_alloc");
    } catch (...) {
        // Any other type ends here, so a std::runtime_error is reported as "unknown". What trace
        // throws from one handler is not caught by its neighbours, so a single block is printed.
        trace(functionText, sourcePath, line, "", "unknown");
    }
}

} // namespace dravik
