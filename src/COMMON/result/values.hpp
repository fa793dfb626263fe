#ifndef DRAVIK_COMMON_RESULT_VALUES_HPP
#define DRAVIK_COMMON_RESULT_VALUES_HPP

#include <complex>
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
// Up to inlineCapacity values are kept inside the record itself, so the
// common real scalars, vectors and tensors of big results cost no heap block
// of their own; longer records hold an owned array. Neither a new id nor
// anything but a new count moves the values: a pointer to them holds until
// the count changes.
//
// Failed operations leave the record as it was: new storage is obtained
// before the old one is released, and checks come before any change.
class result::values {
public:
    static constexpr int inlineCapacity = 6;

    values() noexcept : cid(-9999), nbrVals(0) { store.heap = nullptr; }
    // Inline records are copied whole, without a look at their count: this is
    // the copy of every entry of a copied result.
    values(const values& in) : cid(in.cid), nbrVals(in.nbrVals) {
        if (nbrVals > inlineCapacity)
            copyHeapOf(in);
        else
            store = in.store;
    }
    values(values&& in) noexcept : cid(in.cid), nbrVals(in.nbrVals) { takeStorageOf(in); }
    ~values() {
        if (nbrVals > inlineCapacity) delete[] store.heap;
    }
    values& operator=(const values& in);
    // The source is left as a new record (id -9999, no values).
    values& operator=(values&& in) noexcept {
        if (this != &in) {
            if (nbrVals > inlineCapacity) delete[] store.heap;
            cid = in.cid;
            nbrVals = in.nbrVals;
            takeStorageOf(in);
        }
        return *this;
    }

    int getCid() const { return cid; }
    void setCid(int id) { cid = id; }
    int getNbrVals() const { return nbrVals; }
    // The values, or null while the record holds none.
    float* getVals() const {
        return nbrVals > inlineCapacity ? store.heap : (nbrVals > 0 ? store.local : nullptr);
    }
    const float* getConstVals() const { return getVals(); }
    // Sets the count (keeping the storage when it does not change) and every
    // value to 0. The coordinate-system id is kept. A negative count is
    // refused as an allocation failure.
    void setNbrVals(int nbr) {
        // The records of big results: an inline count set on a record without
        // an array, in line, as the producers' loops fill records one by one.
        if (nbr >= 0 && nbr <= inlineCapacity && nbrVals <= inlineCapacity) {
            nbrVals = nbr;
            for (int i = 0; i < nbr; ++i) store.local[i] = 0.0f;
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
    union storage {
        float* heap;
        float local[inlineCapacity];
    };

    // Moves the values of in (whose count has already been copied into
    // nbrVals) into this record's storage and leaves in as a new record.
    void takeStorageOf(values& in) noexcept {
        // The pointer or the inline values alike: the storage is copied whole.
        store = in.store;
        in.cid = -9999;
        in.nbrVals = 0;
        in.store.heap = nullptr;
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
    // The heap part of the copy constructor: nbrVals is already set.
    void copyHeapOf(const values& in);

    // Readies this record to receive complex values derived from V (which
    // may be this record): its id and count.
    void takeComplexShapeOf(const values& V, const char* function);
    // Sets this record to the first or the second half of the complex record
    // Z (which may be this record), bit for bit.
    void takeHalfOf(const values& Z, bool secondHalf, const char* function);

    int cid;
    int nbrVals;
    mutable storage store;
};

} // namespace dravik

#define DRAVIK_COMMON_RESULT_VALUES_COMPLETE
#include "COMMON/result/dataMap.hpp"

#endif
