#ifndef PELOMARIX_TESTS_ALLOCATIONSWEEP_SWEEP_HPP
#define PELOMARIX_TESTS_ALLOCATIONSWEEP_SWEEP_HPP

// The failed-allocation sweep of the readers and of the operations that
// change a held object in place: a call on a held object (a database, a
// group, a result, or several of them) with its k-th allocation failing,
// for every k from the first until the call no longer reaches it, once with
// that allocation alone failing and once with every allocation from it on
// failing (memory gone for good). The allocations counted are those of
// operator new and the library's own blocks of the C allocator
// (support/alloc_failure.hpp).
//
// After each failed call: a library error and nothing else, the held
// object as it was (compared as a dump), and no block left over once it is
// destroyed, neither of those counted nor of the whole heap where the
// sanitizer tells of every block of the C allocator (a stream's FILE, a
// block of the C library), its leak report then printed; a call that
// survived its failure (a fallback took over) gives what a call without
// failure gives. The readers that keep what they
// stored before a failure (results of XDB and DES/FAC files) are held to
// that instead: the model and groups as they were, every stored record one
// from before or from the file, none of those from before lost. The
// operations whose output is made anew and may be left partly filled by a
// failure are held to their inputs as they were; those that empty their
// receiver and fill it (the laminate exports) to a receiver holding part of
// what they give.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/lcInfo.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

// The hooks of the sanitizer's allocator, which sees every block of the
// heap, and its leak check; absent from a build without it.
extern "C" {
__attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                                    void (*)(const volatile void*));
__attribute__((weak)) int __lsan_do_recoverable_leak_check();
}

namespace sweep {

// The blocks of the whole heap not given back yet, followed where the
// sanitizer's allocator tells of them: those of operator new and of the
// library's own C blocks, which support/alloc_failure.cpp counts, but also
// those that the C library takes for itself (a FILE opened) or that a call
// of the C allocator takes, which only the allocator sees.
inline std::atomic<long> heapBlocks{0};
inline void heapTaken(const volatile void*, std::size_t) { ++heapBlocks; }
inline void heapGiven(const volatile void*) { --heapBlocks; }
inline const bool heapFollowed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                 __sanitizer_install_malloc_and_free_hooks(heapTaken, heapGiven) != 0;

// What a call may change, in a form that compares: the model (entities,
// cross tables, groups, names) as text, the stored results record by
// record, and the output that an operation makes anew as text.
struct state {
    struct stored {
        std::string meta;
        std::map<std::string, std::string> records;
        bool operator==(const stored& o) const { return meta == o.meta && records == o.records; }
    };
    std::string model;
    std::map<std::string, stored> results;
    std::string output;
    bool operator==(const state& o) const {
        return model == o.model && results == o.results && output == o.output;
    }
};

inline std::string bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    std::ostringstream os;
    os << std::hex << u;
    return os.str();
}

inline state::stored resultState(const dravik::result& r) {
    state::stored s;
    std::ostringstream meta;
    meta << r.getName() << " " << r.getTensorOrder() << " " << r.getFormat();
    for (int i = 0; i < 2; ++i) meta << " " << r.getIntId(i) << " " << bitsOf(r.getRealId(i));
    s.meta = meta.str();
    for (const auto& entry : r.getData()) {
        const dravik::result::key& k = entry.first;
        std::ostringstream key, values;
        key << k.getElemId() << " " << k.getNodeId() << " " << k.getLayerId() << " "
            << static_cast<int>(k.getSubLayerId());
        values << entry.second.getCid();
        for (int i = 0; i < entry.second.getNbrVals(); ++i)
            values << " " << bitsOf(entry.second.getConstVals()[i]);
        s.records[key.str()] = values.str();
    }
    return s;
}

// A stored result as text, for the outputs.
inline std::string storedText(const state::stored& s) {
    std::string text = s.meta + "\n";
    for (const auto& r : s.records) text += "  " + r.first + ": " + r.second + "\n";
    return text;
}

inline void writeIds(std::ostream& os, const char* what, const dravik::group::idSet& ids) {
    os << " " << what << ":";
    for (int id : ids) os << " " << id;
}

inline std::string groupText(const dravik::group& g) {
    std::ostringstream os;
    os << "group \"" << g.getName() << "\"";
    writeIds(os, "frames", g.getCoordinateSystems());
    writeIds(os, "nodes", g.getNodes());
    writeIds(os, "elements", g.getElements());
    writeIds(os, "rbes", g.getRbes());
    os << "\n";
    return os.str();
}

// The solver-neutral part of a database: name, abbreviations, groups and
// results; the solver's model is added by the caller.
inline state databaseState(const dravik::common::dataBase& db, const std::string& model) {
    state s;
    std::ostringstream os;
    os << "name \"" << db.getName() << "\"\n";
    for (const auto& a : db.getAbbreviations()) os << "abbreviation " << a.first << " = " << a.second << "\n";
    for (const auto& g : db.getGroups()) os << groupText(g.second);
    s.model = os.str() + model;
    for (const auto& entry : db.getResults()) {
        const dravik::common::dataBase::key& k = entry.first;
        s.results[k.getCaseId() + "|" + k.getSubCaseId() + "|" + k.getResId()] =
            resultState(*entry.second);
    }
    return s;
}

// The first line where two texts differ, for the messages.
inline std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(ia, la));
        const bool gb = static_cast<bool>(std::getline(ib, lb));
        if (!ga && !gb) return "";
        if (!ga || !gb || la != lb)
            return "line " + std::to_string(line) + ": \"" + (ga ? la : "<end>") + "\" / \"" +
                   (gb ? lb : "<end>") + "\"";
    }
}

// The ids of a group after an arrow, each with its kind.
inline void writeIds(std::ostream& os, const dravik::group& g) {
    for (int id : g.getElements()) os << " e" << id;
    for (int id : g.getNodes()) os << " n" << id;
    for (int id : g.getRbes()) os << " r" << id;
}

// What the model databases of both solvers hold alike: the systems with
// their resolution, the nodes, and the cross tables of nodes, elements and
// rigid elements entity by entity.
template <class Db>
void writeCommonModel(std::ostream& os, const Db& db) {
    for (const auto& cs : db.getCoordinateSystems()) {
        cs.second.write(os);
        if (cs.second.getWrt0defined()) {
            dravik::algebra::vector3 o, v1, v2, v3;
            cs.second.getDefinitionWrt0(o, v1, v2, v3);
            for (const auto* v : {&o, &v1, &v2, &v3})
                for (int k = 0; k < 3; ++k) os << " " << bitsOf((*v)(k));
        }
        os << "\n";
    }
    for (const auto& n : db.getNodes()) {
        const dravik::common::node& nd = n.second;
        os << "node " << n.first << " " << nd.getRCid() << " " << nd.getACid();
        for (int k = 0; k < 3; ++k) os << " " << bitsOf(nd.getCoords()(k));
        os << "\n";
    }
    dravik::group in, out;
    for (const auto& n : db.getNodes()) {
        in.removeAllEntities();
        in.addNodeEntity(n.first);
        os << "node " << n.first << " ->";
        db.getElementsAssociatedToNodes(in, out);
        writeIds(os, out);
        db.getRbesAssociatedToNodes(in, out);
        writeIds(os, out);
        os << "\n";
    }
    // The nodes of each element and of each rbe.
    auto nodesOf = [&](const char* what, int id, auto add, auto nodes) {
        in.removeAllEntities();
        add(id);
        nodes();
        os << what << " " << id << " ->";
        writeIds(os, out);
        os << "\n";
    };
    for (const auto& e : db.getElements())
        nodesOf("element", e.first, [&](int id) { in.addElementEntity(id); },
                [&] { db.getNodesAssociatedToElements(in, out); });
    for (const auto& r : db.getRbes())
        nodesOf("rbe", r.first, [&](int id) { in.addMpcEntity(id); },
                [&] { db.getNodesAssociatedToRbes(in, out); });
}

// An attached file of a database: its load cases and its result names.
template <class Db>
std::string attachmentText(const Db& db, const std::string& name) {
    std::ostringstream os;
    os << "attachment \"" << name << "\"\n";
    std::vector<dravik::lcInfo> infos;
    db.getAttachmentLcInfos(name, infos);
    for (const dravik::lcInfo& info : infos) info.write(os);
    std::set<std::string> names;
    db.getAttachmentResNames(name, names);
    for (const std::string& n : names) os << "result " << n << "\n";
    return os.str();
}

// "" when after is before (its output aside, unless withOutput); else what
// differs.
inline std::string unchanged(const state& before, const state& after, bool withOutput = true) {
    if (after.model != before.model) return "model: " + firstDifference(before.model, after.model);
    if (withOutput && after.output != before.output)
        return "output: " + firstDifference(before.output, after.output);
    if (after.results == before.results) return "";
    for (const auto& r : before.results) {
        auto a = after.results.find(r.first);
        if (a == after.results.end()) return "result " + r.first + " lost";
        if (!(a->second == r.second)) return "result " + r.first + " changed";
    }
    for (const auto& r : after.results)
        if (before.results.count(r.first) == 0) return "result " + r.first + " added";
    return "results differ";
}

// "" when after keeps the model of before and holds, of every result, the
// records of before (with their values or those of the file) and records of
// the file only; results made and left empty are allowed.
inline std::string keepsWhatItStored(const state& before, const state& full, const state& after) {
    if (after.model != before.model) return "model: " + firstDifference(before.model, after.model);
    static const state::stored none;
    for (const auto& r : after.results) {
        auto b = before.results.find(r.first);
        auto f = full.results.find(r.first);
        const state::stored& was = b == before.results.end() ? none : b->second;
        const state::stored& read = f == full.results.end() ? none : f->second;
        if (b == before.results.end() && f == full.results.end() && !r.second.records.empty())
            return "result " + r.first + " is neither held nor read";
        if (!r.second.records.empty() && r.second.meta != was.meta && r.second.meta != read.meta)
            return "result " + r.first + ": identification neither held nor read";
        for (const auto& rec : r.second.records) {
            auto w = was.records.find(rec.first);
            auto d = read.records.find(rec.first);
            const bool held = w != was.records.end() && w->second == rec.second;
            const bool fromFile = d != read.records.end() && d->second == rec.second;
            if (!held && !fromFile) return "result " + r.first + ": record " + rec.first + " is neither held nor read";
        }
        for (const auto& rec : was.records)
            if (r.second.records.count(rec.first) == 0) return "result " + r.first + ": record " + rec.first + " lost";
    }
    for (const auto& r : before.results)
        if (after.results.count(r.first) == 0) return "result " + r.first + " lost";
    return "";
}

// "" when after's model is made of lines of full's, in full's order, and the
// rest of after is before's: a receiver emptied first and left with part of
// what the call gives, nothing of what it held before.
inline std::string partOfTheCall(const state& before, const state& full, const state& after) {
    std::istringstream ia(after.model), iFull(full.model);
    std::string la, lf;
    for (int line = 1; std::getline(ia, la); ++line) {
        bool found = false;
        while (!found && std::getline(iFull, lf)) found = lf == la;
        if (!found) return "model: line " + std::to_string(line) + " \"" + la + "\" is not one the call gives";
    }
    state rest = after;
    rest.model = before.model;
    return unchanged(before, rest);
}

// Standard output goes nowhere while the readings run: the messages of the
// failed ones would otherwise grow a capture through allocations of their
// own, which the sweep would count and fail.
using silence = testing_support::CoutDiscard;

// allocatesNothing: a call that cannot fail for lack of memory, held to
// making no allocation at all. beforeOrAfter: a failed call leaves its
// receiver as it was, or as the call without failure leaves it.
// partOfTheCall: a failed call leaves its receiver emptied and holding part
// of what the call without failure gives.
enum class rule { unchanged, keepsWhatItStored, partialOutput, allocatesNothing, beforeOrAfter, partOfTheCall };

// What a sweep did: the allocations of the reading (each made to fail, alone
// and with all after it), and the failures it survived as it must.
struct tally {
    long allocations = 0;
    long failures = 0;
    long survived = 0;
    double seconds = 0.0;
};

template <class Held>
struct reader {
    std::string name;
    // A new held object, as the reading finds it.
    std::function<std::unique_ptr<Held>()> hold;
    // The reading, its arguments made: made before the allocations fail, so
    // that only those of the library fail (a text passed by value is moved
    // into the call).
    std::function<std::function<void(Held&)>()> read;
    std::function<state(const Held&)> dump;
    rule failedRule = rule::unchanged;
    // The reading is refused without any failure (a deck in error): every
    // failure is then a library error too, the held object as it was.
    bool refused = false;
};

// An operation on a held object, swept as a reading: call is copied out
// before the allocations fail, with the arguments it holds (those passed by
// value to the library are given through reader::read instead).
template <class Held>
reader<Held> operation(std::string name, std::function<std::unique_ptr<Held>()> hold,
                       std::function<void(Held&)> call, std::function<state(const Held&)> dump,
                       rule failedRule = rule::unchanged) {
    reader<Held> r;
    r.name = std::move(name);
    r.hold = std::move(hold);
    r.read = [call = std::move(call)] { return call; };
    r.dump = std::move(dump);
    r.failedRule = failedRule;
    return r;
}

// A model database as the readings find it: the model that readModel
// reads, a name, a group of all of its entities and a result of its
// coordinates.
template <class Db>
std::unique_ptr<Db> heldDatabase(const std::function<void(Db&)>& readModel) {
    auto db = std::make_unique<Db>();
    const testing_support::CoutDiscard quiet;
    readModel(*db);
    db->setName("held");
    dravik::group all("held");
    db->getGroupAllFEM(all);
    db->addGroupCopy(all, true);
    db->generateCoordResults("held", "", "Coordinates");
    return db;
}

// The reader of a database: the held one, the reading and the dump.
template <class Db>
reader<Db> databaseReader(const std::string& name, std::function<void(Db&)> readModel,
                          std::function<std::function<void(Db&)>()> read,
                          std::function<state(const Db&)> dump) {
    reader<Db> r;
    r.name = name;
    r.hold = [readModel] { return heldDatabase(readModel); };
    r.read = std::move(read);
    r.dump = std::move(dump);
    return r;
}

// Runs the sweep of one reader, reporting through the test's expectations
// (at most a few of each kind) and on standard error.
template <class Held>
tally run(const reader<Held>& r) {
    using namespace testing_support;
    const auto start = std::chrono::steady_clock::now();
    tally t;

    // Two readings without failure first: the process-wide tables of the
    // reading, made once by the first, out of the account of the blocks
    // left over; then what a survived failure must give, and the
    // allocations of a reading.
    state full;
    for (int pass = 0; pass < 2; ++pass) {
        const silence quiet;
        auto held = r.hold();
        auto read = r.read();
        const long count = allocationCount();
        bool refusedHere = false;
        try {
            read(*held);
        } catch (const dravik::err&) {
            if (!r.refused) throw;
            refusedHere = true;
        }
        t.allocations = allocationCount() - count;
        if (r.refused && !refusedHere) ADD_FAILURE() << r.name << ": the reading is not refused";
        full = r.dump(*held);
    }

    int reported = 0;
    const auto report = [&](const std::string& what) {
        if (++reported <= 5) ADD_FAILURE() << r.name << ": " << what;
    };
    // One reading with allocation k failing; false once it no longer
    // reaches k. leftOver is set to the blocks left over, of those counted
    // or, where they are followed, of the heap. A reading run again (judged
    // false) only counts its blocks.
    const auto once = [&](long k, bool every, long& leftOver, bool judged) {
        const silence quiet;
        const long live = liveBlockCount();
        const long heap = heapBlocks.load();
        bool reached = false;
        {
            auto held = r.hold();
            const state before = r.dump(*held);
            auto read = r.read();
            const long failed = failedAllocationCount();
            enum { done, libraryError, otherError } outcome = done;
            {
                const AllocationFailureScope failure(k, every);
                try {
                    read(*held);
                } catch (const dravik::err&) {
                    outcome = libraryError;
                } catch (...) {
                    outcome = otherError;
                }
            }
            reached = failedAllocationCount() > failed;
            const state after = r.dump(*held);
            std::string fault;
            if (!reached) {
                if (outcome != (r.refused ? libraryError : done))
                    fault = r.refused ? "the reading is not refused"
                                      : "the reading failed without a failed allocation";
                else if (!(after == full))
                    fault = "the reading gives another state: " + unchanged(full, after);
            } else if (outcome == otherError) {
                fault = "an exception other than a library error left the reading";
            } else if (outcome == done) {
                if (!(after == full))
                    fault = "the reading that survived gives another state: " + unchanged(full, after);
            } else {
                if (r.failedRule == rule::keepsWhatItStored)
                    fault = keepsWhatItStored(before, full, after);
                else if (r.failedRule == rule::partOfTheCall)
                    fault = partOfTheCall(before, full, after);
                else if (r.failedRule == rule::beforeOrAfter && after == full)
                    fault = "";
                else
                    fault = unchanged(before, after, r.failedRule != rule::partialOutput);
            }
            if (judged) {
                if (reached) ++t.failures;
                if (reached && fault.empty()) ++t.survived;
                if (!fault.empty())
                    report((every ? "from allocation " : "at allocation ") + std::to_string(k) + ": " +
                           fault);
            }
        }
        leftOver = liveBlockCount() - live;
        if (leftOver == 0 && heapFollowed) leftOver = heapBlocks.load() - heap;
        return reached;
    };
    // The leak check says what was lost and where it was taken, once a
    // reader; true when it found blocks that nothing reaches.
    bool leakReported = false;
    const auto reportLeak = [&] {
        if (leakReported || __lsan_do_recoverable_leak_check == nullptr) return false;
        leakReported = __lsan_do_recoverable_leak_check() != 0;
        return leakReported;
    };
    for (const bool every : {false, true}) {
        for (long k = 0;; ++k) {
            long leftOver = 0;
            const bool reached = once(k, every, leftOver, true);
            // A table made on the first use of a path (a message of a failure
            // met for the first time) stays for the process: blocks left over
            // by the same reading twice are lost, and those left over the
            // first time only where the leak check finds them unreachable.
            if (leftOver != 0) {
                const long first = leftOver;
                once(k, every, leftOver, false);
                const std::string at = (every ? "from allocation " : "at allocation ") + std::to_string(k) + ": ";
                if (leftOver != 0) {
                    report(at + std::to_string(leftOver) + " blocks left over");
                    reportLeak();
                } else if (reportLeak()) {
                    report(at + std::to_string(first) + " blocks left over the first time, and lost");
                }
            }
            if (!reached) break;
        }
    }
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cerr << r.name << ": " << t.allocations << " allocations swept, " << t.survived << " of "
              << t.failures << " failures survived, " << t.seconds << " s" << std::endl;
    if (r.failedRule == rule::allocatesNothing)
        EXPECT_EQ(t.allocations, 0) << r.name;
    else
        EXPECT_GT(t.allocations, 0) << r.name;
    EXPECT_EQ(t.survived, t.failures) << r.name;
    return t;
}

} // namespace sweep

#endif
