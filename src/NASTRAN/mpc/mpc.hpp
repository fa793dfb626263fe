#ifndef DRAVIK_NASTRAN_MPC_MPC_HPP
#define DRAVIK_NASTRAN_MPC_MPC_HPP

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "NASTRAN/util/kindDeclarations.hpp"
#include "COMMON/mpc/mpc.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace nastran {

// One Nastran MPC, MPC set combination or rigid element: the kind code and
// the 32-bit words of its GEOM4 record entry, word 0 being the id (SID or
// EID). Reals are float bits; negative words are list markers:
//   MPC    (49) SID (G C A)*
//   MPCADD (60) SID S1..Sn -1
//   RROD   (65) EID GA GB CMA CMB ALPHA
//   RBAR   (66) EID GA GB CNA CNB CMA CMB ALPHA
//   RBE1   (68) EID (GN CN)* -2 -2 (GM CM)* -1 -1 [ALPHA]
//   RBE2   (69) EID GN CM GM1..GMm -1 [ALPHA]
//   RBE3   (71) EID REFGRID REFC (WT C G* -1)* -2 (GM CM)* -3 [ALPHA]
// An RBE3 without UM list holds the -2 too, whatever form its file gives.
// Every scan of the words stops at the word count, whatever the markers.
class mpc : public common::mpc {
public:
    class mpcType;
    typedef std::multimap<int, mpc> mpcMap;
    typedef std::map<int, mpc> rbeMap;

    mpc();
    mpc(const mpc& in);
    mpc& operator=(const mpc& in);
    ~mpc() override;

    void clear();
    // Keeps the array (and its values) when n is the current count.
    void setNbrWords(unsigned int n);
    int getType() const { return type; }
    unsigned int getNbrWords() const { return nbrWords; }
    const int* getWords() const { return words; }

    // The grid points of the entity into nodeIds (ascending, each once; GA
    // then GB for RROD and RBAR), the sets of an MPCADD expanded through
    // mpcs. Returns their number. An MPCADD that reaches itself again is
    // refused.
    using common::mpc::fillNodes;
    int fillNodes(std::vector<int>& nodeIds, const mpcMap& mpcs) const;
    // Grid point joined to the others in the Gmsh output, -1 when none, and
    // the grid points it is joined to.
    int getGmshTopNode() const;
    void fillGmshBottomNodes(std::vector<int>& nodeIds) const;

    // MPC, MPCADD, RBE2 and RBE3 as their cards in small fields; the other
    // kinds as a dump of their words.
    void write(std::ostream& os) const override;

    // Reads an MPC or MPCADD card into mpcs (entries of a set accumulate) or
    // a rigid element card into rbes (the last card of an id wins). Faulty
    // MPC, RBE2 and RBE3 cards are skipped with a message.
    static void scanBdfCard(mpcMap& mpcs, rbeMap& rbes, const scanBdf::card& c);

    // Reads one GEOM4 record (three header words, then the entities) into
    // mpcs or rbes. Entities end at their terminators, looked for within
    // the record only; the forms of the solver versions (RROD of 5 or 6
    // words, RBAR of 7, 8 or 9, RBE2 and RBE3 followed by ALPHA and TREF or
    // not) are told from the record length, and by the version the file
    // names where several fit. A record that cannot be cut into whole
    // entities stores nothing and is skipped with one line, as are SPC
    // records and records of disabled or unknown kinds.
    static void scanOp2Record(mpcMap& mpcs, rbeMap& rbes, const std::string& blockName,
                              int nbrWords, const std::vector<int>& words,
                              const op2Entries::fileVersion& version = op2Entries::fileVersion());
    static op2Entries::recordForms op2RecordForms(const int* w, unsigned len);

private:
    void fillNodes(std::vector<int>& nodeIds, const mpcMap& mpcs, std::set<int>& path) const;
    // Grid points of the weight groups and the UM list of an RBE3.
    void scanRbe3(std::set<int>& out) const;

    int type;
    unsigned int nbrWords;
    int* words;
};

class opfManip;

// The entity as its card, in the writer's width and alignment. Every scan of
// the words stops at the word count.
opfManip& operator<<(opfManip& opf, const mpc& in);

class mpc::mpcType {
public:
    mpcType() = delete;

    // The kind codes by card name (mpcType::RBE2 is 69).
#define DRAVIK_NASTRAN_MPC_TYPE(NAME, CODE) static constexpr int NAME = CODE;
#include "NASTRAN/mpc/mpcTypeList.hpp"
#undef DRAVIK_NASTRAN_MPC_TYPE

    DRAVIK_NASTRAN_KIND_DECLARATIONS;
};

} // namespace nastran
} // namespace dravik

#endif
