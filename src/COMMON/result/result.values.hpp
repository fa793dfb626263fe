#ifndef DRAVIK_COMMON_RESULT_RESULT_VALUES_HPP
#define DRAVIK_COMMON_RESULT_RESULT_VALUES_HPP

// The definition of result::values, a part of result.hpp: include that.

#include <complex>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>

#include "COMMON/result/result.class.hpp"

namespace dravik {

// The value part of one result entry: the coordinate-system id of the values
// and their single-precision components (1, 3 or 6 values; doubled for complex
// results, stored in two halves: first all real parts or magnitudes, then the
// imaginary parts or phases in degrees, in the same order). A record with an
// odd count is not complex. The record does not know which complex form it
// holds: the result that owns it does, and picks the RI or MP operations.
//
// A record keeps up to inlineCapacity values inside itself and more in an
// owned array. Neither a new id nor anything but a new count moves the
// values: a pointer to them holds until the count changes. The records of a
// result are no such objects: they lie in the result's columns and are read
// through views (recordView).
//
// Failed operations leave the record as it was: new storage is obtained
// before the old one is released, and checks come before any change.
class result::values {
public:
    static constexpr int inlineCapacity = 6;
    // Counts above this are refused as allocation failures.
    static constexpr int maxNbrVals = (1 << 24) - 1;

    values() noexcept : cid(-9999), shape(shapeOf(0, inlineCapacity)) {}
    values(const values& in) : cid(in.cid), shape(shapeOf(0, inlineCapacity)) {
        if (!copyInline(in)) copyFrom(in, "result::values::values(const values &in)");
    }
    values(values&& in) noexcept : cid(in.cid), shape(shapeOf(0, inlineCapacity)) {
        takeFrom(in);
    }
    // A copy of the record a view shows.
    explicit values(const recordView& in);
    ~values() {
        if (onHeap()) delete[] heap();
    }
    values& operator=(const values& in);
    // The source is left as a new record (id -9999, no values). Cannot fail
    // unless the source holds more values inline than this record has room
    // for, which a record of its own never does.
    values& operator=(values&& in);
    // The record a view shows, which may be this one. Fails as a copy does.
    values& assign(const recordView& in);
    values& operator=(const recordView& in) { return assign(in); }

    int getCid() const { return cid; }
    void setCid(int id) { cid = id; }
    int getNbrVals() const { return static_cast<int>(shape & countMask); }
    // The values, or null while the record holds none.
    float* getVals() const {
        const int n = getNbrVals();
        return n > room() ? heap() : (n > 0 ? local() : nullptr);
    }
    const float* getConstVals() const { return getVals(); }
    // Sets the count (keeping the storage when it does not change) and every
    // value to 0. The coordinate-system id is kept. A negative count, or one
    // above maxNbrVals, is refused as an allocation failure.
    void setNbrVals(int nbr) {
        // The records of big results: a count within the room set on a
        // record without an array, in line, as the producers' loops fill
        // records one by one.
        const int r = room();
        if (nbr >= 0 && nbr <= r && getNbrVals() <= r) {
            shape = shapeOf(nbr, r);
            float* v = local();
            for (int i = 0; i < nbr; ++i) v[i] = 0.0f;
        } else {
            resizeStorage(nbr);
        }
    }
    void initVals();
    void write(std::ostream& os) const;

    // Arithmetic in place. V may be this record itself.
    void operator*=(float x);
    void operator/=(float x);
    void operator+=(const recordView& V);
    void operator-=(const recordView& V);
    void addProductToVals(float F, const recordView& V);
    void setValsToProduct(float F, const recordView& V);
    void muptiplyRIBy(const std::complex<float>& z);
    void muptiplyMPBy(const std::complex<float>& z);

    // Complex forms in place. The accessors return a number that the next
    // call of the same accessor in the same thread overwrites: callers copy it.
    const std::complex<float>& getComplexFromRI(int i) const;
    const std::complex<float>& getComplexFromMP(int i) const;
    void conjugateRI();
    void conjugateMP();
    void MP2RI();
    void RI2MP();

    // Complex values derived from another record: this record takes the id
    // and count of V. V may be this record itself.
    void set2MPProduct(const std::complex<float>& z, const recordView& V);
    void set2RIProduct(const std::complex<float>& z, const recordView& V);
    void conjugateMP(const recordView& V);
    void conjugateRI(const recordView& V);
    void MP2RI(const recordView& V);
    void RI2MP(const recordView& V);

    // Assembling and splitting complex values. The arguments may be this
    // record itself.
    void assembleComplex(const recordView& RorM, const recordView& IorP);
    void assembleComplexR0(const recordView& RorM);
    void assembleComplex0I(const recordView& IorP);
    void set2RorM(const recordView& Z);
    void set2IorP(const recordView& Z);

    // Names of coordinate-system ids: -9999 "NONE", -2000 "userCS",
    // -1000 "projCS", -1 "elemCS" ... -6 "lamCS"; 0 and more are model systems.
    class cidType {
    public:
        cidType() = delete;
        // The ids by name (cidType::elemCS is -1).
        static constexpr int NONE = -9999;
        static constexpr int userCS = -2000;
        static constexpr int projCS = -1000;
        static constexpr int elemCS = -1;
        static constexpr int nodeCS = -2;
        static constexpr int matCS = -3;
        static constexpr int plyCS = -4;
        static constexpr int elemIJK = -5;
        static constexpr int lamCS = -6;
        static int getIntIdFromName(const std::string& name);
        static std::string getNameFromIntId(int intId);
    };

    // Degrees to radians and radians to degrees.
    static const float factDeg2Rad;
    static const float factRad2Deg;

private:
    static constexpr std::uint32_t countMask = (std::uint32_t(1) << 24) - 1;
    static std::uint32_t shapeOf(int nbr, int room) {
        return static_cast<std::uint32_t>(nbr) | static_cast<std::uint32_t>(room) << 24;
    }
    int room() const { return static_cast<int>(shape >> 24); }
    bool onHeap() const { return getNbrVals() > room(); }
    float* local() const { return const_cast<float*>(store); }
    // The owned array of a record on the heap: its address is kept in the
    // first bytes of the inline room, copied in and out as bytes.
    float* heap() const {
        float* p;
        std::memcpy(&p, store, sizeof p);
        return p;
    }
    void setHeap(float* p) { std::memcpy(store, &p, sizeof p); }

    // This new record (no values) takes a copy of the values of in when they
    // fit in its room, in line, as 32-bit patterns: negative zeros and NaN
    // payloads survive. False, and nothing done, when they do not.
    bool copyInline(const values& in) {
        const int n = in.getNbrVals();
        if (n > room()) return false;
        float* const to = local();
        const float* const from = in.getVals();
        if (n > 0)
            withRecordBytes(sizeof(float) * static_cast<std::size_t>(n),
                            [to, from](auto b) { std::memcpy(to, from, b); });
        shape = shapeOf(n, room());
        return true;
    }
    // The same with an array of its own when they do not fit.
    void copyFrom(const values& in, const char* function);
    // This new record (no values) takes the values of in, which is left as a
    // new record. The values of in fit in this record's room, or lie on the
    // heap.
    void takeFrom(values& in) noexcept {
        const int n = in.getNbrVals();
        if (in.onHeap() && n > room()) {
            setHeap(in.heap());
        } else if (n > 0) {
            std::memcpy(local(), in.getVals(), sizeof(float) * static_cast<std::size_t>(n));
            if (in.onHeap()) delete[] in.heap();
        }
        shape = shapeOf(n, room());
        in.cid = -9999;
        in.shape = shapeOf(0, in.room());
    }

    // Sets the count and the id at once, every value 0, with at most one
    // allocation: on failure the record is left as it was. Traced as
    // setNbrVals, which it serves.
    void reshape(int nbr, int id);
    // The complex record of the halves *first and *second (a null one gives
    // zeros), which may be this record.
    void assembleHalves(const recordView* first, const recordView* second);
    // setNbrVals where an array is obtained or released, or the count refused.
    void resizeStorage(int nbr);

    // Readies this record to receive complex values derived from V (which
    // may be this record): its id and count.
    void takeComplexShapeOf(const recordView& V, const char* function);
    // Sets this record to the first or the second half of the complex record
    // Z (which may be this record), bit for bit.
    void takeHalfOf(const recordView& Z, bool secondHalf, const char* function);

    int cid;
    // The count (low 24 bits) and the room (high 8 bits).
    std::uint32_t shape;
    // The values up to the room, or the address of the owned array.
    float store[inlineCapacity];
};

// A read-only view of a record: its coordinate-system id, its count and its
// values, wherever the record lies (an object of its own, or the columns of a
// result). What the walks of a result's entries and its read accessors give.
// It holds while the record is not changed, the result not changed either.
class result::recordView {
public:
    // A view of a record object: every record converts to one.
    recordView(const values& v) noexcept
        : vals(v.getVals()), cid(v.getCid()), nbr(v.getNbrVals()), object(&v) {}

    int getCid() const noexcept { return cid; }
    int getNbrVals() const noexcept { return nbr; }
    // The values, or null while the record holds none.
    const float* getVals() const noexcept { return vals; }
    const float* getConstVals() const noexcept { return vals; }
    // As the accessors of values of the same names.
    const std::complex<float>& getComplexFromRI(int i) const;
    const std::complex<float>& getComplexFromMP(int i) const;
    void write(std::ostream& os) const;
    // True when the view shows the record object r.
    bool shows(const values& r) const noexcept { return object == &r; }

private:
    friend class result::dataMap;
    recordView(const float* v, int id, int n, const values* r) noexcept
        : vals(v), cid(id), nbr(n), object(r) {}

    const float* vals;
    int cid;
    int nbr;
    // The record object shown; null for an entry of a result.
    const values* object;
};

inline result::values::values(const recordView& in) : values() { assign(in); }

} // namespace dravik

#endif
