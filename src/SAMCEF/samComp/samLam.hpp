#ifndef DRAVIK_SAMCEF_SAMCOMP_SAMLAM_HPP
#define DRAVIK_SAMCEF_SAMCOMP_SAMLAM_HPP

#include <map>
#include <vector>

#include "SAMCEF/scanDat/value.hpp"

namespace dravik {
namespace samcef {

class dataBase;

// A laminate of the ".LAM" command: its number and its ply numbers in deck
// order, repeats kept.
class samLam {
public:
    typedef std::map<int, std::vector<scanDat::value>> instructionMap;

    samLam() : id(0) {}
    samLam(const samLam& in);
    samLam& operator=(const samLam& in);
    ~samLam() { clear(); }

    void clear() {
        id = 0;
        plies.clear();
    }
    void clearPlies() { plies.clear(); }
    int getId() const { return id; }
    void setId(int newId) { id = newId; }
    int getNbrPlies() const { return static_cast<int>(plies.size()); }
    void addPli(int plyId);
    // position counts from 1; outside 1 to getNbrPlies it is an error.
    int getPlyId(int position) const;
    // The position, counted from 0, of the first entry of the ply.
    int getPlyIndex(int plyId) const;

    // Stores one laminate per ".LAM" entry: "LAM" with one value, "PLI" with
    // one or more.
    static void scanSamcef(dataBase& db, const instructionMap& lam);

private:
    int id;
    std::vector<int> plies;
};

} // namespace samcef
} // namespace dravik

#endif
