#include "NASTRAN/xdb/xdb.hpp"

#include <iostream>

#include "COMMON/util/err.hpp"

namespace dravik {
namespace nastran {

namespace {
const int dictEntrySize = 24;
} // namespace

int xdb::getDictFirstBlock() const {
    try {
        if (dbGlobalInfo.size() <= 8)
            DRAVIK_RAISE("xdb::getDictFirstBlock", "insufficient size for dbGlobalInfo");
        return dbGlobalInfo[8];
    }
    DRAVIK_TRACE("xdb::getDictFirstBlock")
}

void xdb::fillDictionnary() {
    try {
        const int firstBlock = getDictFirstBlock();
        readBlockSet(firstBlock, dictEntrySize, dictWords);
        clearDictKeyNames();
        dictEntryPositions.clear();
        dictNbrEntries.clear();
        const int nbrEntries = static_cast<int>(dictWords.size() / dictEntrySize);
        std::string name;
        dictEntryKey key;
        for (int e = 0; e < nbrEntries; ++e) {
            convertWordsToString(dictWords, dictEntrySize * e, 2, name);
            key.setName(name);
            addToDictKeyNames(name);
            int& count = dictNbrEntries[name];
            key.setIndex(count);
            ++count;
            dictEntryPositions.emplace(key, dictEntrySize * e);
        }
    }
    DRAVIK_TRACE("xdb::fillDictionnary")
}

void xdb::fillDictEntry(const dictEntryKey& key, std::vector<int>& entry) const {
    try {
        auto it = dictEntryPositions.find(key);
        if (it == dictEntryPositions.end()) {
            std::cout << "The invalid entry is ";
            key.write(std::cout);
            DRAVIK_RAISE("xdb::fillDictEntry", "invalid entry");
        }
        const std::size_t first = static_cast<std::size_t>(it->second);
        if (first + dictEntrySize > dictWords.size())
            throw std::out_of_range("dictionary entry beyond the dictionary words");
        entry.assign(dictWords.begin() + first, dictWords.begin() + first + dictEntrySize);
    }
    DRAVIK_TRACE("xdb::fillDictEntry")
}

void xdb::getDictEntryKeysOfName(const std::string& name, std::vector<dictEntryKey>& keys) const {
    try {
        dictEntryKey key;
        key.setName(name);
        const int count = getNbrDictEntriesOfName(name);
        keys.clear();
        keys.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            key.setIndex(i);
            keys.push_back(key);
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

void xdb::removeFromDictKeyNames(const std::string& name) {
    try {
        dictKeyNames.erase(name);
    }
    DRAVIK_TRACE("xdb::removeFromDictKeyNames")
}

void xdb::initReadKeyNames() {
    try {
        readKeyNames.clear();
    }
    DRAVIK_TRACE("xdb::initReadKeyNames")
}

} // namespace nastran
} // namespace dravik
