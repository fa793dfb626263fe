/*
 * Builds the dictionary of the file and answers lookups in it. The chain that starts at the block
 * named in dbGlobalInfo is cut into entries of 24 words, and each entry gets a key made of its
 * name and its rank among the entries of that name. The key leads to an offset in dictWords, from
 * which the lookups copy or print the entry, so the words, positions and counts must always come
 * from the same read. A separate set of names starts complete and shrinks as names are removed,
 * which leaves the unused ones to be listed.
 */
#include "NASTRAN/xdb/xdb.hpp"

#include <iostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "NASTRAN/xdb/records.hpp"

namespace dravik {
namespace nastran {

namespace {
// Length of an entry in words; the first two hold the name, as eight characters.
const int dictEntrySize = 24;
} // namespace

// The size test has to come first, because operator[] checks no bounds.
int xdb::getDictFirstBlock() const {
    try {
        if (dbGlobalInfo.size() <= 8)
            DRAVIK_RAISE("xdb::getDictFirstBlock", "insufficient size for dbGlobalInfo");
        return dbGlobalInfo[xdbRecord::globalInfo::dictionaryBlock];
    }
    DRAVIK_TRACE("xdb::getDictFirstBlock")
}

void xdb::fillDictionnary() {
    try {
        const int firstBlock = getDictFirstBlock();
        // Everything is built aside and taken over only once the whole chain
        // has been read: a failure leaves the dictionary of the file read
        // before whole, never its keys pointing into new words.
        std::vector<int> words;
        readBlockSet(firstBlock, dictEntrySize, words);
        std::set<std::string> names;
        std::map<dictEntryKey, int> positions;
        std::map<std::string, int> counts;
        // The division drops an incomplete last entry: 125 words make 5 entries.
        const int nbrEntries = static_cast<int>(words.size() / dictEntrySize);
        std::string name;
        dictEntryKey dek;
        for (int e = 0; e < nbrEntries; ++e) {
            convertWordsToString(words, dictEntrySize * e, 2, name);
            dek.setName(name);
            names.insert(name);
            // The reference starts at 0 for a new name and is raised only after the key has taken
            // it, so ranks run from 0. If entries 0, 3 and 5 are all named GPFP, their keys have
            // indices 0, 1 and 2 and lead to word offsets 0, 72 and 120. The loops that rebuild
            // keys from a count rely on this numbering without gaps.
            int& count = counts[name];
            dek.setIndex(count);
            ++count;
            positions.emplace(dek, dictEntrySize * e);
        }
        dictWords.swap(words);
        clearDictKeyNames();
        dictKeyNames.swap(names);
        dictEntryPositions.swap(positions);
        dictNbrEntries.swap(counts);
    }
    DRAVIK_TRACE("xdb::fillDictionnary")
}

// Replaces the content of entry with a copy of the 24 words, so callers may index up to word 23
// after success and may change the copy freely. An unknown key is an error, not an empty result;
// getNbrDictEntriesOfName tells beforehand whether a name exists.
void xdb::fillDictEntry(const dictEntryKey& dek, std::vector<int>& entry) const {
    try {
        auto it = dictEntryPositions.find(dek);
        if (it == dictEntryPositions.end()) {
            dravik::out() << "The invalid entry is ";
            dek.write(dravik::out());
            DRAVIK_RAISE("xdb::fillDictEntry", "invalid entry");
        }
        const std::size_t first = static_cast<std::size_t>(it->second);
        if (first + dictEntrySize > dictWords.size())
            throw std::out_of_range("dictionary entry beyond the dictionary words");
        entry.assign(dictWords.begin() + first, dictWords.begin() + first + dictEntrySize);
    }
    DRAVIK_TRACE("xdb::fillDictEntry")
}

void xdb::fillDictEntry(const dictEntryKey& dek, std::ostream& os) const {
    try {
        auto it = dictEntryPositions.find(dek);
        if (it == dictEntryPositions.end()) {
            os << "The invalid entry is ";
            dek.write(os);
            DRAVIK_RAISE("xdb::fillDictEntry", "invalid entry");
        }
        const std::size_t p = static_cast<std::size_t>(it->second);
        os << std::endl << "\"" << dek.getName() << "\" : " << std::endl;
        // Starts at word 2, since words 0 and 1 are the name printed above. The rows take words 2
        // to 11, 12 to 17 and 18 to 23.
        for (std::size_t i = 2; i < 12; ++i) os << inField(6, dictWords.at(p + i));
        os << std::endl;
        for (std::size_t i = 12; i < 18; ++i) os << inField(10, dictWords.at(p + i));
        os << std::endl;
        for (std::size_t i = 18; i < 24; ++i) os << inField(10, dictWords.at(p + i));
        os << std::endl;
    }
    DRAVIK_TRACE("xdb::fillDictEntry")
}

void xdb::printDictKeyNames(std::ostream& os) const {
    try {
        os << "List of unused dictionnary key names:" << std::endl;
        int counter = 0;
        for (const std::string& name : dictKeyNames) {
            os << inField(12, "\"" + name + "\"");
            if (++counter % 6 == 0) os << std::endl;
        }
        // Ends a row that is not full: 14 names give two rows of six and one of two, while 12
        // names need no extra line end.
        if (counter % 6 != 0) os << std::endl;
    }
    DRAVIK_TRACE("xdb::printDictKeyNames")
}

// Entries are listed by name and then by rank, not in the order in which they stand in the file.
void xdb::printDictionnary(std::ostream& os) const {
    try {
        dictEntryKey dek;
        for (const auto& nc : dictNbrEntries) {
            for (int i = 0; i < nc.second; ++i) {
                dek.init(nc.first, i);
                fillDictEntry(dek, os);
            }
        }
    }
    DRAVIK_TRACE("xdb::printDictionnary")
}

// Rebuilds the keys from the count alone, in file order of the entries, without touching the
// entries themselves. An unknown name gives an empty list.
void xdb::getDictEntryKeysOfName(const std::string& name, std::vector<dictEntryKey>& keys) const {
    try {
        dictEntryKey dek;
        dek.setName(name);
        const int count = getNbrDictEntriesOfName(name);
        keys.clear();
        keys.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            dek.setIndex(i);
            keys.push_back(dek);
        }
    }
    DRAVIK_TRACE("xdb::getDictEntryKeysOfName")
}

int xdb::getNbrDictEntriesOfName(const std::string& name) const {
    auto it = dictNbrEntries.find(name);
    return it == dictNbrEntries.end() ? 0 : it->second;
}

void xdb::clearDictKeyNames() {
    try {
        dictKeyNames.clear();
    }
    DRAVIK_TRACE("xdb::clearDictKeyNames")
}

void xdb::addToDictKeyNames(const std::string& name) {
    try {
        dictKeyNames.insert(name);
    }
    DRAVIK_TRACE("xdb::addToDictKeyNames")
}

// Only the set of unused names changes: entries of this name can still be counted and looked up.
// Removing a name that is not in the set does nothing.
void xdb::removeFromDictKeyNames(const std::string& name) {
    try {
        dictKeyNames.erase(name);
    }
    DRAVIK_TRACE("xdb::removeFromDictKeyNames")
}

// Empties readKeyNames only; the unused names and the dictionary itself stay as they are.
void xdb::initReadKeyNames() {
    try {
        readKeyNames.clear();
    }
    DRAVIK_TRACE("xdb::initReadKeyNames")
}

} // namespace nastran
} // namespace dravik
