// Every real model through every element and frame operation: the decks
// (with their includes) and the OP2 files of the real solver files, a deck
// taking the results of the OP2 file of its name that holds no model of its
// own, and the Samcef decks of the project and of the walk (decks/). A
// walk fails on a file that does not read unless its table expects it, on
// a failure that the pages do not state for the entity it fails at, and on
// a value turned that the reference geometry does not give; it prints the
// census of the failures by class and the values compared by check.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/input.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"
#include "modelWalk/statedFailures.hpp"
#include "modelWalk/walk.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

namespace fs = std::filesystem;
using modelWalk::attempt;
using modelWalk::census;
using modelWalk::deviations;
using modelWalk::outcome;

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string textOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

bool isDeck(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (dravik::nastran::scanBdfLines::isBeginBulk(line)) return true;
    return false;
}

// The folders of the INCLUDE symbols of a deck ("INCLUDE 'SYM:path'"): for
// each symbol the shallowest folder below root that holds every path the
// deck names with it.
std::map<std::string, std::string> symbolsOf(const std::string& text, const fs::path& root) {
    std::map<std::string, std::set<std::string>> uses;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!dravik::nastran::scanBdfLines::isInclude(line)) continue;
        const std::size_t open = line.find('\''), colon = line.find(':', open + 1);
        const std::size_t close = line.find('\'', open + 1);
        if (open == std::string::npos || colon == std::string::npos || close == std::string::npos ||
            colon > close)
            continue;
        const std::string symbol = line.substr(open + 1, colon - open - 1);
        if (symbol.empty() || !std::all_of(symbol.begin(), symbol.end(), [](unsigned char c) {
                return std::isalnum(c) || c == '_';
            }))
            continue;
        uses[symbol].insert(line.substr(colon + 1, close - colon - 1));
    }
    std::map<std::string, std::string> symbols;
    if (uses.empty()) return symbols;
    std::vector<fs::path> dirs = {root};
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_directory()) dirs.push_back(e.path());
    std::sort(dirs.begin(), dirs.end(), [](const fs::path& a, const fs::path& b) {
        const auto da = std::distance(a.begin(), a.end()), db = std::distance(b.begin(), b.end());
        return da != db ? da < db : a < b;
    });
    for (const auto& u : uses)
        for (const fs::path& d : dirs)
            if (std::all_of(u.second.begin(), u.second.end(),
                            [&](const std::string& p) { return fs::exists(d / p); })) {
                symbols[u.first] = d.string() + "/";
                break;
            }
    return symbols;
}

// What a walk over a folder saw, for its closing lines.
struct tally {
    std::size_t models = 0, withResults = 0, decks = 0, op2Models = 0, deckWithFileResults = 0;
    // The folder walked, and the files not read with the first line of
    // their failure.
    std::string folder;
    struct failedRead {
        std::string path, message, printed;
    };
    std::vector<failedRead> unread;
    std::vector<std::string> withoutModel;
    double seconds = 0;
    std::vector<std::pair<double, std::string>> slowest;
};

void walkModel(modelWalk::model& m, census& c, deviations& d, tally& t) {
    const auto start = std::chrono::steady_clock::now();
    ++t.models;
    t.withResults += m.db->getNbrResults() > 0;
    modelWalk::walk(m, c, d);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.slowest.emplace_back(s, m.name);
}

// The scalar points of a Nastran model that its database does not hold as
// such: those the reading dropped for an element of their id (it names
// them), and those that the scalar springs, dampers and masses connect
// without a card of their own: every point of a CELAS3, CELAS4, CDAMP3,
// CDAMP4, CMASS3 or CMASS4, and a point of a CELAS1, CELAS2, CDAMP1,
// CDAMP2, CMASS1 or CMASS2 given without a component, when it is no grid
// point.
void findScalarPoints(modelWalk::model& m, const dravik::nastran::dataBase& db,
                      const std::string& printed) {
    using kind = dravik::nastran::element::elemType;
    const std::string dropped = "Skipping SPOINT with ID = ";
    for (std::size_t at = printed.find(dropped); at != std::string::npos;
         at = printed.find(dropped, at + 1))
        m.droppedScalarPoints.insert(std::atoi(printed.c_str() + at + dropped.size()));
    std::set<int>& ids = m.impliedScalarPoints;
    for (const auto& e : db.getElements()) {
        const int* w = e.second.getWords();
        switch (e.second.getType()) {
        case kind::CELAS3: case kind::CELAS4: case kind::CDAMP3: case kind::CDAMP4:
        case kind::CMASS3: case kind::CMASS4:
            for (int k : {2, 3})
                if (w[k] > 0 && !db.checkNodeExists(w[k])) ids.insert(w[k]);
            break;
        case kind::CELAS1: case kind::CELAS2: case kind::CDAMP1: case kind::CDAMP2:
        case kind::CMASS1: case kind::CMASS2:
            for (int k : {2, 3})
                if (w[k] > 0 && w[k + 2] == 0 && !db.checkNodeExists(w[k])) ids.insert(w[k]);
            break;
        default: break;
        }
    }
    for (int id : m.droppedScalarPoints) ids.erase(id);
}

std::string firstLine(const std::string& message) { return message.substr(0, message.find('\n')); }

// The files of a walk that are expected not to read, each with a text of
// its failure and why: any other file that fails to read fails the walk,
// and so does a row whose file reads, or fails otherwise, or is gone.
struct unreadFile {
    const char* path; // relative to the folder walked
    // A text of the failure: of its message or of the lines it printed.
    const char* mark;
    const char* reason;
};

const std::vector<unreadFile>& expectedUnread(const std::string& folder) {
    const char* const replication = "bulk data replication, which is not read";
    const char* const includes = "the files it includes are not among the files";
    static const std::map<std::string, std::vector<unreadFile>> table = {
        {"",
         {{"wild/modes_elements.bdf", "geom.inc", includes},
          {"other/cqrcc128a.bdf", "unknown field type", replication},
          {"Satellite_V02/JOBS/QS/environment_vars.bdf", "holds a quote in column 74, past column 72",
           "the quote of the file name of an INCLUDE line lies past column 72"}}},
        {"../../corpus/nastran",
         {{"models/nx/z402cdamp1_04.op2", "holds 8-byte words: 64-bit OP2 files are not read",
           "a file of 8-byte words"},
          {"models/modele_petite_zone/modele_petite_zone.dat", "dmap_charge", includes},
          {"pyNastran/bdf/test/unit/include5.bdf", "include1.dat", includes},
          {"pyNastran/bdf/test/unit/test_include.bdf", "Trying to include \"include2.inc\"", includes},
          {"pyNastran/bdf/test/unit/test_include2.bdf", "Trying to include \"include2.inc\"", includes},
          {"models/other/dbxdra7.bdf", "unknown field type", replication},
          {"models/plate/plate_openmdao.bdf", "unknown field type",
           "a template whose fields hold %t placeholders"},
          {"pyNastran/bdf/test/unit/duplicates.bdf", "invalid vector v3.",
           "a CORD2S whose three points are one"}}},
        {"samcef",
         {{"tests/SAMCEF/element/decks/elements.dat", "which the model does not hold.",
           "a deck of elements alone, for their scan: it gives none of their nodes"}}},
    };
    static const std::vector<unreadFile> none;
    const auto it = table.find(folder);
    return it == table.end() ? none : it->second;
}

// The closing lines of a walk, and its verdict: the files it could not
// read but those expected, the failures that the pages do not state, by
// class, and the values outside their tolerance, by check.
void report(tally& t, const census& counts, const deviations& values) {
    std::sort(t.slowest.rbegin(), t.slowest.rend());
    std::cout << t.models << " models walked (" << t.withResults << " with results): " << t.decks
              << " decks (" << t.deckWithFileResults << " with the results of a file beside them), "
              << t.op2Models << " result files holding a model; " << t.seconds << " s, the slowest";
    for (std::size_t i = 0; i < t.slowest.size() && i < 3; ++i)
        std::cout << " " << t.slowest[i].second << " " << t.slowest[i].first << " s";
    std::cout << "\n" << t.unread.size() << " files not read:";
    for (const auto& u : t.unread) std::cout << "\n  " << u.path << " (" << u.message << ")";
    std::cout << "\n" << t.withoutModel.size() << " OP2 files of results without a model:";
    for (const std::string& u : t.withoutModel) std::cout << " " << u;
    std::cout << "\nfailures the pages state:\n" << counts.lines(true);
    std::cout << "values compared with the reference geometry:\n" << values.lines() << std::endl;
    EXPECT_GT(t.models, 0u);
    std::map<std::string, const tally::failedRead*> unread;
    for (const tally::failedRead& u : t.unread) unread[u.path] = &u;
    for (const unreadFile& u : expectedUnread(t.folder)) {
        const auto it = unread.find(u.path);
        if (it == unread.end()) {
            ADD_FAILURE() << u.path << ", expected not to read (" << u.reason
                          << "), reads or is gone: its row goes";
            continue;
        }
        const tally::failedRead& f = *it->second;
        EXPECT_TRUE(f.message.find(u.mark) != std::string::npos ||
                    f.printed.find(u.mark) != std::string::npos)
            << u.path << ", expected not to read (" << u.reason << "), fails otherwise: " << f.message
            << "\n" << f.printed;
        unread.erase(it);
    }
    for (const auto& u : unread)
        ADD_FAILURE() << u.first << " does not read: " << u.second->message << "\n" << u.second->printed;
    EXPECT_EQ(counts.unstatedClasses(), 0u) << "failures the pages do not state:\n"
                                            << counts.lines(false);
    EXPECT_EQ(values.failing(), 0u) << "values outside their tolerance:\n" << values.lines();
}

// The decks and OP2 files below a folder, walked in the order of their
// paths; folder names the walk in the table of unread files.
void walkNastranFiles(const fs::path& root, const std::string& folder) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<fs::path> decks, op2s;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = lower(e.path().extension().string());
        if (ext == ".op2") op2s.push_back(e.path());
        if ((ext == ".bdf" || ext == ".dat" || ext == ".blk" || ext == ".nas") && isDeck(textOf(e.path())))
            decks.push_back(e.path());
    }
    std::sort(decks.begin(), decks.end());
    std::sort(op2s.begin(), op2s.end());
    ASSERT_FALSE(decks.empty() && op2s.empty());
    const auto name = [&](const fs::path& p) { return fs::relative(p, root).string(); };

    census counts;
    deviations values;
    tally t;
    t.folder = folder;
    // The OP2 files: each holding a model is walked with its results; the
    // results of one that holds none go to the deck of its name.
    std::map<fs::path, fs::path> resultsOfDeck;
    for (const fs::path& p : op2s) {
        // The lines a database prints as it goes are not the walk's.
        const testing_support::CoutDiscard quiet;
        dravik::nastran::dataBase db;
        const outcome read =
            attempt([&] { db.readOp2(p.string(), "Model/Results", {}, {}, {}, -1); });
        if (read.failed) {
            t.unread.push_back({name(p), firstLine(read.message), read.printed});
            continue;
        }
        if (db.getNbrNodes() == 0 && db.getNbrElements() == 0) {
            fs::path deck;
            for (const char* ext : {".bdf", ".dat"}) {
                fs::path q = p;
                q.replace_extension(ext);
                if (std::find(decks.begin(), decks.end(), q) != decks.end()) deck = q;
            }
            if (deck.empty())
                t.withoutModel.push_back(name(p));
            else
                resultsOfDeck[deck] = p;
            continue;
        }
        ++t.op2Models;
        modelWalk::model m{name(p), &db, {}, {}};
        findScalarPoints(m, db, read.printed);
        walkModel(m, counts, values, t);
    }
    for (const fs::path& p : decks) {
        const testing_support::CoutDiscard quiet;
        dravik::nastran::dataBase db;
        const std::map<std::string, std::string> symbols = symbolsOf(textOf(p), root);
        const outcome read = attempt([&] { db.readBdf(p.string(), {}, "", symbols, false, false); });
        const auto results = resultsOfDeck.find(p);
        if (read.failed) {
            t.unread.push_back({name(p),
                                firstLine(read.message) +
                                    (results != resultsOfDeck.end()
                                         ? "; and with it the results of " + name(results->second)
                                         : std::string()),
                                read.printed});
            continue;
        }
        ++t.decks;
        std::string label = name(p);
        if (results != resultsOfDeck.end()) {
            const outcome more =
                attempt([&] { db.readOp2(results->second.string(), "Results", {}, {}, {}, -1); });
            if (more.failed)
                t.unread.push_back({name(results->second), firstLine(more.message), more.printed});
            else {
                label += " with " + results->second.filename().string();
                ++t.deckWithFileResults;
            }
        }
        modelWalk::model m{label, &db, {}, {}};
        findScalarPoints(m, db, read.printed);
        walkModel(m, counts, values, t);
    }

    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report(t, counts, values);
}

// The decks and OP2 files below a folder of the real solver files.
void walkNastranFolder(const std::string& relative) {
    PELOMARIX_NEEDS_FIXTURE("");
    if (!relative.empty()) PELOMARIX_NEEDS_FIXTURE(relative);
    walkNastranFiles(fs::canonical(testing_support::nastranFixture(relative)), relative);
}

// The Samcef decks of the project, each with the DES/FAC pair of its name
// beside it.
void walkSamcefDecks() {
    const fs::path top = PELOMARIX_PROJECT_ROOT;
    std::vector<fs::path> decks;
    for (const fs::path& dir : {top / "examples", top / "tests/RUBY/data"})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".dat" && e.path().filename().string().rfind("samcef_", 0) == 0)
                decks.push_back(e.path());
    for (const auto& e : fs::directory_iterator(top / "tests/modelWalk/decks"))
        if (e.path().extension() == ".dat") decks.push_back(e.path());
    for (const auto& e : fs::recursive_directory_iterator(top / "tests/SAMCEF"))
        if (e.path().extension() == ".dat" && e.path().parent_path().filename() == "decks")
            decks.push_back(e.path());
    std::sort(decks.begin(), decks.end());
    ASSERT_FALSE(decks.empty());

    const auto start = std::chrono::steady_clock::now();
    census counts;
    deviations values;
    tally t;
    t.folder = "samcef";
    for (const fs::path& p : decks) {
        const testing_support::CoutDiscard quiet;
        dravik::samcef::dataBase db;
        const std::string label = fs::relative(p, top).string();
        const outcome read = attempt([&] { db.readSamcefDat(p.string(), true, false); });
        if (read.failed) {
            t.unread.push_back({label, firstLine(read.message), read.printed});
            continue;
        }
        ++t.decks;
        const fs::path des = fs::path(p).replace_extension(".des");
        std::string name = label;
        if (fs::exists(des) && fs::exists(fs::path(des).replace_extension(".fac"))) {
            const std::string fac = fs::path(des).replace_extension(".fac").string();
            const outcome more = attempt(
                [&] { dravik::samcef::fac::readDesFac(db, des.string(), fac, {}, {}, {}, {}, {}); });
            if (more.failed)
                t.unread.push_back({fs::relative(des, top).string(), firstLine(more.message), more.printed});
            else {
                name += " with " + des.filename().string();
                ++t.deckWithFileResults;
            }
        }
        modelWalk::model m{name, &db, {}, {}};
        walkModel(m, counts, values, t);
    }
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report(t, counts, values);
}

} // namespace

// What the table of stated failures quotes, its pages say.
TEST(ModelWalk, theStatedFailuresAreThoseOfThePages) {
    const auto words = [](std::string s) {
        std::string out;
        std::istringstream in(s);
        for (std::string w; in >> w;) out += (out.empty() ? "" : " ") + w;
        return out;
    };
    for (const modelWalk::statedFailure& s : modelWalk::statedFailures()) {
        ASSERT_NE(s.page, nullptr) << s.operation << ": " << s.message;
        const std::string page = textOf(fs::path(PELOMARIX_PROJECT_ROOT) / s.page);
        ASSERT_FALSE(page.empty()) << s.page;
        EXPECT_NE(words(page).find(words(s.words)), std::string::npos)
            << s.page << " no longer says: " << s.words;
    }
}

TEST(ModelWalk, everyModelOfTheFixturesPassesEveryElementAndFrameOperation) {
    walkNastranFolder("");
}

// The corpus lies beside the fixtures: ../shared/corpus/nastran.
TEST(ModelWalk, everyModelOfTheCorpusPassesEveryElementAndFrameOperation) {
    walkNastranFolder("../../corpus/nastran");
}

// The walk's own decks: every form of system definition, chained, with the
// grid points and bars that use them.
TEST(ModelWalk, everyDeckOfTheWalkPassesEveryElementAndFrameOperation) {
    walkNastranFiles(fs::path(PELOMARIX_PROJECT_ROOT) / "tests/modelWalk/decks", "decks");
}

TEST(ModelWalk, everySamcefDeckOfTheProjectPassesEveryElementAndFrameOperation) {
    walkSamcefDecks();
}
