#ifndef DRAVIK_COMMON_MPC_MPC_HPP
#define DRAVIK_COMMON_MPC_MPC_HPP

#include <iosfwd>
#include <map>
#include <vector>

namespace dravik {
namespace common {

// The MPC or rigid element of every solver model. The base holds only the
// id (-1 when unset); a plain object of this class is a generic MPC.
class mpc {
public:
    mpc() : id(-1) {}
    mpc(const mpc& other) : id(other.id) {}
    virtual ~mpc() = default;
    // Copies the id and nothing else.
    mpc& operator=(const mpc& other) {
        id = other.id;
        return *this;
    }

    // Empties nodeIds and returns 0. The solver MPC classes answer with
    // non-virtual versions of their own, taking a table of their own class.
    virtual int fillNodes(std::vector<int>& nodeIds, const std::multimap<int, mpc>& mpcs) const;
    virtual void write(std::ostream& os) const;

    int getId() const { return id; }
    void clear() { id = -1; }

    // MPCs compare by id alone.
    bool operator==(const mpc& other) const { return id == other.id; }
    bool operator!=(const mpc& other) const { return id != other.id; }
    bool operator<(const mpc& other) const { return id < other.id; }
    bool operator<=(const mpc& other) const { return id <= other.id; }
    bool operator>(const mpc& other) const { return id > other.id; }
    bool operator>=(const mpc& other) const { return id >= other.id; }

protected:
    int id;
};

} // namespace common
} // namespace dravik

#endif
