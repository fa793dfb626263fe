#ifndef PELOMARIX_TESTS_SUPPORT_ALLOC_FAILURE_HPP
#define PELOMARIX_TESTS_SUPPORT_ALLOC_FAILURE_HPP

// Counting and failure injection for the allocations made through the global
// operator new and operator new[] (plain and nothrow), and for the blocks the
// library takes from the C allocator itself (see alloc_failure.cpp).

namespace testing_support {

// Allocations made through those since the start of the program, failed
// ones included.
long allocationCount();

// Blocks obtained through those and not given back yet.
long liveBlockCount();

// Allocations failed by an injection since the start of the program.
long failedAllocationCount();

// Lets n more allocations succeed (n >= 0) and makes the one after them fail
// with std::bad_alloc. The failure happens once: the injection then disarms
// itself, so that the error reports it causes can allocate.
void failAllocationAfter(long n);

// The same, but every allocation after the n fails, until the injection is
// disarmed: memory that has run out for good.
void failAllocationsFrom(long n);

// Counts an allocation made past operator new (one of the C allocator, in a
// program that interposes it) and tells whether the injection lets it be
// made.
bool allocationAllowed();

// Disarms an injection that has not fired yet, or one failing every
// allocation.
void stopFailingAllocations();

// Arms failAllocationAfter(n), or failAllocationsFrom(n) when every one is
// to fail, for the lifetime of the object.
class AllocationFailureScope {
public:
    explicit AllocationFailureScope(long n, bool every = false) {
        if (every)
            failAllocationsFrom(n);
        else
            failAllocationAfter(n);
    }
    ~AllocationFailureScope() { stopFailingAllocations(); }
    AllocationFailureScope(const AllocationFailureScope&) = delete;
    AllocationFailureScope& operator=(const AllocationFailureScope&) = delete;
};

} // namespace testing_support

#endif
