// The forms that the tables of the OP2 model readers list for each writer,
// held to every real OP2 file: each model record of a kind of several forms
// whose length and ids tell its form must be of a form that the table lists
// for the file's writer and release (a release before the first or after
// the last shown counting as the table's rule says), so that a record that
// the ids leave to the version is never passed over as "not known" for a
// writer that these files show writing the form. A record whose third code
// word carries the size of its entries is held under its usual code; one of
// values of one word must get it. Every RBE3 of the files, in the form its
// writer gives it, is read to words that its card gives back.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/element/element.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/op2/op2Stream.hpp"
#include "NASTRAN/op2/readContext.hpp"
#include "NASTRAN/support/deckCards.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

namespace op2 = dravik::nastran::op2;
namespace op2Entries = dravik::nastran::op2Entries;
using dravik::nastran::element;
using dravik::nastran::elemprop;
using dravik::nastran::material;
using dravik::nastran::mpc;

namespace {

std::string writerOf(const op2Entries::fileVersion& v) {
    return v.writer() == op2Entries::fileVersion::unnamed ? "no tape header" : v.text();
}

struct walked {
    unsigned files = 0, checked = 0, tied = 0, ofNoForm = 0, tagged = 0, rbe3 = 0;
    // The files that the stream does not open, as it refuses files of words
    // of 8 bytes: no record of theirs is read.
    std::vector<std::string> notOpened;
};

// The RBE3 of a record, read as the file's writer gives them, written as
// cards in wide fields and read back: the same words. Returns their number.
unsigned rbe3WrittenBack(const std::vector<int>& rec, int len, const op2Entries::fileVersion& v) {
    mpc::mpcMap mpcs, back;
    mpc::rbeMap rbes, rbesBack;
    {
        testing_support::CoutCapture quiet;
        mpc::scanOp2Record(mpcs, rbes, "GEOM4", len, rec, v);
    }
    EXPECT_FALSE(rbes.empty());
    std::ostringstream text;
    dravik::nastran::opfManip opf = dravik::nastran::wideField(text);
    for (const auto& e : rbes) opf << e.second;
    const std::string path = "/tmp/pelomarix_rbe3_" + std::to_string(getpid()) + ".bdf";
    std::ofstream(path) << text.str();
    testing_support::readDeck(
        path, [](const std::string&) { return true; },
        [&](const dravik::nastran::scanBdf::card& c) { mpc::scanBdfCard(back, rbesBack, c); });
    std::remove(path.c_str());
    EXPECT_EQ(rbesBack.size(), rbes.size()) << text.str();
    for (const auto& e : rbes) {
        const mpc& m = e.second;
        const auto b = rbesBack.find(e.first);
        if (b == rbesBack.end()) continue;
        EXPECT_EQ(std::vector<int>(b->second.getWords(), b->second.getWords() + b->second.getNbrWords()),
                  std::vector<int>(m.getWords(), m.getWords() + m.getNbrWords()))
            << text.str();
    }
    return static_cast<unsigned>(rbes.size());
}

// Checks the records of one file; a failure names the file, its writer,
// the record and the form it is in.
void checkFile(const std::string& path, walked& counts) {
    op2::readContext ctx;
    {
        testing_support::CoutCapture refusal;
        try {
            op2::iopen(path, ctx);
        } catch (const dravik::err&) {
            EXPECT_NE(refusal.str().find("holds 8-byte words: 64-bit OP2 files are not read"),
                      std::string::npos)
                << refusal.str();
            counts.notOpened.push_back(std::filesystem::path(path).filename().string());
            return;
        }
    }
    ++counts.files;
    std::string name;
    int trailer[7] = {};
    std::vector<int> rec;
    while (!op2::iheader(ctx, name, trailer)) {
        const int blockKind = op2::modelBlockKind(name);
        if (blockKind < 0) {
            op2::skipBlock(ctx);
            continue;
        }
        for (int closingKey = -1;;) {
            const int len = op2::readTable(ctx, rec, closingKey);
            if (closingKey == 0) break;
            // GEOM2, GEOM4, EPT and MPT: the blocks of the readers of forms.
            const bool ofForms = blockKind == 1 || (blockKind >= 3 && blockKind <= 5);
            if (ofForms && len > 3 && rec[2] >= 100000) {
                const int tagged = rec[2];
                const bool untagged = op2::untagModelRecord(blockKind, rec, len);
                if (untagged) ++counts.tagged;
                // Of the tagged records of these blocks, those of reals of
                // double precision alone have no reader (SPC of XXXXXXXX
                // 20200 and 20211).
                EXPECT_TRUE(untagged || tagged / 10000 % 10 == 2)
                    << path << " (" << writerOf(ctx.version) << "), block " << name << ": record("
                    << rec[0] << "," << rec[1] << "," << tagged << ") of length " << len
                    << " keeps its size tag";
            }
            if (blockKind == 3 && len > 3 && rec[0] == 7101 && rec[1] == 71 && rec[2] == 187)
                counts.rbe3 += rbe3WrittenBack(rec, len, ctx.version);
            const op2Entries::recordForms f =
                op2::modelRecordForms(blockKind, rec.data(), static_cast<unsigned>(len));
            if (f.row == nullptr || f.row->nbrForms() < 2) continue;
            if (f.left == 0) {
                ++counts.ofNoForm;
                continue;
            }
            if ((f.left & (f.left - 1)) != 0) {
                ++counts.tied;
                continue;
            }
            ++counts.checked;
            const unsigned all = (1u << f.row->nbrForms()) - 1;
            const unsigned written = op2Entries::writtenForms(*f.row, ctx.version, all);
            unsigned k = 0;
            while ((f.left >> k & 1u) == 0) ++k;
            const op2Entries::form& form = f.row->forms[k];
            EXPECT_NE(written & f.left, 0u)
                << path << " (" << writerOf(ctx.version) << "), block " << name << ": record("
                << rec[0] << "," << rec[1] << "," << rec[2] << ") of length " << len
                << " is in the form of " << form.words()
                << (form.afterClosingWord() ? " words after each closing word" : "-word entries")
                << ", which the table does not list for that writer";
        }
    }
}

// The OP2 files below a folder of nastran/ of the real solver files (or
// beside it), walked in the order of their paths.
void walkFolder(const std::string& relative) {
    PELOMARIX_NEEDS_FIXTURE("");
    if (!relative.empty()) PELOMARIX_NEEDS_FIXTURE(relative);
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(
             testing_support::nastranFixture(relative))) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && ext == ".op2") paths.push_back(e.path().string());
    }
    std::sort(paths.begin(), paths.end());
    ASSERT_FALSE(paths.empty());
    walked counts;
    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        EXPECT_NO_THROW(checkFile(p, counts));
    }
    EXPECT_EQ(counts.files + counts.notOpened.size(), paths.size());
    // What the walk saw, for the notes of a change of the tables.
    std::cout << counts.files << " OP2 files: " << counts.checked
              << " records of kinds of several forms in one form, " << counts.tied
              << " that the ids leave in several, " << counts.ofNoForm << " in none; "
              << counts.tagged << " records read under their usual code, " << counts.rbe3
              << " RBE3 written back";
    for (const std::string& n : counts.notOpened) std::cout << "; " << n << " not opened";
    std::cout << std::endl;
    EXPECT_GT(counts.checked, 0u);
}

} // namespace

TEST(NastranOp2Forms, EveryRecordOfTheFixturesIsOfAFormListedForItsWriter) { walkFolder(""); }

// The corpus lies beside the fixtures: ../shared/corpus/nastran.
TEST(NastranOp2Forms, EveryRecordOfTheCorpusIsOfAFormListedForItsWriter) {
    walkFolder("../../corpus/nastran");
}
