#ifndef PELOMARIX_TESTS_SUPPORT_ALLOC_FAILURE_HPP
#define PELOMARIX_TESTS_SUPPORT_ALLOC_FAILURE_HPP

// Counting and failure injection for the allocations made through the global
// operator new and operator new[] (see alloc_failure.cpp).

namespace testing_support {

// Allocations made through operator new and operator new[] since the start of
// the program, failed ones included.
long allocationCount();

// Lets n more allocations succeed (n >= 0) and makes the one after them fail
// with std::bad_alloc. The failure happens once: the injection then disarms
// itself, so that the error reports it causes can allocate.
void failAllocationAfter(long n);

// Disarms an injection that has not fired yet.
void stopFailingAllocations();

// Arms failAllocationAfter(n) for the lifetime of the object.
class AllocationFailureScope {
public:
    explicit AllocationFailureScope(long n) { failAllocationAfter(n); }
    ~AllocationFailureScope() { stopFailingAllocations(); }
    AllocationFailureScope(const AllocationFailureScope&) = delete;
    AllocationFailureScope& operator=(const AllocationFailureScope&) = delete;
};

} // namespace testing_support

#endif
