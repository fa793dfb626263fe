// libFuzzer target: DES/FAC pairs attached to a Samcef database, queried and
// extracted on demand. The input is a control byte, the length of the DES
// part (four bytes), the DES file and the FAC file.
//
// A pair that the database refuses must leave it as it was: without an
// attachment when none was there, and with the content of the earlier pair
// when the same name is attached again from files cut short (the control
// byte says where). Every query is compared before and after.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "COMMON/group/group.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/lcInfo.hpp"
#include "fuzzSupport.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace {

using dravik::samcef::dataBase;
typedef std::map<dravik::common::dataBase::key, dravik::result*> resultMap;

template <class Set>
void list(std::ostringstream& os, const char* label, const Set& s) {
    os << label << ":";
    for (const auto& x : s) os << " [" << x << "]";
    os << "\n";
}

// Every answer of the queries on the attachment, as text.
std::string contentOf(const dataBase& db, const std::string& name) {
    std::ostringstream os;
    os << db.getNbrAttachments() << " " << db.checkAttachmentExists(name) << " "
       << db.getAttachmentNbrLoadCases(name) << " " << db.getAttachmentNbrSubCases(name) << " "
       << db.getAttachmentNbrResults(name) << " " << db.getAttachmentNbrLayers(name) << " "
       << db.getAttachmentNbrSubLayers(name) << "\n";
    std::set<std::string> texts;
    std::set<int> ids;
    db.getAttachmentLcNames(name, texts);
    list(os, "lc", texts);
    const std::set<std::string> lcNames = texts;
    db.getAttachmentScNames(name, texts);
    list(os, "sc", texts);
    db.getAttachmentResNames(name, texts);
    list(os, "res", texts);
    db.getAttachmentResIds(name, ids);
    list(os, "resIds", ids);
    db.getAttachmentLayerIds(name, ids);
    list(os, "layers", ids);
    db.getAttachmentSubLayerIds(name, ids);
    list(os, "subLayers", ids);
    for (const std::string& lc : lcNames) {
        db.getAttachmentScNames(name, lc, texts);
        list(os, lc.c_str(), texts);
        try {
            db.getAttachmentResNames(name, lc, texts);
            list(os, lc.c_str(), texts);
        } catch (const dravik::err& e) {
            os << lc << ": " << e.getMessage() << "\n";
        }
    }
    std::vector<dravik::lcInfo> infos;
    db.getAttachmentLcInfos(name, infos);
    for (const auto& i : infos) os << i.getStrId1() << "|" << i.getStrId2() << "|" << i.getIntId1() << "\n";
    return os.str();
}

// Every load case read on demand, whole and at each location, and on a group.
void extract(const dataBase& db, const std::string& name) {
    std::set<std::string> lcNames, scNames, resNames;
    db.getAttachmentLcNames(name, lcNames);
    db.getAttachmentScNames(name, scNames);
    db.getAttachmentResNames(name, resNames);
    dravik::group grp;
    for (int id = 0; id < 200; ++id) {
        grp.addNodeEntity(id);
        grp.addElementEntity(id);
    }
    for (const std::string& lc : lcNames) {
        for (const char* location : {"", "Elements", "ElemCenters", "ElemCorners", "Nodes", "NodesOnly", "ElemNodes"}) {
            resultMap results;
            try {
                db.getAttachmentResults(name, lc, scNames, resNames, {}, {}, location, results);
            } catch (const dravik::err&) {
            }
            dravik::common::dataBase::cleanMapKeyResults(results);
        }
        resultMap results;
        try {
            db.getAttachmentResults(name, lc, scNames, resNames, "ElemNodes", grp, {}, {}, results);
        } catch (const dravik::err&) {
        }
        dravik::common::dataBase::cleanMapKeyResults(results);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzSupport::quiet();
    static const std::string facPath = fuzzSupport::makeScratch("desfacattach") + ".fac";
    static const std::string desPath = fuzzSupport::makeScratch("desfacattach") + ".des";
    if (size < 5) return 0;
    const unsigned cut = data[0];
    std::uint32_t desSize;
    std::memcpy(&desSize, data + 1, 4);
    const std::size_t rest = size - 5;
    if (desSize > rest) desSize = static_cast<std::uint32_t>(rest);
    const std::uint8_t* des = data + 5;
    const std::uint8_t* facBytes = des + desSize;
    const std::size_t facSize = rest - desSize;

    dataBase db;
    fuzzSupport::writeFile(desPath, des, desSize);
    fuzzSupport::writeFile(facPath, facBytes, facSize);
    const std::string empty = contentOf(db, facPath);
    try {
        db.attachDesFac(desPath, facPath, {}, {});
    } catch (const dravik::err&) {
        if (contentOf(db, facPath) != empty) std::abort();
        return 0;
    }
    const std::string attached = contentOf(db, facPath);
    extract(db, facPath);
    if (contentOf(db, facPath) != attached) std::abort();

    // The same name again, from the files cut short: refused, it keeps the
    // earlier content.
    const std::size_t keepDes = desSize * cut / 256;
    const std::size_t keepFac = facSize * (255 - cut) / 256;
    fuzzSupport::writeFile(desPath, des, cut < 128 ? keepDes : desSize);
    fuzzSupport::writeFile(facPath, facBytes, cut < 128 ? facSize : keepFac);
    try {
        db.attachDesFac(desPath, facPath, {}, {});
        extract(db, facPath);
    } catch (const dravik::err&) {
        if (contentOf(db, facPath) != attached) std::abort();
    }
    db.deleteAttachment(facPath);
    if (db.getNbrAttachments() != 0) std::abort();
    return 0;
}
