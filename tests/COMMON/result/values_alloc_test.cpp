// Allocation behaviour of value records: failures injected into the
// allocations of the library, and counts of allocations on the paths that must
// not allocate.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using testing_support::AllocationFailureScope;
using testing_support::allocationCount;
using values = dravik::result::values;
using Lines = std::vector<std::string>;

namespace {

// The count is set before the values because setNbrVals provides the array that getVals then
// writes into. The values rise by one from first, so rec(12, 3, 1.0f) holds 1, 2, 3. With n at 0
// the loop writes nothing.
values rec(int cid, int n, float first) {
    values v;
    v.setNbrVals(n);
    v.setCid(cid);
    for (int i = 0; i < n; ++i) v.getVals()[i] = first + i;
    return v;
}

// Runs op with its first allocation failing; returns the printed lines
// and checks that the target kept its id, count, values and storage.
Lines failOnce(values& target, const std::function<void()>& op, const std::string& function) {
    const int cid = target.getCid();
    const int n = target.getNbrVals();
    // Bit patterns are compared rather than floats, so even a change from 0.0 to -0.0 would show.
    // This snapshot is a vector of its own and must be taken before the failure is armed.
    const std::vector<uint32_t> bits = bitsOf(target);
    const float* array = target.getConstVals();
    CoutCapture out;
    // The lambda called on the spot limits the failure scope to op alone. The capture is set up
    // before it, and the checks below, which build strings and vectors, run after it has ended.
    const dravik::err e = [&] {
        const AllocationFailureScope failure(0);
        return expectErr(op);
    }();
    EXPECT_EQ(e.getFunctionText(), function);
    EXPECT_EQ(e.getMessage(), "");
    EXPECT_EQ(target.getCid(), cid);
    EXPECT_EQ(target.getNbrVals(), n);
    EXPECT_EQ(bitsOf(target), bits);
    // Equal values are not enough: the pointer must match too, so a target that was moved to a new
    // array with the same contents fails here.
    EXPECT_EQ(target.getConstVals(), array);
    return withoutLineNumbers(out.lines());
}

// N stands where the printed location has its line number, to match what withoutLineNumbers
// leaves, so edits that shift lines in the library don't break these tests.
Lines trace(const std::string& function) {
    return testing_support::tracedLines("COMMON/result/values:N", function);
}

} // namespace

TEST(ValuesAllocation, FailedResizeLeavesTheRecordAsItWas) {
    // A record of 3 values keeps them inside itself while one of 8 needs the heap, so growing to
    // 10 is tried from both kinds of storage.
    for (int from : {3, 8}) {
        SCOPED_TRACE(from);
        values v = rec(12, from, 1.0f);
        const Lines lines = failOnce(v, [&] { v.setNbrVals(10); },
                                     "void result::values::setNbrVals(int nbr)");
        Lines want = trace("void result::values::setNbrVals(int nbr)");
        want.push_back("   error type :  std::bad_alloc");
        EXPECT_EQ(lines, want);
        v.setNbrVals(2);  // still a sound record
        EXPECT_EQ(v.getNbrVals(), 2);
    }
}

TEST(ValuesAllocation, FailedAssignmentLeavesTheTargetAsItWas) {
    const values src = rec(5, 10, 100.0f);
    for (int from : {0, 3, 8}) {
        SCOPED_TRACE(from);
        values v = rec(12, from, 1.0f);
        failOnce(v, [&] { v = src; }, "result::values::operator=(const values &in)");
        // The failure scope ended inside failOnce, so the same assignment now has to succeed on
        // the target that survived the failed one.
        v = src;
        EXPECT_EQ(bitsOf(v), bitsOf(src));
    }
}

TEST(ValuesAllocation, FailedCopyIsTraced) {
    const values src = rec(5, 10, 100.0f);
    CoutCapture out;
    // failOnce doesn't fit here, since a failed constructor leaves no target to compare.
    const dravik::err e = [&] {
        const AllocationFailureScope failure(0);
        return expectErr([&] { values copy(src); });
    }();
    EXPECT_EQ(e.getFunctionText(), "result::values::values(const values &in)");
    Lines want = trace("result::values::values(const values &in)");
    want.push_back("   error type :  std::bad_alloc");
    EXPECT_EQ(withoutLineNumbers(out.lines()), want);
}

TEST(ValuesAllocation, FailedResizeOfATargetLeavesItAsItWas) {
    // The sizes make each operation below need more room than the 3 values of its target, so its
    // first allocation is the resize that fails.
    const values z = rec(9, 8, 1.0f), z16 = rec(9, 16, 1.0f);
    struct row {
        std::function<void(values&)> op;
        std::vector<std::string> traces;  // innermost first
    };
    const row rows[] = {
        {[&](values& v) { v.MP2RI(z); }, {"result::values::MP2RI"}},
        {[&](values& v) { v.set2RorM(z16); }, {"result::values::set2RorM"}},
        {[&](values& v) { v.assembleComplex(z, z); }, {"result::values::assembleComplex"}},
        {[&](values& v) { v.assembleComplexR0(z); }, {"result::values::assembleComplexR0"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.traces.back());
        values v = rec(2, 3, 50.0f);
        const Lines lines = failOnce(v, [&] { r.op(v); }, r.traces.back());
        // The lines follow the error outwards. For MP2RI they are the trace of setNbrVals, the
        // bad_alloc line, then the trace of MP2RI, whose name the error finally carries.
        Lines want = trace("void result::values::setNbrVals(int nbr)");
        want.push_back("   error type :  std::bad_alloc");
        for (const std::string& t : r.traces)
            for (const std::string& l : trace(t)) want.push_back(l);
        EXPECT_EQ(lines, want);
    }
}

TEST(ValuesAllocation, PathsThatMustNotAllocate) {
    struct row {
        const char* name;
        std::function<void()> op;
    };
    // Counts of 3 and 6 stay inside the record; 9 and 12 are on the heap.
    values small = rec(1, 6, 1.0f), small2 = rec(2, 3, 1.0f);
    values big = rec(1, 12, 1.0f), big2 = rec(2, 12, 5.0f);
    values moved = rec(3, 9, 0.0f);
    const values realVec = rec(4, 3, 1.0f), complexVec = rec(4, 6, 1.0f);
    values target;
    // The rows share these records and run in order, so an operation must leave them with counts
    // that suit later rows. Building the std::function objects here, before counting starts, keeps
    // their own allocations out of the result.
    const row rows[] = {
        {"inline copies", [&] { values c(small); c = small2; small2 = c; }},
        {"heap assignment of equal counts", [&] { big = big2; }},
        {"heap moves", [&] { values m(std::move(moved)); moved = std::move(m); }},
        {"resize to the same count", [&] { big.setNbrVals(12); }},
        {"arithmetic", [&] { big += big2; big.muptiplyMPBy({1.0f, 1.0f}); big.RI2MP(); }},
        {"complex vectors", [&] {
             target.assembleComplexR0(realVec);
             target.assembleComplex0I(realVec);
             target.set2RIProduct({0.0f, 1.0f}, complexVec);
             target.MP2RI(complexVec);
             target.set2RorM(complexVec);
         }},
    };
    for (const row& r : rows) {
        const long before = allocationCount();
        r.op();
        EXPECT_EQ(allocationCount(), before) << r.name;
    }
}

// A complex record assembled from one half allocates its own array alone: the
// zero half is written in place, with no record kept between calls.
TEST(ValuesAllocation, AssemblingWithAZeroHalfAllocatesOnlyTheTarget) {
    const values arg = rec(1, 7, 1.0f);
    values a, b;
    // Seven reals make 14 values, too many to keep inside the record, so the first call allocates
    // once and the five repeats reuse that array.
    long before = allocationCount();
    a.assembleComplexR0(arg);
    EXPECT_EQ(allocationCount() - before, 1);
    before = allocationCount();
    for (int i = 0; i < 5; ++i) a.assembleComplexR0(arg);
    EXPECT_EQ(allocationCount(), before);
    // Giving b its 14 values beforehand means assembleComplex0I finds the count already right and
    // has nothing to allocate.
    b.setNbrVals(14);
    before = allocationCount();
    b.assembleComplex0I(arg);
    EXPECT_EQ(allocationCount(), before);
    // The real half comes first, then the imaginary half. For i = 2 the argument holds 3, found at
    // index 2 of a and index 9 of b, with zero at the opposite places.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(a.getConstVals()[i], arg.getConstVals()[i]);
        EXPECT_EQ(a.getConstVals()[7 + i], 0.0f);
        EXPECT_EQ(b.getConstVals()[i], 0.0f);
        EXPECT_EQ(b.getConstVals()[7 + i], arg.getConstVals()[i]);
    }
}
