#ifndef DRAVIK_COMMON_UTIL_LCINFO_HPP
#define DRAVIK_COMMON_UTIL_LCINFO_HPP

#include <iosfwd>
#include <string>

namespace dravik {

// Descriptor of one load case of an attached result file: three texts, two
// integer and two real identifiers, whose meaning is left to the attachment
// that fills them. Ordered field by field in declaration order. The default
// state (empty texts, -1, -1, -1.0, -1.0) is the unset descriptor.
class lcInfo {
public:
    lcInfo();
    lcInfo(const std::string& strId1, const std::string& strId2, const std::string& strId3,
           int intId1, int intId2, float realId1, float realId2);
    lcInfo(const lcInfo& other);
    lcInfo& operator=(const lcInfo& other);
    ~lcInfo() = default;

    void clear();

    const std::string& getStrId1() const { return strId1; }
    const std::string& getStrId2() const { return strId2; }
    const std::string& getStrId3() const { return strId3; }
    int getIntId1() const { return intId1; }
    int getIntId2() const { return intId2; }
    float getRealId1() const { return realId1; }
    float getRealId2() const { return realId2; }

    void setStrId1(const std::string& s);
    void setStrId2(const std::string& s);
    void setStrId3(const std::string& s);
    void setIntId1(int i) { intId1 = i; }
    void setIntId2(int i) { intId2 = i; }
    void setRealId1(float r) { realId1 = r; }
    void setRealId2(float r) { realId2 = r; }

    // Lexicographic over the seven fields in declaration order: texts byte by
    // byte as unsigned values (a prefix first), integers as signed values,
    // reals exactly. A real that is not a number decides the comparison as
    // false in both directions.
    bool operator<(const lcInfo& other) const;

    // One line "   lcInfo(s1,s2,s3,i1,i2,r1,r2)" with the stream's current
    // formats (reals widened to double), then a flush.
    void write(std::ostream& os) const;

private:
    std::string strId1;
    std::string strId2;
    std::string strId3;
    int intId1;
    int intId2;
    float realId1;
    float realId2;
};

} // namespace dravik

#endif
