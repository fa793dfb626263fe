#ifndef DRAVIK_COMMON_RESULT_RESULT_HPP
#define DRAVIK_COMMON_RESULT_RESULT_HPP

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace dravik {

class resKeyList;

// A named result: tensor order, format, identifiers and the ordered map from
// keys (element, node, layer, sub-layer) to value records.
//
// A result is a plain value: copies are deep and two results never share
// anything. The entries are always walked in key order.
class result {
public:
    class key;
    class values;

    // The container of the entries. Every user of the entries goes through this
    // name, so that the container can be changed in one place.
    typedef std::map<key, values> dataMap;

    // Read by the reading filters of the result storage and by the solver
    // readers: while false, no ply results (positive layer ids) are stored.
    static bool bLayeredResultsReadingEnabled;

    result();
    result(const result& in);
    // A moved-from result is left in the initial state.
    result(result&& in) noexcept;
    ~result();
    // On failure the target is left as it was.
    result& operator=(const result& in);
    result& operator=(result&& in) noexcept;

    // Back to the initial state: empty name, tensor order and format -1,
    // identifiers 0, no entries.
    void clear();
    // Removes the entries alone.
    void clearData();

    // General data.
    const dataMap& getData() const { return data; }
    int getSize() const { return static_cast<int>(data.size()); }
    std::string getName() const;
    void setName(const std::string& str);
    void setName(const char* str);
    int getTensorOrder() const { return tensorOrder; }
    void setTensorOrder(int order) { tensorOrder = order; }
    int getFormat() const { return format; }
    void setFormat(int fmt) { format = fmt; }
    // index is 0 or 1; any other index is an error.
    int getIntId(int index) const;
    void setIntId(int index, int id);
    float getRealId(int index) const;
    void setRealId(int index, float id);
    void copyIntAndRealIds(const result& other) {
        intIds[0] = other.intIds[0];
        intIds[1] = other.intIds[1];
        realIds[0] = other.realIds[0];
        realIds[1] = other.realIds[1];
    }
    // Name, tensor order, format and identifiers; the entries are untouched.
    void copyGeneralData(const result& other);
    // Header line, then one key line and one values line per entry.
    void write(std::ostream& os) const;

    // Entries. An insertion replaces the record of a key already present.
    void insertKeyVal(const key& k, const values& v);
    void insertRklVals(const result& other, const values& v);
    void insertRklVals(const resKeyList& keys, const values& v);
    bool checkKeyExists(const key& k) const;
    // True when the greatest key not above k has k's element and node ids.
    bool checkKeyEnExists(const key& k) const;
    // Ids absent from the map stay as they are; when several entries meet on
    // one key, an entry that was not renumbered wins, then the renumbered one
    // of the smallest old key. Sub-layer ids are written back as 8 bits.
    void renumberLayers(const std::map<int, int>& renum);
    void renumberSubLayers(const std::map<int, int>& renum);
    // Relabels the coordinate system of every record; no value is transformed.
    void setRefCoordSys(int cid);
    void setRefCoordSys(const std::string& cidName);

    // Serialized byte block.
    int getBlobSize() const;
    void fillBlob(std::vector<unsigned char>& block) const;
    // On failure the result is left as it was.
    void initFromBlob(const std::vector<unsigned char>& block);

private:
    void swapContent(result& other) noexcept;
    void resetGeneralData() noexcept;

    std::string name;
    int tensorOrder;
    int format;
    int intIds[2];
    float realIds[2];
    dataMap data;
};

} // namespace dravik

#include "COMMON/result/key.hpp"
#include "COMMON/result/values.hpp"

#endif
