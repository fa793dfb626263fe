#ifndef DRAVIK_COMMON_UTIL_IIKEY_HPP
#define DRAVIK_COMMON_UTIL_IIKEY_HPP

#include <iosfwd>

namespace dravik {

// A pair of integers ordered by the first, then by the second: the key of
// maps addressed by two integer identifiers. (-1, -1) is the unset key.
class iiKey {
public:
    iiKey() : index1(-1), index2(-1) {}
    iiKey(const iiKey& other) = default;
    iiKey& operator=(const iiKey& other) = default;
    ~iiKey() = default;

    void init() {
        index1 = -1;
        index2 = -1;
    }
    void init(int i1, int i2) {
        index1 = i1;
        index2 = i2;
    }

    int getIndex1() const { return index1; }
    int getIndex2() const { return index2; }
    void setIndex1(int i) { index1 = i; }
    void setIndex2(int i) { index2 = i; }

    // The integers are compared directly (never through their difference), so
    // the order holds over the whole signed range.
    bool operator==(const iiKey& o) const { return index1 == o.index1 && index2 == o.index2; }
    bool operator!=(const iiKey& o) const {
        if (index1 != o.index1) return true;
        return index2 != o.index2;
    }
    bool operator<(const iiKey& o) const {
        if (index1 != o.index1) return index1 < o.index1;
        return index2 < o.index2;
    }
    bool operator>(const iiKey& o) const {
        if (index1 != o.index1) return index1 > o.index1;
        return index2 > o.index2;
    }
    bool operator<=(const iiKey& o) const { return !(*this > o); }
    bool operator>=(const iiKey& o) const { return !(*this < o); }

    // "iiKey(i1,i2)" with the stream's integer format; no line end, no flush.
    void write(std::ostream& os) const;

private:
    int index1;
    int index2;
};

} // namespace dravik

#endif
