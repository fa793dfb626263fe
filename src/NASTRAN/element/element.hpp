#ifndef DRAVIK_NASTRAN_ELEMENT_ELEMENT_HPP
#define DRAVIK_NASTRAN_ELEMENT_ELEMENT_HPP

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "COMMON/element/element.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace algebra {
class vector3;
} // namespace algebra
namespace nastran {

class dataBase;
class opfManip;

// An element of a Nastran model: its kind code and a private copy of the
// 32-bit words of its entry in the OP2 GEOM2 record of its kind, in the
// record's order (integers as they are, reals as the bit patterns of floats).
// The words are the same whether the element was read from a bulk data card
// or from an OP2 record: the card reader moves the fields into the record
// positions and computes the flag words the card does not carry, the card
// writer does the reverse. Every Nastran model entity family (coordinate
// systems, properties, materials, MPCs) is stored the same way: a kind code
// (the second header word of its OP2 record) and the words of one entry.
//
// Word layouts, by kind (I integer, R real, positions from 0):
//   scalar pair   CDAMP1/2, CELAS1/2, CMASS1/2: EID, PID (or R value B/K/M),
//                 G1, G2, C1, C2 [, GE R, S R for CELAS2];
//   scalar point  CDAMP3/4, CELAS3/4, CMASS3/4: EID, PID (or R value), S1, S2;
//   rod           CROD, CTUBE, CVISC, CDAMP5: EID, PID, G1, G2; CONROD: EID,
//                 G1, G2, MID, A, J, C, NSM (R); PLOTEL: EID, G1, G2;
//                 CBUSH1D: EID, PID, GA, GB, CID (-1 when blank), 3 words;
//   solid, panel  CSHEAR, CTETRA, CPENTA, CHEXA, CQUAD: EID, PID, G1...;
//   CQUAD8        EID, PID, G1-G8, T1-T4 R, THETA R or MCID I, ZOFFS R, TFLAG;
//   CTRIA6        EID, PID, G1-G6, THETA/MCID, ZOFFS R, T1-T3 R, TFLAG;
//   shells        CQUAD4/CQUADR (CTRIA3/CTRIAR): EID, PID, G1-G4 (G1-G3),
//                 THETA R or MCID I, ZOFFS R, [unused], 8: 1 MCID / 2 THETA,
//                 9: TFLAG, 10-13 (10-12): T1... R, -1.0 when not given;
//   CONM2         EID, G, CID, M, X1-X3, I11, I21, I22, I31, I32, I33 (R);
//   CGAP, CBAR, CBUSH, CBEND: EID, PID, GA, GB, X1-X3 R or G0, 7: flag,
//                 then CGAP CID; CBAR PA, PB, W1A-W3B R; CBUSH CID, S R,
//                 OCID, S1-S3 R; CBEND (3 words) GEOM;
//   CBEAM         EID, PID, GA, GB, SA, SB, X1-X3 R or G0, 9: flag, PA, PB,
//                 W1A-W3B R;
//   SPOINT        ID;
//   CFAST(P)      EID, PID, TYPE (1 PROP, 2 ELEM), IDA, IDB, GS, GA, GB,
//                 XS-ZS R.
// Orientation flags: CBAR, CBEAM 0 vector in basic, 1 vector in GA's
// displacement system, 2 node G0, in bits 0 to 2, and above them the
// systems of the end offsets (offsetSystem); CGAP 1 vector, 2 G0; CBUSH 0
// vector, 2 G0, -1 given by CID; CBEND 1 vector, 2 G0, 0 none.
class element : public common::element {
public:
    // The kinds of Nastran elements, their card names and codes.
    class elemType;

    element();
    // An element of a kind code (at most 65535 words), the words copied.
    element(int id, int typeId, const int* words, unsigned int nbrWords);
    element(const element& in);
    element(element&& in) noexcept;
    ~element() override;
    element& operator=(const element& in);
    element& operator=(element&& in) noexcept;
    void clear();

    // Replaces the words by n words (at most 65535) of undefined value
    // (kept when n equals the present count); the caller writes every word.
    void setNbrWords(unsigned int n);
    unsigned int getNbrWords() const { return nbrWords; }
    // Null when there is no word.
    const int* getWords() const { return wordData(); }
    // Words per element of a kind code; -1 for a code without layout.
    static int getNbrWordsFromTypeId(int typeId);
    // The most words of a kind (CFASTP).
    static constexpr int maxNbrWords = 82;

    std::string getTypeName() const override;
    int getType() const override { return type; }
    void checkTypeExists() const override;
    int getDim() const override;

    // Node lists. Arrays from getNodes and getCornerNodes lie either in the
    // element's words or in one scratch list per operation and thread, valid
    // until the next call of that operation on any element by the thread.
    int getNbrNodes() const override;
    const int* getNodes() const override;
    int getNbrCornerNodes() const override;
    const int* getCornerNodes() const override;
    int getNode(int index) const override;
    // The count of getNbrNodes and, when it is not 0, the list of getNodes
    // in list, at once: the list lies in the words, or in scratch (which the
    // caller keeps from element to element) for the kinds whose nodes must
    // be put together. For the walks over every element of a model.
    int getNodeList(const int*& list, std::vector<int>& scratch) const;
    bool isNastranElement() const;

    int getGeneralTopology() const override;
    // The property id, or -1 for kinds that reference none.
    int getPropertyId() const;
    // The property id when that property of db (which must be a Nastran
    // database) is a composite one (PCOMP, PCOMPG), else -1.
    int getLaminateId(const common::dataBase& db) const override;

    // Orientation data.
    // 0 none, 1 vector, 2 node G0, 3 coordinate system.
    int get1DDirectType() const;
    // The system in which an end offset of a CBAR or CBEAM is given (the
    // letters of the card's OFFT field after the first): the displacement
    // system of the end's grid point (G), basic (B), or the element's offset
    // system (O): x from GA to GB, y in the plane of x and the orientation
    // vector. Held in the orientation flag word, end A in bits 3 and 4, end
    // B in bits 5 and 6; the OP2 records give offsets in the displacement
    // systems.
    enum offsetSystem { offsetInDisplacement = 0, offsetInBasic = 1, offsetInElement = 2 };
    // The orientation form of a bar's or beam's flag word (0 to 2, -1 and
    // below as they are) and the system of the offset of its end 0 (A) or 1
    // (B); the word of both.
    static int orientationForm(int flag) { return flag < 0 ? flag : flag & 7; }
    static offsetSystem offsetSystemOf(int flag, int end) {
        return flag < 0 ? offsetInDisplacement
                        : static_cast<offsetSystem>((flag >> (3 + 2 * end)) & 3);
    }
    static int orientationWord(int form, offsetSystem a, offsetSystem b) {
        return form | (a << 3) | (b << 5);
    }
    void get1DVectDirect(algebra::vector3& v) const;
    int get1DNodeDirect() const override;
    // The THETA/MCID word of a shell kind as stored, or -1.
    int get2DpresumedMCID() const;
    // 1 when the word is a coordinate system id (-1, or 1 to 4999999), 2
    // when it is an angle; value receives the integer as a float.
    static int get2DMatDirectType(int word, float& value);

    // The orthonormal right-handed frame x, y, z lying symmetrically about
    // r, s, t (r.y = s.x and so on); about r, s, -t when r, s, t are
    // left-handed (a solid numbered the other way round). Directions in one
    // plane and a frame that does not settle within 100 passes are errors.
    static void rst2elemVects(const algebra::vector3& r, const algebra::vector3& s,
                              const algebra::vector3& t, algebra::vector3& x,
                              algebra::vector3& y, algebra::vector3& z);

    // The local system ("elemCS", id -1) of the element, in the holder
    // (made to hold a Nastran system). False for kinds without one (the
    // holder then holds the basic system with id -9999).
    bool fillLocalCoordSys(const common::dataBase& db, std::unique_ptr<common::coordSys>& cs,
                           int posNodeId) const override;
    // The node-numbering system ("elemIJK", id -5) of shells and solids;
    // other kinds answer their local system.
    bool fillIjkCoordSys(const common::dataBase& db,
                         std::unique_ptr<common::coordSys>& cs) const override;

    // The material system ("matCS", id -3) of shells: the ijk x axis turned
    // by THETA, or the first axis of system MCID, projected on the element
    // plane at the local origin; of solids, the system their PSOLID names
    // (false, the holder then holding the basic system with id -9999, for a
    // solid of another property or of none the model holds); other kinds
    // answer their local system.
    bool fillMaterialCoordSys(const common::dataBase& db, const algebra::vector3& coords,
                              std::unique_ptr<common::coordSys>& cs,
                              int posNodeId) const override;
    // The laminate system: the material system at the element centre.
    bool fillLaminateCoordSys(const common::dataBase& db, const algebra::vector3& coords,
                              std::unique_ptr<common::coordSys>& cs,
                              int posNodeId) const override;
    // The ply system: the material system of a shell whose property is no
    // composite one.
    bool fillPlyCoordSys(const common::dataBase& db, const algebra::vector3& coords, int layerId,
                         std::unique_ptr<common::coordSys>& cs, int posNodeId) const override;
    // The projected system ("projCS", id -1000) of shells: z the element
    // normal, x the part of the direction dirComps (components along the
    // local axes of refCs) in the element plane. Line and solid kinds answer
    // their local system; other kinds false.
    bool fillProjectedCoordSys(const common::dataBase& db, int posNodeId,
                               const common::coordSys& refCs, const algebra::vector3& dirComps,
                               std::unique_ptr<common::coordSys>& cs) const override;
    // -4 ("plyCS") for a ply system asked for a layer above 0, else -6.
    int possiblyLayeredCsId(int csId, int layerId) const override;

    void fillNormalVectorWrt0(const common::dataBase& db, int posNodeId,
                              algebra::vector3& normal) const override;
    void fill2DTangentLocalVectorsWrt0(const common::dataBase& db, int posNodeId,
                                       algebra::vector3& tangent1, algebra::vector3& tangent2,
                                       algebra::vector3& normal) const override;

    void fillGmshTags(std::vector<int>& tags, const common::dataBase* db) const override;
    // The bulk data card in left-aligned small fields, or a dump of the
    // words for a kind without card.
    void write(std::ostream& os) const override;

    // Readers: one bulk data card (several elements for SPOINT), or one OP2
    // GEOM2 record of any number of entries of one kind. Each element is
    // stored in the database's element map under its id, replacing any
    // former one.
    static void scanBdfCard(dataBase& db, const scanBdf::card& card);
    // The defaults that a deck's BAROR and BEAMOR cards give the blank
    // fields of its CBAR and CBEAM cards (the property, the orientation
    // vector or G0, OFFT), wherever they stand in the bulk data: the reader
    // notes which fields each bar or beam left blank, and the defaults are
    // given once the deck is read, as GRDSET gives its own to the grid
    // points. A later card of a kind replaces the defaults of the former.
    struct orientationDefaults {
        struct card {
            bool given = false;
            int pid = 0;         // 0 when blank
            int form = -1;       // 2 G0, 0 or 1 a vector, -1 blank fields
            int words[3] = {0, 0, 0};
            bool offtGiven = false;
            int offt = 0;        // the flag word of the OFFT field
            int vectorForm = 1;  // the form it gives a vector
        };
        card bar, beam;
        // The bars and beams read, and the fields each left blank.
        struct blanks {
            int id;
            int kind;
            unsigned fields;
        };
        std::vector<blanks> read;
    };
    // The same for a card whose kind code (from its name) the caller knows;
    // with defaults, a CBAR or CBEAM notes there which fields it left blank.
    static void scanBdfCard(dataBase& db, const scanBdf::card& card, int kind,
                            orientationDefaults* defaults = nullptr);
    // Reads a BAROR or BEAMOR card (_ PID _ _ X1/G0 X2 X3 OFFT) into
    // defaults; a field of the wrong type is refused before they change.
    static void scanOrientationCard(const scanBdf::card& c, orientationDefaults& defaults);
    // Gives the bars and beams noted in defaults the defaults of their
    // blank fields.
    static void applyOrientationDefaults(dataBase& db, orientationDefaults& defaults);
    // The OP2 record, read in the entry layout of its kind that its entries
    // fill, chosen by the version the file names where several fill it (the
    // 16-word CQUAD8 entries of some versions among them); a record that
    // fits none is skipped with one line. The file's PARAM POST value
    // postParam does not tell the layout.
    static void scanOp2Record(dataBase& db, std::string tableName, int recordLength,
                              std::vector<int>& record, int postParam,
                              const op2Entries::fileVersion& version = op2Entries::fileVersion());
    static op2Entries::recordForms op2RecordForms(const int* w, unsigned len);

    friend opfManip& operator<<(opfManip& opf, const element& in);

private:
    // Up to this many words are held in the element itself (in the place of
    // the pointer to the words of a longer kind): the shells, the rods,
    // bars, springs and most other kinds need no allocation of their own,
    // and an element of the millions of a model takes 72 bytes.
    static constexpr unsigned int nbrLocalWords = 14;
    bool wordsOnHeap() const { return nbrWords > nbrLocalWords; }
    const int* wordData() const {
        return nbrWords == 0 ? nullptr : wordsOnHeap() ? wordBuf.heap : wordBuf.local;
    }
    int* wordData() { return nbrWords == 0 ? nullptr : wordsOnHeap() ? wordBuf.heap : wordBuf.local; }
    void freeWords();
    // The node list of getNodes (or of getCornerNodes when corners): in the
    // words, or put together in scratch. Failures name the function.
    const int* nodeList(bool corners, const char* function, std::vector<int>& scratch) const;
    // Takes the words of in, whose own are left empty.
    void takeWords(element& in) noexcept;

    // The kind codes are below 250 and the kinds have at most 82 words.
    short type;
    unsigned short nbrWords;
    union wordStore {
        int local[nbrLocalWords];
        int* heap;
    } wordBuf;
};

// The element as its bulk data card, with the width and alignment of opf.
opfManip& operator<<(opfManip& opf, const element& in);

} // namespace nastran
} // namespace dravik

#include "NASTRAN/element/elemType.hpp"

#endif
