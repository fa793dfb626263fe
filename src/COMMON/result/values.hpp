#ifndef DRAVIK_COMMON_RESULT_VALUES_HPP
#define DRAVIK_COMMON_RESULT_VALUES_HPP

#include <complex>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>

#include "COMMON/result/result.hpp"

namespace dravik {

// The value part of one result entry: the coordinate-system id of the values
// and their single-precision components (1, 3 or 6 values; doubled for complex
// results, stored in two halves: first all real parts or magnitudes, then the
// imaginary parts or phases in degrees, in the same order). A record with an
// odd count is not complex. The record does not know which complex form it
// holds: the result that owns it does, and picks the RI or MP operations.
//
// A record is 28 bytes, every one of them used by the common real scalars,
// vectors and tensors of big results: up to inlineCapacity values are kept
// inside the record, and the count and the coordinate-system id share one
// word, the count in its low bits. A record whose count or id does not fit
// there (more values, or an id beyond 2^28 in size) holds its values in an
// array of its own and keeps both numbers beside the array's address.
//
// Failed operations leave the record as it was: new storage is obtained
// before the old one is released, and checks come before any change.
class result::values {
public:
    static constexpr int inlineCapacity = 6;

    values() noexcept : word(inlineWord(-9999, 0)) {}
    // Inline records are copied whole, without a look at their count: this is
    // the copy of every entry of a copied result.
    values(const values& in) : word(in.word) {
        if (in.isWide())
            copyWideOf(in);
        else
            std::memcpy(area, in.area, sizeof area);
    }
    values(values&& in) noexcept : word(in.word) { takeStorageOf(in); }
    ~values() {
        if (isWide()) delete[] wideArray();
    }
    values& operator=(const values& in);
    // The source is left as a new record (id -9999, no values).
    values& operator=(values&& in) noexcept {
        if (this != &in) {
            if (isWide()) delete[] wideArray();
            word = in.word;
            takeStorageOf(in);
        }
        return *this;
    }

    int getCid() const { return isWide() ? wideField(cidField) : inlineCid(word); }
    // Ids beyond 2^28 in size move the values to an array of their own: the
    // only case where a new id can fail, for want of memory, leaving the
    // record as it was.
    void setCid(int id) {
        if (!isWide() && fitsInline(id))
            word = inlineWord(id, static_cast<int>(word & countMask));
        else
            setWideCid(id);
    }
    int getNbrVals() const {
        return isWide() ? wideField(countField) : static_cast<int>(word & countMask);
    }
    // The values, or null while the record holds none.
    float* getVals() const {
        return isWide() ? wideArray() : ((word & countMask) != 0 ? area : nullptr);
    }
    const float* getConstVals() const { return getVals(); }
    // Sets the count (keeping the storage when it does not change) and every
    // value to 0. The coordinate-system id is kept. A negative count is
    // refused as an allocation failure.
    void setNbrVals(int nbr) {
        // The records of big results: an inline count set on an inline record,
        // in line, as the producers' loops fill records one by one.
        if (nbr >= 0 && nbr <= inlineCapacity && !isWide()) {
            word = (word & ~countMask) | static_cast<std::uint32_t>(nbr);
            for (int i = 0; i < nbr; ++i) area[i] = 0.0f;
        } else {
            resizeStorage(nbr);
        }
    }
    void initVals();
    void write(std::ostream& os) const;

    // Arithmetic in place. V may be this record itself.
    void operator*=(float x);
    void operator/=(float x);
    void operator+=(const values& V);
    void operator-=(const values& V);
    void addProductToVals(float F, const values& V);
    void setValsToProduct(float F, const values& V);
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
    void set2MPProduct(const std::complex<float>& z, const values& V);
    void set2RIProduct(const std::complex<float>& z, const values& V);
    void conjugateMP(const values& V);
    void conjugateRI(const values& V);
    void MP2RI(const values& V);
    void RI2MP(const values& V);

    // Assembling and splitting complex values. The arguments may be this
    // record itself.
    void assembleComplex(const values& RorM, const values& IorP);
    void assembleComplexR0(const values& RorM);
    void assembleComplex0I(const values& IorP);
    void set2RorM(const values& Z);
    void set2IorP(const values& Z);

    // Names of coordinate-system ids: -9999 "NONE", -2000 "userCS",
    // -1000 "projCS", -1 "elemCS" ... -6 "lamCS"; 0 and more are model systems.
    class cidType {
    public:
        cidType() = delete;
        static int getIntIdFromName(const std::string& name);
        static std::string getNameFromIntId(int intId);
    };

    // Degrees to radians and radians to degrees.
    static const float factDeg2Rad;
    static const float factRad2Deg;

private:
    // The word of an inline record: the id times 8 plus the count. The low
    // bits all set mark a wide record, whose count, id and array address are
    // in the value area.
    static constexpr std::uint32_t countMask = 7;
    static constexpr int countBits = 3;
    static constexpr std::uint32_t wideTag = 7;
    static constexpr int inlineCidLimit = 1 << 28;
    // Positions, in 32-bit words of the value area, of the fields of a wide
    // record: the array address in the first two.
    static constexpr int countField = 2;
    static constexpr int cidField = 3;

    static bool fitsInline(int id) { return id >= -inlineCidLimit && id < inlineCidLimit; }
    static std::uint32_t inlineWord(int id, int nbr) {
        return (static_cast<std::uint32_t>(id) << countBits) | static_cast<std::uint32_t>(nbr);
    }
    static int inlineCid(std::uint32_t w) {
        // The sign of the id comes back with the arithmetic shift.
        return static_cast<std::int32_t>(w) >> countBits;
    }

    bool isWide() const { return (word & countMask) == wideTag; }
    float* wideArray() const {
        float* p;
        std::memcpy(&p, area, sizeof p);
        return p;
    }
    int wideField(int pos) const {
        int x;
        std::memcpy(&x, area + pos, sizeof x);
        return x;
    }
    // Makes this record a wide one of the given array, count and id; an
    // array of a wide record is not released.
    void setWide(float* array, int nbr, int id) {
        word = wideTag;
        std::memcpy(area, &array, sizeof array);
        std::memcpy(area + countField, &nbr, sizeof nbr);
        std::memcpy(area + cidField, &id, sizeof id);
    }

    // Moves the values of in (whose word has already been copied) into this
    // record's storage and leaves in as a new record.
    void takeStorageOf(values& in) noexcept {
        // The address or the inline values alike: the area is copied whole.
        std::memcpy(area, in.area, sizeof area);
        in.word = inlineWord(-9999, 0);
    }

    // Sets the count and the id at once, every value 0, with at most one
    // allocation: on failure the record is left as it was. Traced as
    // setNbrVals, which it serves.
    void reshape(int nbr, int id);
    // The complex record of the halves *first and *second (a null one gives
    // zeros), which may be this record.
    void assembleHalves(const values* first, const values* second);
    // setNbrVals where an array is obtained or released, or the count refused.
    void resizeStorage(int nbr);
    // setCid where the record is or becomes a wide one.
    void setWideCid(int id);
    // The heap part of the copy constructor: word is already set.
    void copyWideOf(const values& in);

    // Readies this record to receive complex values derived from V (which
    // may be this record): its id and count.
    void takeComplexShapeOf(const values& V, const char* function);
    // Sets this record to the first or the second half of the complex record
    // Z (which may be this record), bit for bit.
    void takeHalfOf(const values& Z, bool secondHalf, const char* function);

    std::uint32_t word;
    mutable float area[inlineCapacity];
};

} // namespace dravik

#define DRAVIK_COMMON_RESULT_VALUES_COMPLETE
#include "COMMON/result/dataMap.hpp"

#endif
