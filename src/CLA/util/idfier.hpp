#ifndef DRAVIK_CLA_UTIL_IDFIER_HPP
#define DRAVIK_CLA_UTIL_IDFIER_HPP

#include <climits>
#include <iosfwd>
#include <string>

namespace dravik {
namespace cla {

// Identifier of the laminate entities (materials, laminates, loads, plies, the
// laminate database): an integer, a text, both or neither.
//
// The integer counts as unset at INT_MIN and the text at the empty text; an
// identifier with neither is nil. Nothing else is checked: any integer and any
// bytes are stored as given. Every setter replaces both parts, so a setter
// given only one part resets the other.
//
// The ordering (integer first, signed; then the text byte by byte as unsigned
// bytes, a prefix first) is the key order of every map of the laminate module
// and therefore the order of the entities in the neutral file.
class idfier {
public:
    // The parts are read directly by the users of the class.
    int intId;
    std::string strId;

    idfier();
    idfier(int IntId);
    idfier(const std::string& StrId);
    idfier(int IntId, const std::string& StrId);
    idfier(const idfier& id);
    idfier(idfier&& id) noexcept = default;
    ~idfier() = default;

    void setData(int IntId);
    void setData(const std::string& StrId);
    void setData(int IntId, const std::string& StrId);
    void setData(const idfier& id);

    const idfier& operator=(int IntId);
    idfier& operator=(const std::string& StrId);
    idfier& operator=(const idfier& id);
    idfier& operator=(idfier&& id) noexcept = default;

    bool isNil() const;

    // No allocation and no handler: these run at every step of every map search.
    bool operator==(const idfier& id) const {
        return intId == id.intId && strId.compare(id.strId) == 0;
    }
    bool operator<(const idfier& id) const {
        if (intId != id.intId) return intId < id.intId;
        // char_traits<char> compares bytes as unsigned values, a prefix first.
        return strId.compare(id.strId) < 0;
    }

    // Message form: "idfier(" integer "," text ")" and an end of line, both
    // parts written raw whatever the state.
    void write(std::ostream& os) const;

    // Plain text form: "[]" for nil, the text alone, the integer alone, or
    // "[" integer "," text "]" when both are set.
    static void idfierToString(const idfier& id, std::string& str);
    // Reads the plain text form; the identifier is left as it was on error.
    // A text that is a whole integer as the writer gives one (an optional
    // minus sign and digits) is the integer; any other text ("12abc",
    // " 5") is the text. Between "[" and "," only such an integer is read.
    static void stringToIdfier(const std::string& str, idfier& id);
};

std::ostream& operator<<(std::ostream& os, const idfier& id);

} // namespace cla
} // namespace dravik

#endif
