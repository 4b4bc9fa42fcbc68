#include "periods/prioryear.h"

#include <string>
#include <utility>
#include <vector>

#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "periods/periodrollover.h"

namespace periods {

namespace fileops = ledger::fileops;

namespace {

constexpr const char* kOperation = "GoBackPriorYear";

// The nine-file exchange, one rename at a time, each one undone in reverse order when a
// later one fails. A parked later year left behind (it cannot exist in a sound data
// directory: the prior set is gone while one exists) is replaced by the rename itself.
class Exchange {
public:
    explicit Exchange(const ledger::Ledger& l) : l_(l) {}

    ledger::Status Run()
    {
        const std::pair<const char*, const char*> moves[] = {
            {ledger::kTrnFile, kNextTrn}, {kPriorTrn, ledger::kTrnFile}, {ledger::kCoaFile, kNextCoa},
            {kPriorCoa, ledger::kCoaFile}, {ledger::kCfgFile, kNextCfg}, {kPriorCfg, ledger::kCfgFile},
        };
        for (const auto& [from, to] : moves) {
            if (auto s = fileops::Rename(l_.File(from), l_.File(to)); !s) return s;
            done_.emplace_back(from, to);
        }
        return fileops::SyncDirectory(l_.Dir);
    }

    bool Undo()
    {
        bool ok = true;
        for (auto it = done_.rbegin(); it != done_.rend(); ++it)
            if (!fileops::Rename(l_.File(it->second), l_.File(it->first))) ok = false;
        done_.clear();
        (void)fileops::SyncDirectory(l_.Dir);
        return ok;
    }

private:
    const ledger::Ledger& l_;
    std::vector<std::pair<std::string, std::string>> done_;
};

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

Outcome GoBackPriorYear(ledger::Ledger& l, ledger::Prompter& prompt)
{
    if (!prompt.MsgFn(kGoBackQuestion, true, 2)) return Outcome::Cancelled;
    auto tell = [&](const std::string& text) {
        prompt.Hourglass(false);
        prompt.MsgFn(text, false, 2);
        return Outcome::Failed;
    };

    // Every file of both sets must be there before the first rename.
    if (auto why = MissingFrom(l, kPriorTrn, kPriorCoa, kPriorCfg); !why.empty())
        return tell("The prior year cannot be made current: " + why + ". Nothing was changed.");

    if (auto s = ledger::SaveAll(l); !s) {
        (void)ledger::ReadData(l, nullptr);
        return tell(ErrorText(s.error(), kOperation) + " Nothing was changed.");
    }
    if (auto why = MissingFrom(l, ledger::kTrnFile, ledger::kCoaFile, ledger::kCfgFile); !why.empty()) {
        (void)ledger::ReadData(l, nullptr);
        return tell("The prior year cannot be made current: " + why + ". Nothing was changed.");
    }

    Exchange exchange(l);
    auto reloadOld = [&](const std::string& text) {
        const bool undone = exchange.Undo();
        auto r = ledger::ReadData(l, nullptr);
        if (!undone)
            return tell(text + " Not every file could be put back: the current year's files may be named NKVGL.* "
                               "and the prior year's VOZE.* or PRKVGL.*. Do not work in this data directory before "
                               "they are restored.");
        if (!r) return tell(text + " " + ledger::ReadDataErrorText(r.error()));
        return tell(text + " Nothing was changed.");
    };
    if (auto s = exchange.Run(); !s) return reloadOld(ErrorText(s.error(), kOperation));

    auto loaded = ledger::ReadData(l, nullptr);
    if (!loaded) return reloadOld(ledger::ReadDataErrorText(loaded.error()));
    for (const auto& notice : loaded->Notices) prompt.MsgFn(notice, false, 2);

    // Accounts created in the later year join the prior year's chart in number order,
    // as PostAccount inserts them, with one chart save for all of them.
    auto later = fileops::ReadAll(l.File(kNextCoa));
    if (!later) return tell(ErrorText(later.error(), kOperation));
    const std::size_t count = later->size() / ledger::AccountRecord::kSize;
    std::vector<ledger::AccountRecord> added;
    for (std::size_t i = 0; i < count; ++i) {
        auto rec = ledger::AccountRecord::Decode(reinterpret_cast<const std::uint8_t*>(later->data()) +
                                                 i * ledger::AccountRecord::kSize);
        if (l.FindAccount(rec.AcctNoPadded()) != 0) continue;
        rec.SetBeginBalance(0);
        rec.SetPriorPctSales(0);
        const std::string key = rec.AcctNoPadded();
        int lo = 1, hi = l.AcctCount;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (l.Coa[static_cast<std::size_t>(mid)].CompareAcctNo(key) > 0) hi = mid - 1;
            else lo = mid + 1;
        }
        if (l.AcctCount >= l.CoaCapacity) {
            l.CoaCapacity = l.AcctCount + 50;
            l.Coa.resize(static_cast<std::size_t>(l.CoaCapacity) + 1);
        }
        std::move_backward(l.Coa.begin() + lo, l.Coa.begin() + l.AcctCount + 1, l.Coa.begin() + l.AcctCount + 2);
        l.Coa[static_cast<std::size_t>(lo)] = rec;
        ++l.AcctCount;
    }
    if (auto s = ledger::SaveCoa(l); !s) return tell(ledger::SaveCoaErrorText(s.error()));
    return Outcome::Done;
}

}  // namespace periods
