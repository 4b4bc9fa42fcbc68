#include "periods/prioryear.h"

#include <string>
#include <utility>
#include <vector>

#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "ledger/yearrecovery.h"
#include "periods/periodrollover.h"

namespace periods {

namespace fileops = ledger::fileops;

namespace {

constexpr const char* kOperation = "GoBackPriorYear";

// The exchange of the sets, one rename at a time, each one undone in reverse order when a
// later one fails. The prior chart with the later year's new accounts is written first
// as VOZE.COA.goback and takes VOZE.COA's place; PRKVGL.COA, the chart as it was, stays
// until every rename is done, so that a go-back cut off at any point can be taken back
// (the year journal, ledger/yearrecovery.h, tells a later load how far it had come).
class Exchange {
public:
    explicit Exchange(const ledger::Ledger& l) : l_(l) {}

    // Writes the merged chart and the journal, then renames.
    ledger::Status Run(const std::string& mergedChart)
    {
        // A parked later year left behind cannot exist in a sound data directory (the
        // prior set is gone while one exists); the renames would replace it anyway.
        for (const char* name : {kNextTrn, kNextCoa, kNextCfg}) {
            if (!fileops::Exists(l_.File(name))) continue;
            if (auto s = fileops::Remove(l_.File(name)); !s) return s;
            faults::Step();
        }
        if (auto s = fileops::WriteAtomically(l_.File(ledger::kGoBackChartFile), mergedChart); !s) return s;
        staged_ = true;
        faults::Step();
        ledger::YearJournal journal;
        journal.Op = ledger::YearJournal::Operation::GoBack;
        if (auto s = ledger::WriteYearJournal(l_.Dir, journal); !s) return s;
        journaled_ = true;
        faults::Step();

        const std::pair<const char*, const char*> moves[] = {
            {ledger::kTrnFile, kNextTrn},          {kPriorTrn, ledger::kTrnFile}, {ledger::kCoaFile, kNextCoa},
            {ledger::kGoBackChartFile, ledger::kCoaFile}, {ledger::kCfgFile, kNextCfg}, {kPriorCfg, ledger::kCfgFile},
        };
        for (const auto& [from, to] : moves) {
            if (auto s = fileops::Rename(l_.File(from), l_.File(to)); !s) return s;
            done_.emplace_back(from, to);
            faults::Step();
        }
        if (auto s = fileops::SyncDirectory(l_.Dir); !s) return s;
        journal.Committed = true;
        if (auto s = ledger::WriteYearJournal(l_.Dir, journal); !s) return s;
        faults::Step();
        return {};
    }

    // After the commit: the chart before the merge and the journal go.
    void Finish()
    {
        if (fileops::Remove(l_.File(kPriorCoa)) && fileops::SyncDirectory(l_.Dir)) {
            faults::Step();
            if (ledger::RemoveYearJournal(l_.Dir)) journaled_ = false;
            faults::Step();
        }
    }

    // Puts every file back; priorChart is PRKVGL.COA as it was, written again when Finish
    // had removed it. False when that failed.
    bool Undo(const std::string& priorChart)
    {
        bool ok = true;
        if (!done_.empty() && !fileops::Exists(l_.File(kPriorCoa)))
            ok = fileops::WriteAtomically(l_.File(kPriorCoa), priorChart).has_value();
        for (auto it = done_.rbegin(); ok && it != done_.rend(); ++it)
            if (!fileops::Rename(l_.File(it->second), l_.File(it->first))) ok = false;
        if (ok) done_.clear();
        if (ok && staged_ && !fileops::Remove(l_.File(ledger::kGoBackChartFile))) ok = false;
        (void)fileops::SyncDirectory(l_.Dir);
        // The journal stays when a file could not be put back: the next load finishes it.
        if (ok && journaled_) ok = ledger::RemoveYearJournal(l_.Dir).has_value();
        return ok;
    }

private:
    const ledger::Ledger& l_;
    bool staged_ = false, journaled_ = false;
    std::vector<std::pair<std::string, std::string>> done_;
};

// The prior chart (bytes of PRKVGL.COA) with the accounts created in the later year
// (bytes of VOZE.COA) that it lacks, in number order, opening balance and prior
// percentage 0.
std::string MergedChart(const std::string& prior, const std::string& later)
{
    auto decode = [](const std::string& bytes) {
        std::vector<ledger::AccountRecord> out;
        const std::size_t count = bytes.size() / ledger::AccountRecord::kSize;
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(ledger::AccountRecord::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) +
                                                        i * ledger::AccountRecord::kSize));
        return out;
    };
    // Each one is placed as an insertion into the sorted chart places it.
    std::vector<ledger::AccountRecord> chart = decode(prior);
    for (auto rec : decode(later)) {
        const std::string key = rec.AcctNoPadded();
        std::size_t lo = 0, hi = chart.size();
        bool found = false;
        while (lo < hi && !found) {
            const std::size_t mid = (lo + hi) / 2;
            const int c = chart[mid].CompareAcctNo(key);
            if (c == 0) found = true;
            else if (c < 0) lo = mid + 1;
            else hi = mid;
        }
        if (found) continue;
        rec.SetBeginBalance(0);
        rec.SetPriorPctSales(0);
        chart.insert(chart.begin() + static_cast<std::ptrdiff_t>(lo), rec);
    }
    std::string out;
    for (const auto& rec : chart) {
        std::uint8_t buf[ledger::AccountRecord::kSize];
        rec.Encode(buf);
        out.append(reinterpret_cast<const char*>(buf), sizeof buf);
    }
    return out;
}

// A set is complete when its three files exist and their lengths fit their records.
std::string MissingFrom(const ledger::Ledger& l, const char* trn, const char* coa, const char* cfg)
{
    for (const char* name : {trn, coa, cfg}) {
        if (!fileops::Exists(l.File(name))) return std::string(name) + " is missing";
    }
    auto coaSize = fileops::Size(l.File(coa));
    if (!coaSize || *coaSize % static_cast<std::int64_t>(ledger::AccountRecord::kSize) != 0)
        return std::string(coa) + " is damaged";
    auto cfgSize = fileops::Size(l.File(cfg));
    if (!cfgSize || *cfgSize < static_cast<std::int64_t>(ledger::ConfigRecord::kSize))
        return std::string(cfg) + " is damaged";
    return {};
}

}  // namespace

Outcome GoBackPriorYear(ledger::Ledger& l, ledger::Prompter& prompt, const PriorYearOptions& options)
{
    if (!prompt.MsgFn(kGoBackQuestion, true, 2)) return Outcome::Cancelled;
    if (options.BeforeChange && !options.BeforeChange()) return Outcome::Cancelled;
    auto tell = [&](const std::string& text) {
        prompt.Hourglass(false);
        prompt.MsgFn(text, false, 2);
        return Outcome::Failed;
    };
    // The ledger could not be loaded again: the program cannot go on.
    auto unloaded = [&](const std::string& text) {
        prompt.Hourglass(false);
        if (options.Fatal) options.Fatal(text);
        else prompt.MsgFn(text, false, 2);
        return Outcome::Failed;
    };
    // After the ledger was saved and closed, the files are unchanged: load them again and
    // say so only when that worked.
    auto reloadSame = [&](const std::string& text) {
        if (auto r = ledger::ReadData(l, nullptr); !r) return unloaded(text + " " + ledger::ReadDataErrorText(r.error()));
        return tell(text + " Nothing was changed.");
    };

    // Every file of both sets must be there before the first rename.
    if (auto why = MissingFrom(l, kPriorTrn, kPriorCoa, kPriorCfg); !why.empty())
        return tell("The prior year cannot be made current: " + why + ". Nothing was changed.");

    if (auto s = ledger::SaveAll(l); !s) return reloadSame(ErrorText(s.error(), kOperation));
    if (auto why = MissingFrom(l, ledger::kTrnFile, ledger::kCoaFile, ledger::kCfgFile); !why.empty())
        return reloadSame("The prior year cannot be made current: " + why + ".");

    // Both charts as they are on the disk now, before the first change.
    auto priorChart = fileops::ReadAll(l.File(kPriorCoa));
    if (!priorChart) return reloadSame(ErrorText(priorChart.error(), kOperation));
    auto laterChart = fileops::ReadAll(l.File(ledger::kCoaFile));
    if (!laterChart) return reloadSame(ErrorText(laterChart.error(), kOperation));

    Exchange exchange(l);
    auto reloadOld = [&](const std::string& text) {
        const bool undone = exchange.Undo(*priorChart);
        if (!undone) {
            const std::string why = text + " Not every file could be put back: the current year's files may be "
                                           "named NKVGL.* and the prior year's VOZE.* or PRKVGL.*. Do not work in "
                                           "this data directory before they are restored.";
            if (auto r = ledger::ReadData(l, nullptr); !r) return unloaded(why + " " + ledger::ReadDataErrorText(r.error()));
            return tell(why);
        }
        return reloadSame(text);
    };
    if (auto s = exchange.Run(MergedChart(*priorChart, *laterChart)); !s)
        return reloadOld(ErrorText(s.error(), kOperation));
    exchange.Finish();

    auto loaded = ledger::ReadData(l, nullptr);
    if (!loaded) return reloadOld(ledger::ReadDataErrorText(loaded.error()));
    for (const auto& notice : loaded->Notices) prompt.MsgFn(notice, false, 2);
    return Outcome::Done;
}

}  // namespace periods
