#include <fcntl.h>
#include <unistd.h>

#include <initializer_list>
#include <iostream>
#include <new>
#include <streambuf>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/util/err.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"
#include "support/stdoutTo.hpp"

using dravik::err;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::written;

namespace {

// Three tracing functions, the innermost of which raises; the lines of each
// site are remembered so that the printed cascade can be checked exactly.
int raiseLine, innerLine, middleLine, outerLine;

void inner() {
    innerLine = __LINE__ + 5;
    try {
        raiseLine = __LINE__ + 1;
        DRAVIK_RAISE("inner(check)", "something failed");
    }
    DRAVIK_TRACE("void inner()")
}

void middle() {
    middleLine = __LINE__ + 4;
    try {
        inner();
    }
    DRAVIK_TRACE("void middle()")
}

void outer() {
    outerLine = __LINE__ + 4;
    try {
        middle();
    }
    DRAVIK_TRACE_MSG("void outer()", "outer message")
}

template <class E>
void throwsForeign() {
    try {
        throw E("x");
    }
    DRAVIK_TRACE("void foreign()")
}

void throwsBadAlloc() {
    try {
        throw std::bad_alloc();
    }
    DRAVIK_TRACE("void badAlloc()")
}

void throwsInt() {
    try {
        throw 42;
    }
    DRAVIK_TRACE("void unknownThrow()")
}

void tracedCaller(void (*f)()) {
    try {
        f();
    }
    DRAVIK_TRACE("void caller()")
}

} // namespace

TEST(Err, PrintedForms) {
    struct Case {
        err e;
        std::string text;
    };
    std::vector<Case> cases = {
        {err("f", "COMMON/a.cpp", 7, "msg"), "Error in function f (COMMON/a.cpp:7) :\n   msg\n"},
        {err("COMMON/a.cpp", 12, "msg"), "Error in file COMMON/a.cpp:12 :\n   msg\n"},
        {err("f", "p", 3, ""), "Error in function f (p:3) :\n   \n"},
        {err("f", "p", 0, "msg"), ""},
        {err(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.e), c.text);

    err copy(cases[0].e);
    EXPECT_EQ(written(copy), cases[0].text);
    EXPECT_EQ(copy.getFunctionText(), "f");
    EXPECT_EQ(copy.getSourcePath(), "COMMON/a.cpp");
    EXPECT_EQ(copy.getLine(), 7);
    EXPECT_EQ(copy.getMessage(), "msg");
}

TEST(Err, ExecWritesOnStandardOutput) {
    CoutCapture cap;
    err("f", "p", 5, "m").exec();
    EXPECT_EQ(cap.str(), "Error in function f (p:5) :\n   m\n");
    EXPECT_TRUE(err::getOk());
    err::setOk(false);
    EXPECT_FALSE(err::getOk());
}

TEST(Err, CascadeThroughThreeTracingFunctionsInnermostFirst) {
    CoutCapture cap;
    err e = expectErr(outer);
    const std::string path = "tests/COMMON/util/err_test";
    auto lines = cap.lines();
    // The test sources are not under src/, so their path keeps its prefix;
    // compare from the path on.
    ASSERT_EQ(lines.size(), 11u);
    auto at = [&](int l) { return ":" + std::to_string(l); };
    EXPECT_EQ(lines[0].rfind("Error in function inner(check) (", 0), 0u);
    EXPECT_NE(lines[0].find(path + at(raiseLine) + ") :"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "   something failed");
    EXPECT_EQ(lines[2].rfind("Error caught in :  ", 0), 0u);
    EXPECT_NE(lines[2].find(path + at(innerLine)), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "   in function :  void inner()");
    EXPECT_EQ(lines[4], "   with message :  ");
    EXPECT_NE(lines[5].find(path + at(middleLine)), std::string::npos) << lines[5];
    EXPECT_EQ(lines[6], "   in function :  void middle()");
    EXPECT_EQ(lines[7], "   with message :  ");
    EXPECT_NE(lines[8].find(path + at(outerLine)), std::string::npos) << lines[8];
    EXPECT_EQ(lines[9], "   in function :  void outer()");
    EXPECT_EQ(lines[10], "   with message :  outer message");

    EXPECT_EQ(e.getFunctionText(), "void outer()");
    EXPECT_EQ(e.getLine(), outerLine);
    EXPECT_EQ(e.getMessage(), "outer message");
}

TEST(Err, ForeignExceptionsGetFourLineBlocks) {
    struct Case {
        void (*f)();
        std::string func, type;
    };
    std::vector<Case> cases = {
        {throwsForeign<std::out_of_range>, "void foreign()", "std::out_of_range"},
        {throwsBadAlloc, "void badAlloc()", "std::bad_alloc"},
        {throwsForeign<std::runtime_error>, "void foreign()", "unknown"},
        {throwsInt, "void unknownThrow()", "unknown"},
    };
    for (const auto& c : cases) {
        CoutCapture cap;
        err e = expectErr([&] { tracedCaller(c.f); });
        auto lines = cap.lines();
        ASSERT_EQ(lines.size(), 7u) << c.type;
        EXPECT_EQ(lines[1], "   in function :  " + c.func);
        EXPECT_EQ(lines[2], "   with message :  ");
        EXPECT_EQ(lines[3], "   error type :  " + c.type);
        // The enclosing function caught a library record: three lines.
        EXPECT_EQ(lines[5], "   in function :  void caller()");
        EXPECT_EQ(lines[6], "   with message :  ");
        EXPECT_EQ(e.getFunctionText(), "void caller()");
        EXPECT_EQ(e.getMessage(), "");
    }
}

namespace {

// An object whose destructor meets the failure of f in its guarded block.
struct failingInDestructor {
    void (*f)();
    ~failingInDestructor() {
        try {
            f();
        }
        DRAVIK_DESTRUCTOR_TRACE("failing::~failing")
    }
};

void raises() { DRAVIK_RAISE("raises", "no"); }
void outOfRange() { throw std::out_of_range("x"); }
void badAlloc() { throw std::bad_alloc(); }
void anInt() { throw 42; }

} // namespace

// A destructor writes the trace lines of what fails in it and lets nothing
// out, also when standard output throws.
TEST(Err, DestructorsTraceAndLetNothingOut) {
    struct Case {
        void (*f)();
        std::vector<std::string> last;
    };
    const std::vector<Case> cases = {
        {raises, {"   in function :  failing::~failing", "   with message :  "}},
        {outOfRange,
         {"   in function :  failing::~failing", "   with message :  ",
          "   error type :  std::out_of_range"}},
        {badAlloc,
         {"   in function :  failing::~failing", "   with message :  ",
          "   error type :  std::bad_alloc"}},
        {anInt,
         {"   in function :  failing::~failing", "   with message :  ", "   error type :  unknown"}},
    };
    for (const auto& c : cases) {
        CoutCapture cap;
        { failingInDestructor d{c.f}; }
        const std::vector<std::string> lines = cap.lines();
        ASSERT_GE(lines.size(), c.last.size() + 1);
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.last.size()), lines.end()),
                  c.last);
        const std::string& caught = lines[lines.size() - c.last.size() - 1];
        EXPECT_EQ(caught.rfind("Error caught in :  ", 0), 0u) << caught;
        EXPECT_NE(caught.find("tests/COMMON/util/err_test:"), std::string::npos) << caught;
    }
    // Standard output that refuses every write (a full disk), and the
    // library's standard output set to throw for it.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    {
        testing_support::stdoutTo refusing(full);
        ::close(full);
        dravik::out().exceptions(std::ios::badbit);
        EXPECT_NO_THROW({ failingInDestructor d{anInt}; });
        dravik::out().exceptions(std::ios::goodbit);
        dravik::out().clear();
    }
}

namespace {

// Standard output captured by a file in memory, which takes what is
// printed without allocating while memory is made to run out; its lines,
// path locations ":N" as withoutLineNumbers gives them.
class FixedCapture {
public:
    std::vector<std::string> lines() const { return testing_support::withoutLineNumbers(cap.lines()); }

private:
    testing_support::CoutCapture cap;
};

const std::string longMessage(300, 'm');

void raisesLongMessage() {
    try {
        DRAVIK_RAISE("raisesLongMessage(check)", longMessage);
    }
    DRAVIK_TRACE("void raisesLongMessage()")
}

} // namespace

// When memory has run out for good, the records are built in their own room:
// the cascade keeps every text and the caller gets the outermost record. A
// record whose texts do not fit that room cannot be built: std::bad_alloc
// leaves the site that builds it and is traced as such by the next function.
TEST(Err, RecordsWhenMemoryHasRunOut) {
    const std::string here = std::string(DRAVIK_FILE) + ":N";
    using testing_support::raisedLines;
    using testing_support::tracedLines;
    auto block = [&](const char* function, const char* message) {
        std::vector<std::string> l = tracedLines(here, function);
        l.back() += message;
        return l;
    };
    auto badAllocBlock = [&](const char* function) {
        std::vector<std::string> l = tracedLines(here, function);
        l.push_back("   error type :  std::bad_alloc");
        return l;
    };
    auto cat = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* what;
        void (*f)();
        std::vector<std::string> printed;
        const char* function;
        const char* message;
    };
    const Case cases[] = {
        {"a raised record",
         outer,
         cat({raisedLines(here, "inner(check)", "something failed"), block("void inner()", ""),
              block("void middle()", ""), block("void outer()", "outer message")}),
         "void outer()", "outer message"},
        {"a foreign exception",
         [] { tracedCaller(throwsBadAlloc); },
         cat({badAllocBlock("void badAlloc()"), block("void caller()", "")}), "void caller()", ""},
        {"a message too long for the room",
         [] { tracedCaller(raisesLongMessage); },
         cat({badAllocBlock("void raisesLongMessage()"), block("void caller()", "")}),
         "void caller()", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedCapture cap;
        bool caught = false;
        err e;
        {
            const testing_support::AllocationFailureScope gone(0, true);
            try {
                c.f();
            } catch (const err& x) {
                caught = true;
                e = x;
            } catch (...) {
            }
        }
        ASSERT_TRUE(caught);
        EXPECT_EQ(e.getFunctionText(), c.function);
        EXPECT_EQ(e.getMessage(), c.message);
        EXPECT_EQ(cap.lines(), c.printed);
    }
}
