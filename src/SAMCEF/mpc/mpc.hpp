#ifndef DRAVIK_SAMCEF_MPC_MPC_HPP
#define DRAVIK_SAMCEF_MPC_MPC_HPP

#include <cstdint>
#include <map>
#include <vector>

#include "COMMON/mpc/mpc.hpp"
#include "SAMCEF/scanDat/value.hpp"

namespace dravik {
namespace samcef {

class dataBase;

// A rigid body element of the ".RBE" command. Its words: 0 the entity id,
// 1 the number n of node ids, 2 to n+1 the node ids in deck order.
class mpc : public common::mpc {
public:
    typedef std::map<int, std::vector<scanDat::value>> instructionMap;

    mpc();
    // A copy carries the id and the words; the set-aside tokens stay behind.
    mpc(const mpc& in);
    mpc& operator=(const mpc& in);
    ~mpc() override;

    void clear();
    unsigned getNbrWords() const { return nbrWords; }
    const std::int32_t* getWords() const { return words; }
    // Another count gives new words, all 0; the same count keeps them.
    void setNbrWords(unsigned nbr);

    using common::mpc::fillNodes;
    // The distinct node ids in ascending order; mpcs is not consulted.
    int fillNodes(std::vector<int>& nodes, const std::multimap<int, mpc>& mpcs) const;
    void write(std::ostream& os) const override;

    static void scanSamcef(dataBase& db, const instructionMap& rbe);

private:
    unsigned nbrWords;
    std::int32_t* words;
    std::vector<scanDat::value> values;
};

} // namespace samcef
} // namespace dravik

#endif
