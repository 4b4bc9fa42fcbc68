/*
 * Replaces the files of the current, prior and parked years, with one ChangeUnit for each
 * operation. Each operation queues whole file images and removals, attaches a history note with
 * YearMark set, and calls Commit last. A close builds its images from records in memory and then
 * brings the Ledger object into step with them. Going back and its reversal share one helper that
 * copies bytes already on disk and leaves the Ledger object untouched.
 */
#include "yearchange.h"

#include <algorithm>
#include <initializer_list>

#include "changeunit.h"
#include "chart.h"
#include "fileops.h"
#include "persistence.h"

namespace ledger {
Status CommitYearClose(Ledger& l, const YearCloseRecords& year, bool dropNext)
{
    auto records = [](const std::vector<TransactionRecord>& trn) {
        std::string out;
        out.reserve(trn.size() * TransactionRecord::kSize);
        for (const auto& r : trn) AppendImage(out, r);
        return out;
    };
    const std::size_t accounts = year.NewChart.size();
    // Chart arrays count accounts from 1 and leave slot 0 blank, so NewChart is shifted by one: 3
    // accounts need 4 slots and land in 1 to 3.
    std::vector<AccountRecord> chart(accounts + 1);
    std::copy(year.NewChart.begin(), year.NewChart.end(), chart.begin() + 1);

    // The prior-year set first, in the order the journal lists it.
    ChangeUnit unit(l.Dir);
    unit.Replace(kPriorTrnFile, records(year.PriorTrn));
    unit.Replace(kPriorCoaFile, ChartImage(l.coa_, l.acctCount_));
    unit.Replace(kPriorCfgFile, ConfigImage(year.PriorCfg));
    unit.Replace(kTrnFile, records(year.NewTrn));
    unit.Replace(kCoaFile, ChartImage(chart, static_cast<int>(accounts)));
    unit.Replace(kCfgFile, ConfigImage(year.NewCfg));
    if (dropNext)
        for (const char* name : {kNextTrnFile, kNextCoaFile, kNextCfgFile}) unit.Remove(name);
    HistoryNote note;
    note.Words = "Closed the year";
    note.YearMark = true;
    unit.Record(std::move(note));
    (void)l.trnFile_.Close();
    const Status done = unit.Commit();
    // Opened again before the outcome of Commit is looked at, so that a failed close also leaves
    // the ledger with an open transaction file. The commit error is reported first.
    auto reopened = RecordFile::Open(l.File(kTrnFile), TransactionRecord::kSize, false);
    if (reopened) l.trnFile_ = std::move(*reopened);
    if (!done) return done;
    if (!reopened) return std::unexpected(reopened.error());
    // The new year in memory: the chart keeps its room, the accounts their places.
    if (accounts + 1 > l.coa_.size()) {
        // Grows with 50 spare places plus slot 0: 120 accounts give a capacity of 170 and a vector
        // of 171.
        l.coaCapacity_ = static_cast<int>(accounts) + 50;
        l.coa_.resize(static_cast<std::size_t>(l.coaCapacity_) + 1);
    }
    std::copy(year.NewChart.begin(), year.NewChart.end(), l.coa_.begin() + 1);
    l.acctCount_ = static_cast<int>(accounts);
    l.cfg_ = year.NewCfg;
    l.trnCount_ = static_cast<int>(year.NewTrn.size());
    return {};
}

namespace {

// One copy by file name. The source stays in place unless another move overwrites it or the
// removal list names it.
struct Move {
    const char* From;
    const char* To;
};

// Each move's file copied to its new name (the sets as the files hold them now, read
// before the first change), chart written as chartName, and the names left behind removed.
Status Exchange(const Ledger& l, std::initializer_list<Move> moves, const char* chartName, std::string chart,
                std::initializer_list<const char*> removed, std::string words)
{
    ChangeUnit unit(l.Dir);
    HistoryNote note;
    note.Words = std::move(words);
    note.YearMark = true;
    unit.Record(std::move(note));
    // A name can be the source of one move and the target of another, as kTrnFile is in both
    // callers. This works because each source is read from disk while the replacements only wait
    // for Commit.
    for (const Move m : moves) {
        auto bytes = fileops::ReadAll(l.File(m.From));
        if (!bytes) return std::unexpected(bytes.error());
        unit.Replace(m.To, std::move(*bytes));
    }
    unit.Replace(chartName, std::move(chart));
    for (const char* name : removed) unit.Remove(name);
    return unit.Commit();
}

}  // namespace

Status CommitGoBackYear(const Ledger& l, std::string priorChart)
{
    // kPriorCoaFile is removed without being copied, because priorChart takes its place as the
    // current chart.
    return Exchange(l,
                    {{kTrnFile, kNextTrnFile}, {kCoaFile, kNextCoaFile}, {kCfgFile, kNextCfgFile}, {kPriorTrnFile, kTrnFile},
                     {kPriorCfgFile, kCfgFile}},
                    kCoaFile, std::move(priorChart), {kPriorTrnFile, kPriorCoaFile, kPriorCfgFile}, "Went back to the prior year");
}

Status UndoGoBackYear(const Ledger& l, std::string priorChart)
{
    // The current chart is not copied back: kNextCoaFile overwrites it, and the prior set gets
    // priorChart instead.
    return Exchange(l,
                    {{kTrnFile, kPriorTrnFile}, {kCfgFile, kPriorCfgFile}, {kNextTrnFile, kTrnFile}, {kNextCoaFile, kCoaFile},
                     {kNextCfgFile, kCfgFile}},
                    kPriorCoaFile, std::move(priorChart), {kNextTrnFile, kNextCoaFile, kNextCfgFile},
                    "Returned to the newer year");
}

}  // namespace ledger
