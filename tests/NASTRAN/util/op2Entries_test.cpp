// The forms that the tables of the OP2 model readers list for each writer,
// held to every real OP2 file: each model record of a kind of several forms
// whose length and ids tell its form must be of a form that the table lists
// for the file's writer and release (a release before the first or after
// the last shown counting as the table's rule says), so that a record that
// the ids leave to the version is never passed over as "not known" for a
// writer that these files show writing the form.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/element/element.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/op2/op2Stream.hpp"
#include "NASTRAN/op2/readContext.hpp"
#include "support/capture.hpp"
#include "support/fixtures.hpp"

namespace op2 = dravik::nastran::op2;
namespace op2Entries = dravik::nastran::op2Entries;
using dravik::nastran::element;
using dravik::nastran::elemprop;
using dravik::nastran::material;
using dravik::nastran::mpc;

namespace {

// The forms a record of a model block is in, by the reader of the block:
// GEOM2, GEOM4, EPT and MPT, by their op2::modelBlockKind.
op2Entries::recordForms formsOfBlockRecord(int blockKind, const int* w, unsigned len) {
    switch (blockKind) {
    case 1: return element::op2RecordForms(w, len);
    case 3: return mpc::op2RecordForms(w, len);
    case 4: return elemprop::op2RecordForms(w, len);
    case 5: return material::op2RecordForms(w, len);
    default: return {};
    }
}

std::string writerOf(const op2Entries::fileVersion& v) {
    return v.writer() == op2Entries::fileVersion::unnamed ? "no tape header" : v.text();
}

struct walked {
    unsigned files = 0, checked = 0, tied = 0, ofNoForm = 0;
    // The files that the stream does not open, as it refuses files of words
    // of 8 bytes: no record of theirs is read.
    std::vector<std::string> notOpened;
};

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
            const op2Entries::recordForms f =
                formsOfBlockRecord(blockKind, rec.data(), static_cast<unsigned>(len));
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
              << " that the ids leave in several, " << counts.ofNoForm << " in none";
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
