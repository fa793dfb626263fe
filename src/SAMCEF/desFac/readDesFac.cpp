/*
 * Reads the results of a DES/FAC file pair into the data base. readDesFac attaches the pair, sets
 * aside the stored results of its load cases and calls importResultsInDb, which filters the items
 * by load case, subcase, code, result name and layer and hands the chosen ones to dispatchAll as
 * jobs. If the import throws, the results set aside are put back; otherwise the stored results are
 * merged and the void ones removed. attachDesFac stops after the attachment. An empty selection
 * set puts no restriction on its criterion, though the filters of the data base still apply.
 */
#include <iostream>

#include "COMMON/dataBase/resultsAside.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace dravik {
namespace samcef {

namespace {

void listNames(const char* label, const std::set<std::string>& names) {
    dravik::out() << label << std::endl;
    for (const auto& n : names) dravik::out() << "      \"" << n << "\"" << std::endl;
}

void listCodes(const char* label, const std::set<int>& codes) {
    dravik::out() << label << std::endl;
    for (int c : codes) dravik::out() << "      " << c << std::endl;
}

// The result is empty when either argument is, so callers must first test for an empty selection,
// which stands for no restriction.
template <class T>
std::set<T> intersection(const std::set<T>& a, const std::set<T>& b) {
    std::set<T> out;
    for (const T& x : a)
        if (b.count(x)) out.insert(x);
    return out;
}

} // namespace

void fac::readDesFac(dataBase& db, const std::string& desName, const std::string& facName,
                     const std::vector<int>& lcIds, const std::vector<std::string>& lcNames,
                     const std::set<std::string>& scSelection,
                     const std::set<std::string>& resSelection, const std::set<int>& codeSelection) {
    const char* function = "fac::readDesFac";
    try {
        if (debug::testVerbosityLevel(1)) DRAVIK_DEBUG_MESSAGE(__LINE__, function, "At the beginning of the method");
        if (debug::testVerbosityLevel(2)) {
            dravik::out() << "Examining the method arguments :" << std::endl;
            dravik::out() << "   desFileName = \"" << desName << "\"" << std::endl;
            dravik::out() << "   facFileName = \"" << facName << "\"" << std::endl;
            dravik::out() << "   lcIds :" << std::endl;
            for (int id : lcIds) dravik::out() << "      \"" << id << "\"" << std::endl;
            dravik::out() << "   lcNames :" << std::endl;
            for (const auto& n : lcNames) dravik::out() << "      \"" << n << "\"" << std::endl;
            listNames("   scNames :", scSelection);
            listNames("   resNames :", resSelection);
            listCodes("   codes :", codeSelection);
        }
        fac pair;
        pair.attachToDb(db, desName, facName, lcIds, lcNames);
        const std::set<std::string> lcSet(lcNames.begin(), lcNames.end());
        // A failure leaves the stored results as they were: those of the
        // load cases of the files are copied aside.
        std::set<std::string> filed;
        // Every named load case of the pair is set aside, not just the selected ones. Items
        // without a load case are never imported.
        for (const item& it : pair.items)
            if (it.lcNamed) filed.insert(it.lcName);
        common::resultsAside aside(db, filed);
        try {
            pair.importResultsInDb(lcSet, scSelection, resSelection, codeSelection);
        } catch (...) {
            // The results go back before the rethrow, which passes the original exception on
            // unchanged.
            aside.putBack(db);
            throw;
        }
        // Reached only after a complete import, so a half-read pair is never merged or stripped of
        // its void results.
        static_cast<common::dataBase&>(db).mergeStoredResults();
        static_cast<common::dataBase&>(db).removeAllVoidResults();
    }
    DRAVIK_TRACE("fac::readDesFac")
}

void fac::attachDesFac(dataBase& db, const std::string& desName, const std::string& facName,
                       const std::vector<int>& lcIds, const std::vector<std::string>& lcNames) {
    try {
        fac pair;
        pair.attachToDb(db, desName, facName, lcIds, lcNames);
    }
    DRAVIK_TRACE("fac::attachDesFac")
}

void fac::importResultsInDb(const std::set<std::string>& lcSelection,
                            const std::set<std::string>& scSelection,
                            const std::set<std::string>& resSelection,
                            const std::set<int>& codeSelection) {
    const char* function = "fac::importResultsInDb";
    try {
        if (debug::testVerbosityLevel(1)) DRAVIK_DEBUG_MESSAGE(__LINE__, function, "At the beginning of the method");
        if (debug::testVerbosityLevel(2)) {
            dravik::out() << "Examining the method arguments :" << std::endl;
            listNames("   lcNames :", lcSelection);
            listNames("   scNames :", scSelection);
            listNames("   resNames :", resSelection);
            listCodes("   resCodes :", codeSelection);
        }
        common::dataBase& db = *samcefDb;
        readContext context;
        facStream.setTrace(context.trace);
        accessor acc;
        accessor::requestData& r = acc.request;
        // The request holds plain addresses of the arguments and of the local context, so these
        // must stay alive and in place until dispatchAll returns.
        r.db = samcefDb;
        r.facPtr = this;
        r.context = &context;
        r.scNames = &scSelection;
        r.resNames = &resSelection;
        r.results = &db.getResults();
        std::set<std::string> caseScNames, selectedSc;
        std::set<int> skipped;
        // Without a selection any non-empty result name passes; with one, exactly the selected
        // names do, and these can include the empty name. The result filter of the data base can
        // still refuse a name in both cases.
        auto wanted = [&](const std::string& name) {
            const bool selected = resSelection.empty() ? !name.empty() : resSelection.count(name) > 0;
            return selected && common::dataBase::filtersCheckResult_Res(name);
        };
        std::vector<dispatchJob> jobs;
        for (const item& it : items) {
            // An item of no load case is never taken, also when the empty
            // name is selected: a load case may be named "".
            if (!it.lcNamed || (!lcSelection.empty() && lcSelection.count(it.lcName) == 0))
                continue;
            if (!common::dataBase::filtersCheckResult_Lc(it.lcName)) continue;
            bool ok = true;
            // The load case of the item must share at least one subcase with the selection, or the
            // whole import stops. With "A" and "B" selected, a load case holding only "C" raises,
            // while one holding "B" and "C" goes on with its "B" items.
            if (!scSelection.empty()) {
                getScNames(it.lcName, caseScNames);
                selectedSc = intersection(caseScNames, scSelection);
                if (selectedSc.empty()) {
                    dravik::out() << "Load Case Name = " << it.lcName << std::endl;
                    DRAVIK_RAISE(function, "invalid combination of load case and subCases selection");
                }
                ok = selectedSc.count(it.scName) > 0 &&
                     common::dataBase::filtersCheckResult_Sc(it.scName);
            } else {
                ok = !it.scName.empty() && common::dataBase::filtersCheckResult_Sc(it.scName);
            }
            // Selecting a code does not override a disabled one: with 1 and 2 selected and 2
            // disabled in the context, only 1 passes.
            const bool codeOk = codeSelection.empty()
                                    ? context.isEnabled(it.resCode)
                                    : codeSelection.count(it.resCode) > 0 &&
                                          context.disabledCodes.count(it.resCode) == 0;
            // The code is noted even when the item has already failed on its subcase, so the
            // printed list tells which codes were refused, not which items were lost through their
            // code alone.
            if (!codeOk && it.resCode > 0) skipped.insert(it.resCode);
            ok = ok && codeOk;
            if (!resSelection.empty())
                ok = ok && !intersection(resSelection, it.resNames).empty();
            else
                ok = ok && !it.resNames.empty();
            ok = ok && common::dataBase::checkLayerIdIsEnabled(it.layerId) &&
                 common::dataBase::checkSubLayerIdIsEnabled(
                     static_cast<char>(static_cast<signed char>(it.subLayerId)));
            if (!ok) continue;
            // The job points into items, which must not change before dispatchAll has run. The two
            // results of an item get separate flags because the selection may want just one of
            // them.
            jobs.push_back(dispatchJob{&it, wanted(it.keyA.getResId()), wanted(it.keyB.getResId())});
        }
        // All items are checked before the first job runs, so an invalid subcase selection raises
        // before anything is dispatched.
        dispatchAll(acc, jobs);
        if (!skipped.empty()) {
            dravik::out() << "   Following codes have been skipped :" << std::endl << "      ";
            int n = 0;
            for (int c : skipped) {
                dravik::out() << inField(6, c);
                if (++n % 10 == 0) dravik::out() << std::endl << "      ";
            }
            dravik::out() << std::endl;
        }
        if (debug::testVerbosityLevel(1))
            DRAVIK_DEBUG_MESSAGE(__LINE__, function, "Just after reading DES/FAC files");
        if (debug::testVerbosityLevel(2)) fac::writeResultMap(db.getResults());
    }
    DRAVIK_TRACE("fac::importResultsInDb")
}

} // namespace samcef
} // namespace dravik
