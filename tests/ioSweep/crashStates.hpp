#ifndef PELOMARIX_TESTS_IOSWEEP_CRASHSTATES_HPP
#define PELOMARIX_TESTS_IOSWEEP_CRASHSTATES_HPP

// The crash states of a writing: what a power loss may leave of the scratch
// folder at every moment of it, on a file system that promises only what
// fsync promises (the strict model). The bytes written into a file and its
// length are durable once the file is synced; a name made, changed or
// removed, once its folder is synced; before that each change may have
// reached the disk or not, in any order. The changes are recorded by the
// failing layer (support/io_failure.hpp), the folder before them read from
// the disk.
//
// At each moment (after each change; within a run of writes into one file,
// after its last) the changes not yet durable are grouped by what they
// change (the bytes of one file, the names of the folder). A group of at
// most six gives every subset of its changes; a bigger one nine leading
// parts of them (none, an eighth, ..., all) and the sets with its first, its
// middle or its last one missing. The states are those of every combination
// of the groups' choices (of their leading parts only, should that make more
// than a few thousand), each distinct one judged once.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/folderNames.hpp"
#include "support/io_failure.hpp"

namespace iosweep {

// The folder as a crash leaves it: each name, with the bytes of its file
// (through a symbolic link, those of the file it names; none when it names
// no file).
using crashView = std::map<std::string, std::optional<std::string>>;

// What went wrong in a state ("" when nothing), given whether the writing
// had returned.
using crashJudge = std::function<std::string(const crashView&, bool returned)>;

struct crashTally {
    long moments = 0;
    long states = 0;
    long wrong = 0;
    std::string first; // the first wrong state, told
};

class crashRecorder {
public:
    // Reads the folder (the watched one), then records what the calls
    // change in it.
    explicit crashRecorder(const std::string& folder) {
        struct stat st;
        if (::stat(folder.c_str(), &st) == 0) folderFile = st.st_ino;
        for (const std::string& n : testing_support::namesIn(folder)) {
            const std::string path = folder + "/" + n;
            if (::lstat(path.c_str(), &st) != 0) continue;
            entry e;
            if (S_ISLNK(st.st_mode)) {
                char to[4096];
                const ssize_t got = ::readlink(path.c_str(), to, sizeof to);
                e.link = true;
                e.to = std::string(to, got > 0 ? static_cast<std::size_t>(got) : 0);
                if (e.to.compare(0, folder.size() + 1, folder + "/") == 0) e.to = e.to.substr(folder.size() + 1);
            } else {
                e.file = st.st_ino;
                std::ifstream is(path, std::ios::binary);
                start.files[e.file].assign(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
            }
            start.names[n] = e;
        }
        testing_support::recordChanges(true);
    }
    ~crashRecorder() { testing_support::recordChanges(false); }
    crashRecorder(const crashRecorder&) = delete;
    crashRecorder& operator=(const crashRecorder&) = delete;

    // The writing returned: the states after this moment are judged so.
    void returned() { testing_support::markChanges(); }

    // Ends the record and judges every crash state.
    crashTally check(const crashJudge& judge) {
        testing_support::recordChanges(false);
        changes = testing_support::recordedChanges();
        crashTally t;
        std::set<std::size_t> seen;
        bool returnedYet = false;
        for (std::size_t k = 0; k <= changes.size(); ++k) {
            if (k > 0 && changes[k - 1].what == testing_support::ioChange::mark) returnedYet = true;
            if (k > 0 && k < changes.size() && oneRun(changes[k - 1], changes[k])) continue;
            ++t.moments;
            for (const std::vector<bool>& kept : statesAt(k)) {
                const crashView v = viewOf(diskAt(k, kept));
                std::string key = returnedYet ? "returned\n" : "\n";
                for (const auto& n : v)
                    key += n.first + (n.second ? "=" + std::to_string(n.second->size()) + ":" + *n.second : "-") + "\n";
                if (!seen.insert(std::hash<std::string>()(key)).second) continue;
                ++t.states;
                const std::string wrong = judge(v, returnedYet);
                if (wrong.empty()) continue;
                if (++t.wrong == 1) t.first = "after change " + std::to_string(k) + ": " + wrong + " (" + told(v) + ")";
            }
        }
        return t;
    }

private:
    struct entry {
        bool link = false;
        std::string to;
        unsigned long long file = 0;
    };
    struct disk {
        std::map<std::string, entry> names;
        std::map<unsigned long long, std::string> files;
    };
    using change = testing_support::ioChange;

    // What a change is on: 0 for the names of the folder, else the file.
    unsigned long long subject(const change& c) const {
        switch (c.what) {
        case change::data:
        case change::truncate:
            return c.file;
        case change::sync:
            return c.file == folderFile ? 0 : c.file;
        default:
            return 0;
        }
    }
    bool changes_(const change& c) const { return c.what != change::sync && c.what != change::mark; }
    static bool oneRun(const change& a, const change& b) {
        return a.what == change::data && b.what == change::data && a.file == b.file;
    }

    // For each change before k, whether it reaches the disk: the durable
    // ones always, the others as each state chooses.
    std::vector<std::vector<bool>> statesAt(std::size_t k) const {
        std::vector<bool> durable(k, false);
        std::map<unsigned long long, std::vector<std::size_t>> pending;
        for (std::size_t i = 0; i < k; ++i) {
            const change& c = changes[i];
            if (c.what == change::sync) {
                for (std::size_t j = 0; j < i; ++j)
                    if (changes_(changes[j]) && subject(changes[j]) == subject(c)) durable[j] = true;
            }
        }
        for (std::size_t i = 0; i < k; ++i)
            if (changes_(changes[i]) && !durable[i]) pending[subject(changes[i])].push_back(i);
        // The choices of each group: the sets of its changes that reach the disk.
        std::vector<std::vector<std::vector<std::size_t>>> groups;
        std::size_t product = 1;
        for (const auto& p : pending) {
            groups.push_back(choices(p.second, false));
            product *= groups.back().size();
        }
        if (product > 4096) {
            groups.clear();
            for (const auto& p : pending) groups.push_back(choices(p.second, true));
        }
        std::vector<std::vector<bool>> states;
        std::vector<std::size_t> pick(groups.size(), 0);
        for (;;) {
            std::vector<bool> kept = durable;
            for (std::size_t g = 0; g < groups.size(); ++g)
                for (const std::size_t i : groups[g][pick[g]]) kept[i] = true;
            states.push_back(kept);
            std::size_t g = 0;
            while (g < groups.size() && ++pick[g] == groups[g].size()) pick[g++] = 0;
            if (g == groups.size()) break;
        }
        return states;
    }

    static std::vector<std::vector<std::size_t>> choices(const std::vector<std::size_t>& group, bool leadingOnly) {
        std::vector<std::vector<std::size_t>> out;
        const std::size_t n = group.size();
        if (n <= 6 && !leadingOnly) {
            for (std::size_t mask = 0; mask < (std::size_t(1) << n); ++mask) {
                out.emplace_back();
                for (std::size_t i = 0; i < n; ++i)
                    if (mask & (std::size_t(1) << i)) out.back().push_back(group[i]);
            }
            return out;
        }
        std::set<std::size_t> lengths;
        for (std::size_t e = 0; e <= 8; ++e) lengths.insert((n * e + 4) / 8);
        for (const std::size_t m : lengths) out.emplace_back(group.begin(), group.begin() + static_cast<long>(m));
        if (leadingOnly) return out;
        for (const std::size_t missing : {std::size_t(0), n / 2, n - 1}) {
            out.emplace_back();
            for (std::size_t i = 0; i < n; ++i)
                if (i != missing) out.back().push_back(group[i]);
        }
        return out;
    }

    disk diskAt(std::size_t k, const std::vector<bool>& kept) const {
        disk d = start;
        for (std::size_t i = 0; i < k; ++i)
            if (kept[i]) apply(d, changes[i]);
        return d;
    }

    static void apply(disk& d, const change& c) {
        switch (c.what) {
        case change::create: {
            std::string name = c.name;
            auto at = d.names.find(name);
            for (int hops = 0; at != d.names.end() && at->second.link && hops < 8; ++hops)
                at = d.names.find(name = at->second.to);
            entry e;
            e.file = c.file;
            d.names[name] = e;
            d.files.emplace(c.file, std::string());
            break;
        }
        case change::data: {
            std::string& bytes = d.files[c.file];
            const std::size_t at = static_cast<std::size_t>(c.at);
            if (bytes.size() < at + c.bytes.size()) bytes.resize(at + c.bytes.size(), '\0');
            bytes.replace(at, c.bytes.size(), c.bytes);
            break;
        }
        case change::truncate:
            d.files[c.file].resize(static_cast<std::size_t>(c.at), '\0');
            break;
        case change::rename:
        case change::link: {
            const auto from = d.names.find(c.name);
            if (from == d.names.end() || c.name == c.other) break;
            const entry e = from->second;
            if (c.what == change::rename) d.names.erase(from);
            d.names[c.other] = e;
            break;
        }
        case change::exchange: {
            const auto a = d.names.find(c.name), b = d.names.find(c.other);
            if (a != d.names.end() && b != d.names.end()) std::swap(a->second, b->second);
            break;
        }
        case change::unlink:
            d.names.erase(c.name);
            break;
        default:
            break;
        }
    }

    static crashView viewOf(const disk& d) {
        crashView v;
        for (const auto& n : d.names) {
            auto at = d.names.find(n.first);
            for (int hops = 0; at != d.names.end() && at->second.link && hops < 8; ++hops)
                at = d.names.find(at->second.to);
            if (at == d.names.end() || at->second.link) {
                v[n.first] = std::nullopt;
            } else {
                const auto f = d.files.find(at->second.file);
                v[n.first] = f != d.files.end() ? f->second : std::string();
            }
        }
        return v;
    }

    static std::string told(const crashView& v) {
        std::string text;
        for (const auto& n : v) {
            if (!text.empty()) text += ", ";
            text += n.first.substr(0, 40) +
                    (n.second ? " of " + std::to_string(n.second->size()) + " bytes" : " naming nothing");
        }
        return text;
    }

    disk start;
    unsigned long long folderFile = 0;
    std::vector<change> changes;
};

inline void report(const std::string& name, const crashTally& t) {
    std::cerr << name << ": " << t.states << " crash states at " << t.moments << " moments, " << t.wrong << " wrong"
              << std::endl;
}

} // namespace iosweep

#endif
