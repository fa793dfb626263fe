// Reading the results of an XDB file into the database in one go.

#include <iomanip>
#include <iostream>
#include <sstream>

#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace dravik {
namespace nastran {

void dataBase::readXdb(const std::string& xdbFileName, int swapEndianness,
                       const std::set<std::string>& lcNames, const std::set<std::string>& scNames,
                       const std::set<std::string>& resNames) {
    try {
        resultMap& stored = getResults();
        try {
            // The reader of the call closes its file on every path.
            xdbAttachment att;
            att.attachToDbAndOpen(*this, xdbFileName, swapEndianness);
            // An empty set stands for every name of its kind in the file.
            std::set<std::string> fileLcNames, fileScNames, fileResNames;
            att.getLcScResNames(fileLcNames, fileScNames, fileResNames);
            const std::set<std::string>& lcs = lcNames.empty() ? fileLcNames : lcNames;
            const std::set<std::string>& scs = scNames.empty() ? fileScNames : scNames;
            const std::set<std::string>& res = resNames.empty() ? fileResNames : resNames;

            std::cout << "Reading results from XDB \"" << xdbFileName << "\"..." << std::flush;
            att.getReader().initReadKeyNames();
            att.getAttachmentResults(this, lcs, scs, res, stored);
            std::cout << "finished!" << std::endl;

            std::cout << "The following tables have been skipped:" << std::endl;
            std::cout << "   ";
            int n = 0;
            for (const std::string& name : att.getReader().getDictKeyNames()) {
                if (att.getReadTableNames().count(name)) continue;
                std::cout << std::setw(12) << ("\"" + name + "\"");
                if (++n % 6 == 0) std::cout << std::endl << "   ";
            }
            std::cout << std::endl;
        } catch (...) {
            // Results made for tables that failed before any value was read
            // would stand in the database as empty results.
            removeAllVoidResults();
            throw;
        }
        removeAllVoidResults();
    }
    DRAVIK_TRACE("xdb::readXdb")
}

} // namespace nastran
} // namespace dravik
