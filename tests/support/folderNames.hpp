/*
 * Reads one level of a folder through the POSIX directory calls, giving bare entry names, hidden
 * ones and subfolders included.
 */
#ifndef PELOMARIX_TESTS_SUPPORT_FOLDERNAMES_HPP
#define PELOMARIX_TESTS_SUPPORT_FOLDERNAMES_HPP

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

// The names of what a folder holds, sorted, without "." and "..".
inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> out;
    // A folder that cannot be opened gives an empty list, just like an empty one.
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        ::closedir(d);
    }
    // readdir promises no order; this one is bytewise, so "f10" precedes "f9".
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace testing_support

#endif
