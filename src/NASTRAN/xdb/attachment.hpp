#ifndef DRAVIK_NASTRAN_XDB_ATTACHMENT_HPP
#define DRAVIK_NASTRAN_XDB_ATTACHMENT_HPP

#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/lcInfo.hpp"
#include "NASTRAN/xdb/xdb.hpp"

namespace dravik {

class group;
class resKeyList;
class result;

namespace nastran {

class dataBase;

// One XDB file attached to a Nastran database: the reader that keeps the
// file open and, built when the file is attached, the result tables of the
// file (the reader's items) with three name indexes. Queries answer from these alone;
// extractions read the records of the tables that they need, on demand,
// through table cursors.
class xdbAttachment {
public:
    typedef std::map<common::dataBase::key, result*> resultMap;

    xdbAttachment() = default;

    // Clears everything read before (the reader's caches and the shared
    // block cache included), opens the file and builds the items. On a
    // failure the attachment keeps what was done before it.
    void attachToDbAndOpen(dataBase& db, const std::string& xdbName, int swap);
    void addItem(const xdb::item& it) { reader.addItem(it); }

    // ---- queries
    const std::string& getXdbFileName() const { return reader.getFileName(); }
    int getNbrItems() const { return reader.getNbrItems(); }
    const xdb::item& getItem(int pos) const { return reader.getItem(pos); }
    int getNbrLoadCases() const { return static_cast<int>(reader.lcItems.size()); }
    void getLcNames(std::set<std::string>& names) const;
    int getNbrResults() const { return static_cast<int>(reader.resItems.size()); }
    void getResNames(std::set<std::string>& resNames) const;
    void getResIds(std::set<int>& resIds) const;
    int getNbrResults(const std::string& lcName) const;
    void getResNames(const std::string& lcName, std::set<std::string>& resNames) const;
    void getResIds(const std::string& lcName, std::set<int>& resIds) const;
    void getScNames(std::set<std::string>& scNames) const;
    void getScNames(const std::string& lcName, std::set<std::string>& scNames) const;
    int getNbrSubCases() const;
    void getLcScNames(std::set<std::string>& lcNames, std::set<std::string>& scNames) const;
    void getLcScResNames(std::set<std::string>& lcNames, std::set<std::string>& scNames,
                         std::set<std::string>& resNames) const;
    void getLcInfos(std::vector<lcInfo>& infos) const;

    // ---- extraction of the results of one load case, into a map whose
    // results belong to the caller (also after a failure).
    void getAttachmentResults(const dataBase* db, const std::string& lcName,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames, const std::string& method,
                              const group* grp, const resKeyList* keyList, const result* keys,
                              const std::set<int>& iLayerList,
                              const std::set<char>& cSubLayerList, resultMap& results);
    // The same for every load case of the set, without entity, layer or
    // sub-layer selection. A load case of which no sub-case is selected
    // fails the call before any load case is read.
    void getAttachmentResults(const dataBase* db, const std::set<std::string>& lcNames,
                              const std::set<std::string>& scNames,
                              const std::set<std::string>& resNames, resultMap& results);

    // The sub-cases of the load case lcName (known) and those of them that
    // scNames selects; none selected fails in function.
    void selectedSubCases(const std::string& lcName, const std::set<std::string>& scNames,
                          std::set<std::string>& known, std::set<std::string>& selected,
                          const char* function) const;

    // Names of the tables handed to the decoders since the reader's list of
    // them was last emptied.
    const std::set<std::string>& getReadTableNames() const { return reader.getReadKeyNames(); }

    xdb& getReader() { return reader; }
    const xdb& getReader() const { return reader; }

private:
    // The reader holds the items of the file and their indexes.
    xdb reader;
    std::vector<lcInfo> lcInfos;
    // A failed attachment leaves a reader that extractions must not trust.
    bool attached = false;
};

// Replaces names with the keys of a map of names (in their order).
template <class Map>
void keyNames(const Map& named, std::set<std::string>& names) {
    names.clear();
    for (const auto& e : named) names.insert(names.end(), e.first);
}

// Lists the results of an extraction map (verbosity level 2).
void writeExtractedResults(const xdbAttachment::resultMap& results);

} // namespace nastran
} // namespace dravik

#endif
