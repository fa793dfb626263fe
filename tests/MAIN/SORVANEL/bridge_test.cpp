// The bridge driven end to end as a spreadsheet host drives it. Every test
// runs in a process of its own, so each starts its own interpreter.

#include <dlfcn.h>

#include <cmath>
#include <functional>

#include "MAIN/SORVANEL/protect.hpp"
#include "MAIN/SORVANEL/win32ole.hpp"
#include "host.hpp"

using namespace host;

#if defined(__SANITIZE_ADDRESS__)
// The interpreter's collector looks for live values on the machine stack:
// locals stay there, in no fake frame of use-after-return detection (unless
// the options of the run say otherwise).
extern "C" const char* __asan_default_options() {
    // With fake frames on, a local holding a Ruby value could live in heap memory that the
    // collector doesn't scan, and the object it names could be freed while still in use.
    return "detect_stack_use_after_return=0";
}
#endif

namespace {

// recv.method(*args) through the bridge; rc is the entry point's result.
var callRuby(const var& recv, const var& method, const var& args, int expectRc = 0) {
    // The entry point gets the addresses of these local values, and r starts out empty. Only the
    // return code is checked here, and it is 0 even when Ruby raises, so a caller that expects an
    // error must look for VT_ERROR in the returned value.
    var r, a = args, rv = recv, m = method;
    EXPECT_EQ(RubyCallMethod(&rv.v, &m.v, &a.v, &r.v), expectRc);
    return r;
}

// The receiver is Ruby source text, not just a name: it is evaluated first and the method is
// called on its value. With "itself" as the method, the value of the expression comes back, so "v
// = 5; v" gives 5.
var call(const std::string& recv, const std::string& method, const var& args = var()) {
    return callRuby(str(recv), str(method), args);
}

// A result of another type is reported as a failure but doesn't stop the test; the number returned
// then means nothing.
std::int32_t callInt(const std::string& recv, const std::string& method, const var& args = var()) {
    var r = call(recv, method, args);
    EXPECT_EQ(r.v.vt, VT_I4) << recv << "." << method;
    return r.v.lVal;
}

std::string callText(const std::string& recv, const std::string& method,
                     const var& args = var()) {
    return text(call(recv, method, args));
}

// Zeroes the machine stack below the caller's frame.
__attribute__((noinline)) void scrubStack() {
    // Volatile keeps the compiler from dropping writes that nobody reads, and noinline gives the
    // 256 KiB area a frame of its own, laid over the stack that earlier, finished calls used.
    volatile char area[256 * 1024];
    for (std::size_t i = 0; i < sizeof area; ++i) area[i] = 0;
}

// Expected backtraces are built from this same string, so the reports must spell the path exactly
// as it was passed to RubyLoad.
const std::string calcFile = std::string(PELOMARIX_TEST_DATA_DIR) + "/calc.rb";

// The order in SetUp matters: the interpreter starts, the script is loaded, and only then is
// $stderr replaced, since Sink is no core Ruby class and must be defined by that time. A fatal
// failure in SetUp keeps the test body from running.
class bridge : public ::testing::Test {
protected:
    tempDir dir;
    void SetUp() override {
        ASSERT_EQ(RubyInit(), 0);
        var f = str(calcFile);
        // RubyLoad gives -1 for a file that loads and for one that doesn't, so the result alone
        // proves nothing. The call after it shows that the script is there.
        EXPECT_EQ(RubyLoad(&f.v), -1);
        // What the bridge reports goes to a Sink from here on.
        EXPECT_EQ(callInt("$stderr = Sink.new; 0", "itself"), 0);
    }
    std::string reported() { return callText("$stderr", "text"); }
    // The closing "; 0" makes the text evaluate to an integer. Without it the value would be the
    // Sink object, which isn't the VT_I4 that callInt expects.
    void forgetReports() { callInt("$stderr = Sink.new; 0", "itself"); }
    // The stream is flushed first because the file is read separately by name. The log grows
    // through the whole test, so tests note its size beforehand and look only at what was added.
    std::string debugLog() {
        dravik::sorvanel::getDebugStream().flush();
        return readFile("debug.log");
    }
};

} // namespace

// This is a plain TEST because the bridge fixture would already have started the interpreter.
TEST(bridgeStart, callsBeforeStartAreRefusedWithoutHarm) {
    tempDir dir;
    var f = str(calcFile), r = str("previous");
    EXPECT_EQ(RubyLoad(&f.v), -1);
    EXPECT_EQ(RubyRequire(&f.v), -1);
    var recv = str("Calc"), m = str("add"), args = array({i4(1), i4(2)});
    // The result holds text beforehand, so VT_ERROR shows that a refused call overwrites it. The
    // same call with a null result pointer must be refused with the same code.
    EXPECT_EQ(RubyCallMethod(&recv.v, &m.v, &args.v, &r.v), -1);
    EXPECT_EQ(r.v.vt, VT_ERROR);
    EXPECT_EQ(RubyCallMethod(&recv.v, &m.v, &args.v, nullptr), -1);

    ASSERT_EQ(RubyInit(), 0);
    EXPECT_EQ(RubyLoad(&f.v), -1);
    // The load before the start and the one after it both return -1; the sum 3 is what tells them
    // apart.
    EXPECT_EQ(callInt("Calc", "add", array({i4(1), i4(2)})), 3);
}

TEST(bridgeStart, startsAWholeInterpreterOnce) {
    tempDir dir;
    ASSERT_EQ(RubyInit(), 0);
    EXPECT_EQ(RubyInit(), 0);
    // Core methods, the script name, encodings with their transcoders, the
    // Automation class.
    var frozen = call("Object.new", "frozen?");
    EXPECT_EQ(frozen.v.vt, VT_BOOL);
    EXPECT_EQ(frozen.v.boolVal, VARIANT_FALSE);
    EXPECT_EQ(callText("$0", "to_s"), "embedded");
    // The letter takes two bytes in UTF-8 and one in ISO-8859-1, so a size of 1 shows that the
    // transcoder really ran.
    EXPECT_EQ(callInt("\"\u00e9\".encode(\"ISO-8859-1\")", "bytesize"), 1);
    EXPECT_EQ(callText("WIN32OLE", "name"), "WIN32OLE");
    // Ruby's require returns false for a feature that is already present, so this text means
    // WIN32OLE needs no file of its own. The next line does need the standard library, and [1, 1]
    // collapses to a set of size 1.
    EXPECT_EQ(callText("require 'win32ole'", "to_s"), "false");
    EXPECT_EQ(callText("require 'set'; Set.new([1, 1]).size", "to_s"), "1");
}

TEST(bridgeStart, entryPointsAreExportedUnderTheirPlainNames) {
    // RTLD_NOW resolves the library's undefined functions at once, so one that is missing fails
    // here and not at a later call. The lookups below use unmangled names, which only C linkage
    // provides.
    void* lib = dlopen(SORVANEL_LIBRARY, RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"RubyInit", "RubyLoad", "RubyRequire", "RubyCallMethod"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}

TEST_F(bridge, loadRunsTheFileAtEachCallRequireOnce) {
    // The count starts at 1 from the load in SetUp. RubyLoad makes it 2; the first RubyRequire
    // makes it 3, because a load doesn't mark a file as required; the second RubyRequire leaves it
    // at 3.
    EXPECT_EQ(callInt("$calc_loads", "itself"), 1);
    var f = str(calcFile);
    EXPECT_EQ(RubyLoad(&f.v), -1);
    EXPECT_EQ(callInt("$calc_loads", "itself"), 2);
    EXPECT_EQ(RubyRequire(&f.v), -1);
    EXPECT_EQ(RubyRequire(&f.v), -1);
    EXPECT_EQ(callInt("$calc_loads", "itself"), 3);
    EXPECT_EQ(reported(), "");

    // A bare name, as a macro gives it, is the file of the current directory.
    std::ofstream("local.rb") << "$local_loads = ($local_loads || 0) + 1\n";
    var local = str("local.rb");
    EXPECT_EQ(RubyLoad(&local.v), -1);
    EXPECT_EQ(RubyLoad(&local.v), -1);
    EXPECT_EQ(callInt("$local_loads", "itself"), 2);
    EXPECT_EQ(reported(), "");

    // The return code is the same as on success, so each case is recognised by its report alone. A
    // name that isn't text fails in Ruby's own conversion to String, before any file is looked
    // for.
    struct {
        var name;
        bool load;
        const char* message;
    } failures[] = {
        {str("/no/such/file.rb"), true, "cannot load such file -- /no/such/file.rb\n"},
        {str("no_such_library"), false, "cannot load such file -- no_such_library\n"},
        {i4(5), true, "no implicit conversion of Integer into String\n"},
        {i4(5), false, "no implicit conversion of Integer into String\n"},
    };
    for (auto& c : failures) {
        forgetReports();
        EXPECT_EQ(c.load ? RubyLoad(&c.name.v) : RubyRequire(&c.name.v), -1);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix;
        // the backtrace lines that follow the message are left open.
        EXPECT_EQ(reported().rfind(c.message, 0), 0u) << reported();
    }
    EXPECT_EQ(callInt("Calc", "add", array({i4(2), i4(3)})), 5);
}

TEST_F(bridge, automationValuesArriveInRubyAsSent) {
    auto ofI8 = [](std::int64_t n) { var x = ofType(VT_I8); x.v.llVal = n; return x; };
    auto with = [](vartype t, const std::function<void(variant&)>& set) {
        var x = ofType(t);
        set(x.v);
        return x;
    };
    // The reference value below points at the array pointer inside inner, so inner must live until
    // the cases have run.
    var inner = array({i4(1)});
    var byRef = ofType(VT_ARRAY | VT_VARIANT | VT_BYREF);
    byRef.v.pparray = &inner.v.parray;

    // The cases fix the edges of the conversion. 2^32 + 5 arrives as 4294967301, so 64-bit numbers
    // aren't cut to 32 bits. Only VARIANT_TRUE is true; a boolean holding 1 gives false. Text ends
    // at its first zero character, so "ab\0cd" becomes "ab". Lower bounds such as 1 and 5 don't
    // shift or pad the Ruby arrays.
    struct {
        var value;
        const char* inspected;
    } cases[] = {
        {ofType(VT_EMPTY), "nil"},
        {ofType(VT_NULL), "nil"},
        {with(VT_I1, [](variant& v) { v.cVal = -5; }), "-5"},
        {with(VT_UI1, [](variant& v) { v.bVal = 200; }), "200"},
        {with(VT_I2, [](variant& v) { v.iVal = -300; }), "-300"},
        {with(VT_UI2, [](variant& v) { v.uiVal = 65535; }), "65535"},
        {i4(-7), "-7"},
        {with(VT_INT, [](variant& v) { v.intVal = 2147483647; }), "2147483647"},
        {with(VT_UI4, [](variant& v) { v.ulVal = 2147483648u; }), "2147483648"},
        {with(VT_UINT, [](variant& v) { v.uintVal = 4294967295u; }), "4294967295"},
        {ofI8((std::int64_t(1) << 32) + 5), "4294967301"},
        {ofI8(-(std::int64_t(1) << 40)), "-1099511627776"},
        {with(VT_UI8, [](variant& v) { v.ullVal = ~std::uint64_t(0); }), "18446744073709551615"},
        {with(VT_R4, [](variant& v) { v.fltVal = 0.5f; }), "0.5"},
        {with(VT_R8, [](variant& v) { v.dblVal = 0.1; }), "0.1"},
        {with(VT_BOOL, [](variant& v) { v.boolVal = VARIANT_TRUE; }), "true"},
        {with(VT_BOOL, [](variant& v) { v.boolVal = 1; }), "false"},
        {with(VT_BOOL, [](variant& v) { v.boolVal = 0; }), "false"},
        {str(std::string("ab\0cd", 5)), "\"ab\""},
        {ofType(VT_BSTR), "\"\""},
        {ofType(VT_DISPATCH), "nil"},
        {array({i4(1), i4(2), i4(3)}, 1), "[1, 2, 3]"},
        {array2({{i4(1), i4(2), i4(3)}, {i4(4), i4(5), i4(6)}}, 1, 5),
         "[[1, 2, 3], [4, 5, 6]]"},
        {array({i4(1), array({str("x"), ofType(VT_NULL)})}), "[1, [\"x\", nil]]"},
        {ofType(VT_ARRAY | VT_VARIANT), "nil"},
        {byRef, "[1]"},
    };
    // Each value is wrapped in an array of one element, because the elements are the arguments.
    // Passed bare, a value that isn't an array would call the method with none.
    for (const auto& c : cases)
        EXPECT_EQ(callText("Calc", "insp", array({c.value})), c.inspected)
            << "type " << c.value.v.vt;

    // Text arrives as UTF-8, character for character, and compares equal to
    // the script's own literals.
    const std::string sent = "\u00e9t\u00e9 \u20ac\U0001D11E";
    EXPECT_EQ(callText("Calc", "enc", array({str(sent)})), "UTF-8");
    EXPECT_EQ(callText("Calc", "id", array({str(sent)})), sent);
    var same = call("\"" + sent + "\"", "==", array({str(sent)}));
    EXPECT_EQ(same.v.vt, VT_BOOL);
    EXPECT_EQ(same.v.boolVal, VARIANT_TRUE);
    // The last character lies beyond the 16-bit range, and it must come out as the single code
    // point 119070, not as two surrogate halves.
    EXPECT_EQ(callText("\"" + sent + "\".unpack('U*')", "inspect"), "[233, 116, 233, 32, 8364, 119070]");
    EXPECT_EQ(debugLog(), "");
}

TEST_F(bridge, rubyValuesComeBackAsAutomationValues) {
    struct expected {
        const char* expr;
        vartype vt;
        std::int64_t number;     // I4, BOOL
        std::string text;        // BSTR
        const char* diagnostic;  // in debug.log, or null for none
    };
    // Integers come back only within the signed 32-bit range: 2**31 - 1 is a VT_I4, 2**31 is empty
    // with a diagnostic. One element that doesn't convert empties the whole array, as in [1, :s].
    // Empty and ragged arrays also give an empty value but log nothing, and an array that contains
    // itself must end with a diagnostic, not endless recursion.
    const expected cases[] = {
        {"nil", VT_EMPTY, 0, "", nullptr},
        {"42", VT_I4, 42, "", nullptr},
        {"2**31 - 1", VT_I4, 2147483647, "", nullptr},
        {"-2**31", VT_I4, -2147483648LL, "", nullptr},
        {"1073741824", VT_I4, 1073741824, "", nullptr},
        {"true", VT_BOOL, -1, "", nullptr},
        {"false", VT_BOOL, 0, "", nullptr},
        {"'ab'", VT_BSTR, 0, "ab", nullptr},
        {"\"\u00e9\u20ac\U0001D11E\"", VT_BSTR, 0, "\u00e9\u20ac\U0001D11E", nullptr},
        {"\"\u00e9\".encode('ISO-8859-1')", VT_BSTR, 0, "\u00e9", nullptr},
        {"\"\u00e9\".b", VT_BSTR, 0, "\u00e9", nullptr},
        {"\"a\\0b\"", VT_BSTR, 0, "a", nullptr},
        {"2**31", VT_EMPTY, 0, "", "vt = 21\n"},
        {"-2**31 - 1", VT_EMPTY, 0, "", "vt = 21\n"},
        {"2**64", VT_EMPTY, 0, "", "vt = 10\n"},
        {":s", VT_EMPTY, 0, "", "vt = 20\n"},
        {"{}", VT_EMPTY, 0, "", "vt = 8\n"},
        {"Object.new", VT_EMPTY, 0, "", "vt = 1\n"},
        {"[]", VT_EMPTY, 0, "", nullptr},
        {"[[1, 2], [3]]", VT_EMPTY, 0, "", nullptr},
        {"[[1, 2], 3]", VT_EMPTY, 0, "", nullptr},
        {"[1, :s]", VT_EMPTY, 0, "", "vt = 20\n"},
        {"a = []; a << a", VT_EMPTY, 0, "", "vt = 7\n"},
    };
    for (const auto& c : cases) {
        std::size_t before = debugLog().size();
        // The entry point is called directly here because the result must already hold a string;
        // callRuby would pass an empty one. The code is 0 even for values that don't convert.
        var r = str("the previous content is released");
        var recv = str(c.expr), m = str("itself"), none;
        EXPECT_EQ(RubyCallMethod(&recv.v, &m.v, &none.v, &r.v), 0);
        EXPECT_EQ(r.v.vt, c.vt) << c.expr;
        if (c.vt == VT_I4) {
            EXPECT_EQ(r.v.lVal, c.number) << c.expr;
        } else if (c.vt == VT_BOOL) {
            EXPECT_EQ(r.v.boolVal, c.number) << c.expr;
        } else if (c.vt == VT_BSTR) {
            EXPECT_EQ(text(r), c.text) << c.expr;
        }
        std::string added = debugLog().substr(before);
        if (c.diagnostic) {
            EXPECT_EQ(added.rfind("MAIN/SORVANEL/conversion:", 0), 0u) << c.expr << ": " << added;
            EXPECT_NE(added.find(c.diagnostic), std::string::npos) << c.expr << ": " << added;
        } else {
            EXPECT_EQ(added, "") << c.expr;
        }
    }

    // Ruby's 64-bit float is returned in single precision, so digits are lost on the way back; the
    // comparison is with 0.1f, not 0.1.
    var f = call("0.1", "itself");
    EXPECT_EQ(f.v.vt, VT_R4);
    EXPECT_EQ(f.v.fltVal, 0.1f);

    var one = call("[1, 'x']", "itself");
    ASSERT_EQ(one.v.vt, VT_ARRAY | VT_VARIANT);
    ASSERT_EQ(safeArrayGetDim(one.v.parray), 1u);
    // Both bounds start at -1, which is neither expected value, so a query that fills in nothing
    // is noticed.
    std::int32_t lo = -1, hi = -1;
    safeArrayGetLBound(one.v.parray, 1, &lo);
    safeArrayGetUBound(one.v.parray, 1, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);
    var e, f2;
    std::int32_t at = 1;
    safeArrayGetElement(one.v.parray, &at, &e.v);
    EXPECT_EQ(text(e), "x");

    // Rows and columns keep their places; the first element alone decides
    // the shape.
    var two = call("[[1, 2, 3], [4, 5, 6]]", "itself");
    ASSERT_EQ(two.v.vt, VT_ARRAY | VT_VARIANT);
    ASSERT_EQ(safeArrayGetDim(two.v.parray), 2u);
    for (std::int32_t i = 0; i < 2; ++i)
        for (std::int32_t j = 0; j < 3; ++j) {
            std::int32_t idx[2] = {i, j};
            var x;
            safeArrayGetElement(two.v.parray, idx, &x.v);
            // For row 1, column 2 this expects 3 + 2 + 1 = 6; swapped rows and columns would give
            // other numbers.
            EXPECT_EQ(x.v.lVal, 3 * i + j + 1);
        }
    // The first element is no array, so the result has one dimension and the inner array stays a
    // single element. In the reverse order, [[1, 2], 3], the first element asks for two dimensions
    // and the result is empty.
    var mixed = call("[1, [2, 3]]", "itself");
    ASSERT_EQ(safeArrayGetDim(mixed.v.parray), 1u);
    safeArrayGetElement(mixed.v.parray, &at, &f2.v);
    EXPECT_EQ(f2.v.vt, VT_ARRAY | VT_VARIANT);

    // Back and forth: the host's 2 x 3 array comes back with lower bounds 0.
    var back = call("Calc", "id", array({array2({{i4(1), i4(2), i4(3)}, {i4(4), i4(5), i4(6)}}, 1, 1)}));
    ASSERT_EQ(back.v.vt, VT_ARRAY | VT_VARIANT);
    // The array was sent with lower bounds of 1, where the 6 stood at {2, 3}; it comes back at {1,
    // 2}.
    std::int32_t idx[2] = {1, 2};
    var x;
    safeArrayGetElement(back.v.parray, idx, &x.v);
    EXPECT_EQ(x.v.lVal, 6);
}

TEST_F(bridge, argumentsAreTheElementsOfTheArgumentArray) {
    EXPECT_EQ(callInt("Calc", "add", array({i4(2), i4(3)})), 5);
    EXPECT_EQ(callText("Calc", "add", array({str("a"), str("b")})), "ab");
    EXPECT_EQ(callInt("Calc", "count_args", array({i4(1), i4(2), i4(3)})), 3);
    // A two-dimensional array passes one Array per row.
    EXPECT_EQ(callInt("Calc", "count_args", array2({{i4(1), i4(2), i4(3)}, {i4(4), i4(5), i4(6)}})), 2);
    // Anything but an array calls the method with no argument at all.
    for (const var& notArray : {i4(7), str("x"), var()})
        EXPECT_EQ(callInt("Calc", "count_args", notArray), 0);
}

TEST_F(bridge, rubyErrorsGiveAnErrorResultAndAReport) {
    // Exit and an uncaught throw must end like any other error and must not end the host's
    // process. A null message stands for a syntax error, which is searched for anywhere in the
    // report.
    struct {
        var receiver;
        var method;
        var args;
        const char* message;
    } cases[] = {
        {str("Calc"), str("boom"), var(), "bad\n"},
        {str("Calc"), str("add"), array({i4(1)}), "wrong number of arguments (given 1, expected 2)\n"},
        {str("Calc"), str("add"), array({i4(1), str("x")}), "String can't be coerced into Integer\n"},
        {str("Calc"), str("secret"), var(), "private method `secret' called for Calc:Module\n"},
        {str("Calc"), str("nothing"), var(), "undefined method `nothing' for Calc:Module\n"},
        {str("1 +"), str("itself"), var(), nullptr},
        {i4(3), str("itself"), var(), "no implicit conversion of Integer into String\n"},
        {str("Calc"), i4(3), var(), "no implicit conversion of Integer into String\n"},
        {str("Kernel"), str("exit"), array({i4(3)}), "exit\n"},
        {str("Kernel"), str("throw"), array({str("x")}), "uncaught throw \"x\"\n"},
    };
    for (auto& c : cases) {
        forgetReports();
        var r = callRuby(c.receiver, c.method, c.args);
        EXPECT_EQ(r.v.vt, VT_ERROR);
        std::string report = reported();
        if (c.message)
            EXPECT_EQ(report.rfind(c.message, 0), 0u) << report;
        else
            EXPECT_NE(report.find("syntax error"), std::string::npos) << report;
        // The interpreter goes on.
        EXPECT_EQ(callInt("Calc", "add", array({i4(1), i4(1)})), 2);
    }

    // The message line, then one "from" line per backtrace entry, the place
    // of the raise first.
    forgetReports();
    call("Calc", "boom");
    std::string report = reported();
    // The raise happens in inner, which boom calls, so the entry for inner has to come first and
    // be followed by another line from the same file.
    EXPECT_EQ(report.rfind("bad\n\tfrom " + calcFile + ":", 0), 0u) << report;
    EXPECT_NE(report.find("in `inner'\n\tfrom " + calcFile), std::string::npos) << report;
    EXPECT_NE(report.find("in `boom'\n"), std::string::npos) << report;

    // A $stderr that cannot take the report: nothing is written, the call
    // still ends with an error result.
    EXPECT_EQ(callInt("o = Object.new; def o.write(*a) 0 end; $stderr = o; 0", "itself"), 0);
    var r = call("Calc", "boom");
    EXPECT_EQ(r.v.vt, VT_ERROR);
    EXPECT_EQ(callInt("Calc", "add", array({i4(1), i4(1)})), 2);
}

TEST_F(bridge, anArgumentThatDoesNotConvertCallsNothing) {
    // This array holds plain VT_R8 elements instead of variants, two of them counted from 0. It
    // must be refused as a whole, whatever the elements contain.
    var typed = ofType(VT_ARRAY | VT_R8);
    safeArrayBound b{2, 0};
    typed.v.parray = safeArrayCreate(VT_R8, 1, &b);
    var byRef = ofType(VT_BSTR | VT_BYREF);
    var s = str("x");
    byRef.v.pbstrVal = &s.v.bstrVal;
    struct {
        var arg;
        const char* description;
    } cases[] = {
        {ofType(VT_CY), "TYPE = 6\nVT_CY\n"},
        {typed, "TYPE = 8197\nVT_R8|VT_ARRAY\n"},
        {byRef, "TYPE = 16392\nVT_BSTR|VT_BYREF\n"},
        {ofType(VT_ERROR), "TYPE = 10\nVT_ERROR\n"},
    };
    bool first = true;
    for (auto& c : cases) {
        std::size_t before = debugLog().size();
        // The first argument would convert; the second stops the call. The count of 0 read after
        // the loop proves that the method never ran with a partial argument list.
        var r = call("Calc", "counted", array({i4(1), c.arg}));
        EXPECT_EQ(r.v.vt, VT_ERROR);
        std::string added = debugLog().substr(before);
        EXPECT_EQ(added.rfind("MAIN/SORVANEL/conversion:", 0), 0u) << added;
        // The first diagnostic of the process starts with the type table.
        EXPECT_EQ(added.find("\nVT_EMPTY = 0\n") != std::string::npos, first) << added;
        // The type table is written once per process, so it is expected in the first case and must
        // be absent from the later ones.
        first = false;
        // The expected text is the description, three line breaks, then the description without
        // its first line. For VT_CY that is "TYPE = 6", "VT_CY", the gap, and "VT_CY" again.
        std::string described = std::string(c.description) + "\n\n\n" +
                                std::string(c.description).substr(std::string(c.description).find('\n') + 1);
        EXPECT_NE(added.find(described), std::string::npos) << added;
    }
    EXPECT_EQ(callInt("Calc", "calls"), 0);
    // A refused argument is no Ruby error: it shows in debug.log and in the VT_ERROR result, while
    // $stderr stays empty.
    EXPECT_EQ(reported(), "");
}

TEST_F(bridge, receiverTextErrorsNameTheTextAndTheirLine) {
    // A syntax error and a runtime error each name the evaluated text
    // "eval" and the line of the text where they stand.
    // The report ends at the lines of the text, whatever left it.
    const struct {
        const char* text;
        const char* report;
    } cases[] = {
        {"1 +", "eval:1: syntax error, unexpected end-of-input\n"},
        {"x = 1\ny = 2\nraise 'late'", "late\n\tfrom eval:3:in `<main>'\n"},
        {"def f\n  raise 'deep'\nend\nf", "deep\n\tfrom eval:2:in `f'\n\tfrom eval:4:in `<main>'\n"},
        {"exit 3", "exit\n\tfrom eval:1:in `exit'\n\tfrom eval:1:in `<main>'\n"},
    };
    for (const auto& c : cases) {
        forgetReports();
        EXPECT_EQ(call(c.text, "itself").v.vt, VT_ERROR);
        // The whole report is compared, not a prefix, so a frame from outside the evaluated text
        // would fail the test.
        EXPECT_EQ(reported(), c.report);
    }

    // Evaluated on the top-level object, each text in a scope of its own.
    EXPECT_EQ(callText("self", "to_s"), "main");
    EXPECT_EQ(callInt("v = 5; v", "itself"), 5);
    // The variable v was set by the previous call's text; nil here shows that it didn't outlive
    // that call.
    EXPECT_EQ(callText("defined?(v).inspect", "itself"), "nil");
}

TEST_F(bridge, theReceiverTextIsEvaluatedAtEachCall) {
    EXPECT_EQ(callInt("Calc::Counter.new", "bump"), 1);
    EXPECT_EQ(callInt("Calc::Counter.new", "bump"), 1);
    // The two calls above each build a new counter, so both give 1. The global names one object
    // that lasts between calls, so its count goes on to 2.
    EXPECT_EQ(callInt("$counter", "bump"), 1);
    EXPECT_EQ(callInt("$counter", "bump"), 2);
}

TEST_F(bridge, automationObjectsPassThroughRubyAndAreReleased) {
    countingObject obj;
    {
        var d = ofType(VT_DISPATCH);
        d.v.pdispVal = &obj;  // the host's own reference (count 1)
        obj.addRef();         // handed to the value d, released when it is cleared
        EXPECT_EQ(callText("Calc", "cls", array({d})), "WIN32OLE");
        var back = call("Calc", "keep", array({d}));
        ASSERT_EQ(back.v.vt, VT_DISPATCH);
        EXPECT_EQ(back.v.pdispVal, &obj);
    }
    // Ruby still holds the object in $kept.
    EXPECT_GT(obj.count, 1u);
    // The collector takes any word on the machine stack for a reference:
    // stale copies left by the calls above are wiped first.
    scrubStack();
    call("Calc", "drop");
    // The values d and back gave up their references at the end of the block, so what remains is
    // the count of 1 that obj began with.
    EXPECT_EQ(obj.count, 1u);
}

TEST_F(bridge, wrappersHoldOneReferenceEach) {
    using namespace dravik::sorvanel;
    countingObject a, b;
    // Both variables hold nil before their addresses are handed to gcRoots, so the collector never
    // meets an uninitialised value in them.
    VALUE cls = Qnil, o = Qnil;
    gcRoots roots(&cls, &o);
    // Ruby raises by jumping out of C frames, so calls that may raise go through guarded, which
    // returns false if they did.
    ASSERT_TRUE(guarded([&] { cls = rb_const_get(rb_cObject, rb_intern("WIN32OLE")); }));
    ASSERT_TRUE(guarded([&] { o = fole_s_allocate(cls); }));
    EXPECT_EQ(oleRecordOf(o)->dispatchInterface, nullptr);
    // ole_set_member takes over a reference that the caller has already counted: a goes from 1 to
    // 2 and stays there. Storing b afterwards releases a, which falls back to 1.
    a.addRef();
    ASSERT_TRUE(guarded([&] { ole_set_member(o, &a); }));
    EXPECT_EQ(a.count, 2u);
    b.addRef();
    ASSERT_TRUE(guarded([&] { ole_set_member(o, &b); }));
    EXPECT_EQ(a.count, 1u);
    EXPECT_EQ(b.count, 2u);

    // Not a WIN32OLE record: a type error, nothing changed.
    b.addRef();
    bool raised = !guarded([&] { ole_set_member(rb_str_new_cstr("x"), &b); });
    EXPECT_TRUE(raised);
    // The failed call didn't take over the reference added for it, so the test gives it back
    // itself and the count returns from 3 to 2.
    b.release();
    EXPECT_EQ(b.count, 2u);
    EXPECT_EQ(oleRecordOf(rb_str_new_cstr("x")), nullptr);

    // A record freed releases what it holds, a null one nothing.
    auto* record = static_cast<oledata*>(ruby_xmalloc(sizeof(oledata)));
    // No reference is added here, so ole_free gives up one of the two already counted and b falls
    // to 1. The memory comes uninitialised, which is why the field is set before the record is
    // freed, even when it is to be null.
    record->dispatchInterface = &b;
    ole_free(record);
    EXPECT_EQ(b.count, 1u);
    record = static_cast<oledata*>(ruby_xmalloc(sizeof(oledata)));
    record->dispatchInterface = nullptr;
    ole_free(record);
    // The wrapper would otherwise go on pointing at b, a local of this test.
    ASSERT_TRUE(guarded([&] { ole_set_member(o, nullptr); }));
}

TEST_F(bridge, valuesSurviveACollectionAtEveryAllocation) {
    var rows = array2({{str("a"), i4(1), array({str("b"), str("c")})}, {str("d"), i4(2), var()}});
    // Under stress the collector runs at practically every allocation, so a half-built array or
    // string that nothing refers to would be lost. Both directions of the conversion run before it
    // is switched off again; the checks come after.
    EXPECT_EQ(callInt("GC.stress = true; 0", "itself"), 0);
    var back = call("Calc", "id", array({rows}));
    std::string seen = callText("Calc", "insp", array({rows}));
    EXPECT_EQ(callInt("GC.stress = false; 0", "itself"), 0);
    EXPECT_EQ(seen, "[[\"a\", 1, [\"b\", \"c\"]], [\"d\", 2, nil]]");
    ASSERT_EQ(back.v.vt, VT_ARRAY | VT_VARIANT);
    std::int32_t idx[2] = {0, 2};
    var inner;
    safeArrayGetElement(back.v.parray, idx, &inner.v);
    ASSERT_EQ(inner.v.vt, VT_ARRAY | VT_VARIANT);
    std::int32_t one = 1;
    var c;
    safeArrayGetElement(inner.v.parray, &one, &c.v);
    EXPECT_EQ(text(c), "c");
}

// An array whose conversion fails keeps the elements converted before the
// failing one (whole rows of a two-dimensional array); a failing element that
// is itself an array is not stored.
TEST_F(bridge, anArrayThatFailsKeepsWhatWasConvertedBefore) {
    using namespace dravik::sorvanel;
    // In the second case the row [3, VT_CY] fails at its second cell, so the 3 is dropped along
    // with it and only [1, 2] stays.
    struct {
        var value;
        const char* kept;
    } cases[] = {
        {array({i4(10), ofType(VT_CY), i4(3)}), "[10]"},
        {array2({{i4(1), i4(2)}, {i4(3), ofType(VT_CY)}, {i4(5), i4(6)}}), "[[1, 2]]"},
        {array({i4(1), array({i4(2), ofType(VT_CY)})}), "[1]"},
        {array({ofType(VT_CY)}), "[]"},
        {ofType(VT_CY), "nil"},
    };
    for (auto& c : cases) {
        // Starting from true shows whether convert wrote the output at all: a lone value that
        // fails must leave nil, not the old content.
        VALUE out = Qtrue;
        EXPECT_FALSE(convert(c.value.v, out));
        VALUE shown = rb_inspect(out);
        EXPECT_EQ(std::string(RSTRING_PTR(shown), RSTRING_LEN(shown)), c.kept);
    }
}

TEST_F(bridge, listsOfRubyValuesFromOneDimensionalArrays) {
    using namespace dravik::sorvanel;
    // The list starts with one entry so that the size of 2 below proves that old content is
    // replaced, not added to.
    std::vector<VALUE> values{Qtrue};
    EXPECT_TRUE(convert(array({i4(4), str("x")}, 3).v, values));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(FIX2INT(values[0]), 4);
    EXPECT_TRUE(RB_TYPE_P(values[1], T_STRING));

    // The first element that does not convert ends the list; later entries
    // hold false.
    EXPECT_FALSE(convert(array({i4(1), ofType(VT_CY), i4(3)}).v, values));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(FIX2INT(values[0]), 1);
    EXPECT_EQ(values[1], Qfalse);
    EXPECT_EQ(values[2], Qfalse);

    // Even a single cell is refused when the array has two dimensions, and the list is emptied. A
    // value that is no array at all is refused too, with its type in the log.
    EXPECT_FALSE(convert(array2({{i4(1)}}).v, values));
    EXPECT_TRUE(values.empty());
    std::size_t before = debugLog().size();
    EXPECT_FALSE(convert(i4(1).v, values));
    EXPECT_NE(debugLog().substr(before).find("TYPE = 3\nVT_I4\n"), std::string::npos);
}
