#include "periods/prioryear.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "ledger/yearchange.h"
#include "periods/periodrollover.h"

namespace periods {

namespace fileops = ledger::fileops;

namespace {

constexpr const char* kOperation = "GoBackPriorYear";

// The prior chart (bytes of PRKVGL.COA) with the accounts created in the later year
// (bytes of VOZE.COA) that it lacks, opening balance and prior percentage 0: the chart in
// number order, each number once. A renumbering in the later year changes the prior
// chart's record where it stands, so that chart need not be in order: an account is
// looked for wherever it stands, and the merged chart is sorted.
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
    std::vector<ledger::AccountRecord> chart = decode(prior);
    std::unordered_set<std::string> numbers;
    for (const auto& rec : chart) numbers.insert(rec.AcctNoPadded());
    for (auto rec : decode(later)) {
        if (!numbers.insert(rec.AcctNoPadded()).second) continue;
        rec.SetBeginBalance(0);
        rec.SetPriorPctSales(0);
        chart.push_back(rec);
    }
    // The prior year's record comes first among equal numbers and is the one kept.
    std::stable_sort(chart.begin(), chart.end(), [](const ledger::AccountRecord& a, const ledger::AccountRecord& b) {
        return a.CompareAcctNo(b.AcctNoPadded()) < 0;
    });
    chart.erase(std::unique(chart.begin(), chart.end(),
                            [](const ledger::AccountRecord& a, const ledger::AccountRecord& b) {
                                return a.CompareAcctNo(b.AcctNoPadded()) == 0;
                            }),
                chart.end());
    std::string out;
    for (const auto& rec : chart) ledger::AppendImage(out, rec);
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

    if (auto s = ledger::SaveAll(l); !s) return reloadSame(ledger::ErrorText(s.error(), kOperation, s.error().Where));
    if (auto why = MissingFrom(l, ledger::kTrnFile, ledger::kCoaFile, ledger::kCfgFile); !why.empty())
        return reloadSame("The prior year cannot be made current: " + why + ".");

    // Both charts as they are on the disk now, before the first change.
    auto priorChart = fileops::ReadAll(l.File(kPriorCoa));
    if (!priorChart) return reloadSame(ledger::ErrorText(priorChart.error(), kOperation, priorChart.error().Where));
    auto laterChart = fileops::ReadAll(l.File(ledger::kCoaFile));
    if (!laterChart) return reloadSame(ledger::ErrorText(laterChart.error(), kOperation, laterChart.error().Where));

    // One change of the books: a failure puts every file back (and what a cut-off one
    // left, the next load does).
    if (auto s = ledger::CommitGoBackYear(l, MergedChart(*priorChart, *laterChart)); !s)
        return reloadSame(ledger::ErrorText(s.error(), kOperation, s.error().Where));

    auto loaded = ledger::ReadData(l, nullptr);
    if (!loaded) {
        // The prior year does not load: the later year is put back as it was.
        const std::string text = ledger::ReadDataErrorText(loaded.error());
        if (auto s = ledger::UndoGoBackYear(l, *priorChart); !s) {
            const std::string why = text + " Not every file could be put back: the current year's files may be "
                                           "named NKVGL.* and the prior year's VOZE.* or PRKVGL.*. Do not work in "
                                           "this data directory before they are restored.";
            if (auto r = ledger::ReadData(l, nullptr); !r) return unloaded(why + " " + ledger::ReadDataErrorText(r.error()));
            return tell(why);
        }
        return reloadSame(text);
    }
    for (const auto& notice : loaded->Notices) prompt.MsgFn(notice, false, 2);
    return Outcome::Done;
}

}  // namespace periods
