// libFuzzer target: the XDB reader over any bytes. Each input is written to a
// scratch file, opened, its structure read (dictionary, equivalence tables,
// load cases, load-case records), and every dictionary table is walked
// through the table cursor: record by record, by entity, and by key search,
// with the load case of each record resolved. What the library prints is
// thrown away; a refused file is a normal outcome.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "fuzzSupport.hpp"
#include "NASTRAN/xdb/accessor.hpp"
#include "NASTRAN/xdb/xdb.hpp"

namespace {

using dravik::nastran::xdb;

// Enough records to reach every block of a small file, few enough to keep an
// input fast.
const int maxRecords = 4096;

void resolve(xdb::accessor& a, const int* p, std::map<dravik::iiKey, dravik::result*>& cache,
             std::map<dravik::common::dataBase::key, dravik::result*>& results) {
    if (p == nullptr || a.modulus <= 0 || a.locHead == nullptr) return;
    try {
        a.getLoadCaseInfo((*a.locHead)[5], p[0] % a.modulus, "R", (*a.locHead)[7], 1, 1, cache,
                          results);
    } catch (const dravik::err&) {
    }
}

void walkTable(xdb& r, const xdb::dictEntryKey& k) {
    std::vector<int> head;
    std::map<int, int> blockMap;
    r.fillHead(k, head);
    if (head.size() > 14 && head[14] > 0) {
        try {
            r.fillMap(k, blockMap);
        } catch (const dravik::err&) {
        }
    }
    std::map<dravik::common::dataBase::key, dravik::result*> results;
    xdb::accessor a;
    for (int algorithm = 1; algorithm <= 2; ++algorithm) {
        std::map<dravik::iiKey, dravik::result*> cache;
        try {
            a.clear();
            a.locXdb = &r;
            a.dek = k;
            a.locHead = &head;
            a.locBlockMap = &blockMap;
            a.algorithm = algorithm;
            a.entityModulus = 1;
            a.entityKeys = {0, 1, 2, 3, 7, 100, 1000000};
            const int* p = a.restartAndGetModulus();
            for (int n = 0; n < maxRecords; ++n) {
                p = ++a;
                if (p == nullptr) break;
                resolve(a, p, cache, results);
            }
            a.searchFirstKey(5);
            a.searchExactKey(-1);
            a.searchFirstKey(2147483647);
            a.algorithm = 1;
            p = a.restart();
            for (int n = 0; p != nullptr && n < maxRecords; ++n) p = a.nextField();
        } catch (const dravik::err&) {
        }
    }
    for (auto& e : results) delete e.second;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& scratchPath = fuzzSupport::scratchInput("xdb", data, size);

    xdb r;
    try {
        r.open(scratchPath, false);
        try {
            r.fillXdbLcInfos();
        } catch (const dravik::err&) {
            r.fillDictionnary();
        }
        std::vector<xdb::dictEntryKey> keys;
        std::vector<std::string> names(r.getDictKeyNames().begin(), r.getDictKeyNames().end());
        for (const auto& n : r.getDictNbrEntries()) names.push_back(n.first);
        for (const std::string& name : names) {
            r.getDictEntryKeysOfName(name, keys);
            for (const xdb::dictEntryKey& k : keys) {
                try {
                    walkTable(r, k);
                } catch (const dravik::err&) {
                }
            }
        }
    } catch (const dravik::err&) {
    }
    return 0;
}
