#ifndef DRAVIK_COMMON_UTIL_ERR_HPP
#define DRAVIK_COMMON_UTIL_ERR_HPP

#include <cstddef>
#include <iosfwd>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dravik {

// The library's standard output, which every message of the library is
// printed to: a stream of each thread's own (its state and format shared
// with no other thread), all of them sending each thread's message whole,
// to standard output's descriptor or to the message file while it is open
// (COMMON/util/threadMessages.hpp). std::cout is left as the process has
// it, and no message goes into its buffer.
std::ostream& out();

// The one exception type of the library, thrown by value.
//
// Two procedures are built around it and used by every function:
//  - raising (DRAVIK_RAISE): a failing check prints the record on standard
//    output and throws it;
//  - tracing (DRAVIK_TRACE after a try block): whatever passes through a
//    function is caught, a short block naming the function is printed, and a
//    new record naming the function is thrown in its place.
// A failure deep in the library thus leaves a cascade on standard output: the
// lines of the failing check, then one trace block per enclosing function.
class err {
public:
    err(std::string functionText, std::string sourcePath, int line, std::string message);
    err(std::string sourcePath, int line, std::string message);
    err();
    err(const err&) = default;
    err(err&&) noexcept = default;
    err& operator=(const err&) = default;
    err& operator=(err&&) noexcept = default;
    ~err() = default;

    // Two lines: "Error in function F (path:line) :" (or "Error in file
    // path:line :" without function text), then three blanks and the message.
    // A record with line 0 prints nothing.
    void write(std::ostream& os) const;
    void exec() const;
    void exec(std::ostream& os) const;

    // Flushes the library's standard output, the one stream the library
    // prints to: what it printed before lands before the error lines. The
    // host's streams are the host's (a child forked while stdout held text
    // would write that text again); the console puts the whole lines stdout
    // holds before each message all the same.
    static void flushStdStreams();

    static void setOk(bool ok);
    static bool getOk();

    std::string getFunctionText() const { return std::string(functionView()); }
    std::string getSourcePath() const { return std::string(pathView()); }
    int getLine() const { return line; }
    std::string getMessage() const { return std::string(messageView()); }

    // Raising procedure: flush the library's standard output, print the
    // record on it, flush it and throw the record.
    [[noreturn]] static void raise(const char* functionText, const char* sourcePath, int line,
                                   const std::string& message);
    [[noreturn]] static void raise(const char* functionText, const char* sourcePath, int line,
                                   const char* message);
    // The same without printing the record, for the sites that leave the
    // printing to their caller.
    [[noreturn]] static void raiseQuiet(const char* functionText, const char* sourcePath, int line,
                                        const std::string& message);
    // Tracing procedure, called by the handlers of DRAVIK_TRACE: prints
    // "Error caught in :  path:line", "   in function :  F", "   with message :  M"
    // and, for a foreign exception, "   error type :  T"; then throws a new
    // record (F, path, line, M). errorType is null for a caught dravik::err.
    [[noreturn]] static void trace(const char* functionText, const char* sourcePath, int line,
                                   const char* traceMessage, const char* errorType);
    // The same from inside a handler, for code shared by several source
    // files that traces under the path and line its caller gives: the
    // exception under way is told apart by type as DRAVIK_TRACE does.
    [[noreturn]] static void traceCurrent(const char* functionText, const char* sourcePath, int line);
    // The trace lines of the tracing procedure, for the handlers of a
    // destructor (DRAVIK_DESTRUCTOR_TRACE): nothing is thrown nor allocated,
    // and a stream that fails takes nothing out of the destructor.
    static void traceInDestructor(const char* functionText, const char* sourcePath, int line,
                                  const char* errorType) noexcept;

private:
    struct text {
        const char* chars;
        std::size_t size;
    };
    // Built from texts of the caller's: a record whose texts fit its room is
    // built without allocating, so that a failure for lack of memory reaches
    // the caller as a record of its own, texts whole. Longer texts get
    // strings of their own, which may fail to be made: std::bad_alloc then
    // leaves the site that builds the record.
    err(text functionText, text sourcePath, int line, text message);
    void keep(text functionText, text sourcePath, text message);
    // A text of a site; a null one is empty.
    static text siteText(const char* s);
    [[noreturn]] static void raiseText(const char* functionText, const char* sourcePath, int line,
                                       text message);

    std::string_view functionView() const;
    std::string_view pathView() const;
    std::string_view messageView() const;

    static constexpr std::size_t roomSize = 256;

    int line;
    // The three texts one after the other in room when inRoom, else in the
    // strings.
    bool inRoom;
    unsigned short functionSize, pathSize, messageSize;
    char room[roomSize]{};
    std::string functionText;
    std::string sourcePath;
    std::string message;

    static bool Ok;
};

} // namespace dravik

namespace dravik {
namespace detail {
// A source path relative to src/ and without its extension
// ("COMMON/util/err.cpp" gives "COMMON/util/err"), computed by the compiler
// from __FILE__. The build maps the source root away; a path that still holds
// a "src/" directory (a compiler launcher that rewrites paths as relative
// ones) is cut after the last one, so that messages do not depend on how the
// compiler was invoked. The name ends at its first dot: the parts of one
// module split over several files ("SAMCEF/desFac/desFacStream.records.cpp")
// report under the module's path ("SAMCEF/desFac/desFacStream").
template <unsigned long N>
struct sourceName {
    char text[N]{};
    constexpr explicit sourceName(const char (&file)[N]) {
        unsigned long begin = 0;
        for (unsigned long i = 0; i + 4 < N; ++i) {
            if ((i == 0 || file[i - 1] == '/') && file[i] == 's' && file[i + 1] == 'r' &&
                file[i + 2] == 'c' && file[i + 3] == '/')
                begin = i + 4;
        }
        unsigned long nameStart = begin;
        for (unsigned long i = begin; i + 1 < N; ++i)
            if (file[i] == '/') nameStart = i + 1;
        unsigned long end = N - 1;
        for (unsigned long i = nameStart; i + 1 < N; ++i) {
            if (file[i] == '.') {
                end = i;
                break;
            }
        }
        for (unsigned long i = begin; i < end; ++i) text[i - begin] = file[i];
    }
};
} // namespace detail
} // namespace dravik

// Source path of the current file relative to src/, without extension (the
// build maps the prefix away with -fmacro-prefix-map).
#define DRAVIK_FILE                                                                              \
    ([]() noexcept -> const char* {                                                              \
        static constexpr ::dravik::detail::sourceName<sizeof(__FILE__)> dravikSourceName_(       \
            __FILE__);                                                                           \
        return dravikSourceName_.text;                                                           \
    }())

// Raises a record with the given function text and message at this line.
#define DRAVIK_RAISE(FUNC, MSG) ::dravik::err::raise((FUNC), DRAVIK_FILE, __LINE__, (MSG))

// The four handlers of the tracing procedure, placed right after the guarded
// block of a function:
//     try { ...body... } DRAVIK_TRACE("void f(int i)")
// The handlers are tried in the order dravik::err, std::out_of_range,
// std::bad_alloc, anything else; all report the line of this macro.
#define DRAVIK_TRACE_MSG(FUNC, MSG)                                                              \
    catch (const ::dravik::err&) {                                                               \
        ::dravik::err::trace((FUNC), DRAVIK_FILE, __LINE__, (MSG), nullptr);                     \
    }                                                                                            \
    catch (const ::std::out_of_range&) {                                                         \
        ::dravik::err::trace((FUNC), DRAVIK_FILE, __LINE__, (MSG), "std::out_of_range");         \
    }                                                                                            \
    catch (const ::std::bad_alloc&) {                                                            \
        ::dravik::err::trace((FUNC), DRAVIK_FILE, __LINE__, (MSG), "std::bad_alloc");            \
    }                                                                                            \
    catch (...) {                                                                                \
        ::dravik::err::trace((FUNC), DRAVIK_FILE, __LINE__, (MSG), "unknown");                   \
    }

#define DRAVIK_TRACE(FUNC) DRAVIK_TRACE_MSG(FUNC, "")

// The handlers of a destructor's guarded block: the same trace lines, and the
// destructor goes on to its end (it lets nothing out).
#define DRAVIK_DESTRUCTOR_TRACE(FUNC)                                                            \
    catch (const ::dravik::err&) {                                                               \
        ::dravik::err::traceInDestructor((FUNC), DRAVIK_FILE, __LINE__, nullptr);                \
    }                                                                                            \
    catch (const ::std::out_of_range&) {                                                         \
        ::dravik::err::traceInDestructor((FUNC), DRAVIK_FILE, __LINE__, "std::out_of_range");    \
    }                                                                                            \
    catch (const ::std::bad_alloc&) {                                                            \
        ::dravik::err::traceInDestructor((FUNC), DRAVIK_FILE, __LINE__, "std::bad_alloc");       \
    }                                                                                            \
    catch (...) {                                                                                \
        ::dravik::err::traceInDestructor((FUNC), DRAVIK_FILE, __LINE__, "unknown");              \
    }

#endif
