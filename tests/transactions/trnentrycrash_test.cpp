// An entry, a deletion and an edit made in the transaction editor, cut off after every
// step of its change (in a forked child), load as the books before or after it: the
// records of VOZE.TRN never move without the period table of VOZE.CFG.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "grid/gridengine.h"
#include "ledger/changeunit.h"
#include "ledger/day.h"
#include "ledger/persistence.h"
#include "support/ledgerstate.h"
#include "support/stopafterstep.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"
#include "nulltrnviews.h"
#include "transactions/trneditor.h"

using namespace testsupport;
using Snap = std::map<std::string, std::string>;

namespace {

using trntest::NullScreen;
using trntest::NullView;

// Keys each file's bytes by its name, so comparing two snapshots also catches a file that was
// added, lost or renamed, not only changed contents.
Snap Snapshot(const std::filesystem::path& dir)
{
    Snap out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out[e.path().filename().string()] = ReadBytes(e.path());
    return out;
}

// Empties the folder before writing. Otherwise a file left behind by an interrupted run would
// survive into the next one and show up in its snapshot.
void Restore(const std::filesystem::path& dir, const Snap& snap)
{
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
    for (const auto& [name, bytes] : snap) WriteBytes(dir / name, bytes);
}

// The editor over the loaded books in dir, running one change; true when it was stored.
using Change = std::function<bool(transactions::TrnEditor&, ScriptedPrompter&)>;

// False also means that the books could not be loaded or the editor did not open, so a failed
// setup cannot pass for a stored change. The engine is built over the editor and attached to it
// before either is opened.
bool RunInEditor(const std::filesystem::path& dir, const Change& change)
{
    ledger::Ledger l;
    l.Dir = dir;
    if (!ledger::ReadData(l, nullptr)) return false;
    ScriptedPrompter prompter;
    NullScreen screen;
    NullView view;
    transactions::TrnEditor editor(l, prompter, screen);
    grid::GridEngine engine(editor, view);
    editor.Attach(engine);
    if (!editor.Open(nullptr)) return false;
    engine.Open(0);
    // The result is held back so that the transaction file is closed before the caller reads the
    // folder.
    const bool ok = change(editor, prompter);
    (void)testsupport::LedgerState::TrnFile(l).Close();
    return ok;
}

struct Case {
    const char* name;
    Change change;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TrnEntryCrashTest : public ::testing::TestWithParam<Case> {};

TEST_P(TrnEntryCrashTest, CutOffAfterEveryStepLoadsAsBeforeOrAfter)
{
    TempDir dir;
    std::vector<ledger::TransactionRecord> trn;
    // Two records for each of three periods, ending at 2, 4 and 6. Period 2 is current, so records
    // 3 and 4 are the ones the cases work on.
    for (int i = 1; i <= 6; ++i)
        trn.push_back(Transaction("t" + std::to_string(i), "1", ledger::DayFromDate(2026, 2, 3), "101", i * 100));
    WriteLedgerFiles(dir.Path(), {Account("101", "Petty Cash"), Account("103", "Cash in Bank")}, trn, {2, 4, 6}, 2);
    const Snap before = Snapshot(dir.Path());
    // An uninterrupted run supplies the "after" books. They must differ from "before", or the
    // comparisons below could not tell the two sides apart.
    ASSERT_TRUE(RunInEditor(dir.Path(), GetParam().change));
    const Snap after = Snapshot(dir.Path());
    ASSERT_NE(after, before);

    std::set<std::string> seen;
    // Each round starts from the same books and lets one more step through, until the child
    // finishes with code 0. The limit of 100 keeps a change that never finishes from looping
    // forever.
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100);
        Restore(dir.Path(), before);
        const int code = testsupport::RunStoppedAfterStep(n, [&] { return RunInEditor(dir.Path(), GetParam().change); });
        ASSERT_TRUE(code == testsupport::kStoppedAtStep || code == 0) << code;
        ledger::Ledger l;
        // Loading comes before the snapshot, so the files are compared as loading leaves them
        // after the cut.
        Load(l, dir.Path());
        (void)testsupport::LedgerState::TrnFile(l).Close();
        const Snap now = Snapshot(dir.Path());
        const std::string got = now == before ? "before" : now == after ? "after" : "neither";
        EXPECT_NE(got, "neither") << "cut off after step " << n;
        // The completed run is checked too but not added to seen, which therefore holds results of
        // cut-off runs only.
        if (code == 0) break;
        seen.insert(got);
    }
    // The editor's change went through the unit: it could be cut off on both sides.
    EXPECT_EQ(seen, (std::set<std::string>{"before", "after"}));
}

INSTANTIATE_TEST_SUITE_P(
    Editor, TrnEntryCrashTest,
    ::testing::Values(Case{"InsertMovesLaterPeriod",
                           [](transactions::TrnEditor& e, ScriptedPrompter&) {
                               // Fields 1 to 4 are description, check number, date and account; 6
                               // is the amount. One more record in period 2 turns the period ends
                               // 2, 4, 6 into 2, 5, 7.
                               grid::FieldTexts f{};
                               f[1] = "New";
                               f[2] = "9";
                               f[3] = "02/09/26";
                               f[4] = "103";
                               f[6] = "5";
                               e.CoaLst.Select(-1);
                               return e.SaveInsert(3, f);
                           }},
                      Case{"Delete",
                           [](transactions::TrnEditor& e, ScriptedPrompter& p) {
                               // The answer is queued first because deleting asks for
                               // confirmation.
                               p.AnswerYes();
                               grid::FieldTexts f{};
                               e.LoadFields(3, f);
                               return e.DeleteRecord(3, f);
                           }},
                      Case{"EditAmount",
                           [](transactions::TrnEditor& e, ScriptedPrompter&) {
                               grid::FieldTexts f{};
                               e.LoadFields(4, f);
                               f[6] = "77";
                               // Money counts ten-thousandths of a unit, so "77" must read back as
                               // 77 * 10000 = 770000.
                               return e.SaveEdit(4, 6, f) && e.Data().ReadTrn(4)->Amount() == 770000;
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
