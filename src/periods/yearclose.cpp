#include "periods/yearclose.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "periods/periodrollover.h"
#include "periods/recurring.h"

namespace periods {

using ledger::AccountRecord;
using ledger::ConfigRecord;
using ledger::Money;
using ledger::TransactionRecord;
namespace fileops = ledger::fileops;

namespace {

constexpr const char* kOperation = "StartNewYear";
constexpr const char* kStaged = ".yearend";  // a new file written before it takes its place
constexpr const char* kKept = ".old";        // the file it replaces, kept until the close is complete

std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

std::string Trim(std::string s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

int CountPeriods(const ConfigRecord& cfg)
{
    int n = 0;
    while (n < ledger::kMaxPeriods && cfg.PeriodBreak(n + 1) > 0) ++n;
    return n;
}

// Integer division rounded half to even, as an amount assignment rounds.
Money DivideRounded(__int128 num, __int128 den)
{
    if (den < 0) num = -num, den = -den;
    __int128 q = num / den, r = num % den;
    if (r < 0) r = -r;
    const int sign = num < 0 ? -1 : 1;
    if (2 * r > den || (2 * r == den && (q % 2) != 0)) q += sign;
    return static_cast<Money>(q);
}

std::string WithThousands(std::uintmax_t v)
{
    std::string s = std::to_string(v);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), ",");
    return s;
}

// The new year's files, complete in memory before the first byte is written.
struct Images {
    std::string PriorTrn, PriorCoa, PriorCfg, Trn, Coa, Cfg;
};

template <typename R>
void Append(std::string& out, const R& r)
{
    std::uint8_t buf[R::kSize];
    r.Encode(buf);
    out.append(reinterpret_cast<const char*>(buf), R::kSize);
}

// Replaces the six files of the close. Every new file is already on the disk under its
// staged name; each one it replaces is first kept under a second name (a hard link, or a
// copy where the file system has none), so that any failure can put every file back.
// The prior-year set goes first: from then on the closed year's data is safe in it,
// whatever happens to the current set.
class Commit {
public:
    explicit Commit(const ledger::Ledger& l) : l_(l) {}

    ledger::Status Run(const std::vector<std::string>& names)
    {
        for (const auto& name : names) {
            if (auto s = Keep(name); !s) return s;
            if (auto s = fileops::Rename(Staged(name), l_.File(name)); !s) return s;
            placed_.push_back(name);
        }
        return fileops::SyncDirectory(l_.Dir);
    }

    // Puts every replaced file back. False when that failed too.
    bool Undo(const std::vector<std::string>& names)
    {
        bool ok = true;
        for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
            const bool hadOld = std::find(kept_.begin(), kept_.end(), *it) != kept_.end();
            if (hadOld) {
                if (!fileops::Rename(Kept(*it), l_.File(*it))) ok = false;
            } else if (!fileops::Remove(l_.File(*it))) {
                ok = false;
            }
        }
        for (const auto& name : names) {
            (void)fileops::Remove(Staged(name));
            if (std::find(placed_.begin(), placed_.end(), name) == placed_.end()) (void)fileops::Remove(Kept(name));
        }
        (void)fileops::SyncDirectory(l_.Dir);
        return ok;
    }

    void Finish(const std::vector<std::string>& names)
    {
        for (const auto& name : names) (void)fileops::Remove(Kept(name));
    }

    std::filesystem::path Staged(const std::string& name) const { return l_.File(name + kStaged); }
    std::filesystem::path Kept(const std::string& name) const { return l_.File(name + kKept); }

private:
    ledger::Status Keep(const std::string& name)
    {
        const auto path = l_.File(name);
        if (!fileops::Exists(path)) return {};
        if (auto s = fileops::Remove(Kept(name)); !s) return s;
        std::error_code ec;
        std::filesystem::create_hard_link(path, Kept(name), ec);
        if (ec) {
            if (auto s = fileops::CopyAtomically(path, Kept(name)); !s) return s;
        }
        kept_.push_back(name);
        return {};
    }

    const ledger::Ledger& l_;
    std::vector<std::string> kept_, placed_;
};

}  // namespace

Money PercentOf(Money x, Money base)
{
    if (base <= 0) return 0;
    return DivideRounded(static_cast<__int128>(x) * ledger::kMoneyScale, base);
}

std::string DefaultProfitAccount(const ledger::Ledger& l)
{
    int last = 0;
    for (int j = 1; j <= l.AcctCount; ++j)
        if (l.Coa[static_cast<std::size_t>(j)].AcctType() == 2) last = j;
    for (int j = last; j >= 1; --j) {
        const auto& a = l.Coa[static_cast<std::size_t>(j)];
        if (a.AcctType() != 2) continue;
        std::string d = a.Description();
        d.erase(0, std::min(d.find_first_not_of(' '), d.size()));
        std::transform(d.begin(), d.end(), d.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        if (d.starts_with("RETA") || d.starts_with("BALA")) return Trim(a.AcctNo());
    }
    return {};
}

Outcome StartNewYear(ledger::Ledger& l, ledger::Prompter& prompt, const YearCloseOptions& options)
{
    auto refuse = [&](const std::string& text) {
        prompt.Hourglass(false);
        prompt.MsgFn(text, false, 2);
        return Outcome::Failed;
    };
    const auto pb = [](const ConfigRecord& cfg, int p) { return static_cast<int>(cfg.PeriodBreak(p)); };

    // An empty current period is not closed: the year ends with the period before it.
    // Later periods (reached by going back) keep their place behind it.
    ConfigRecord cfg1 = l.Cfg;
    int c = l.CurrentPeriod();
    const bool dropEmpty = c > 1 && pb(cfg1, c) == pb(cfg1, c - 1);
    if (dropEmpty) {
        for (int i = c; i < ledger::kMaxPeriods; ++i) cfg1.SetPeriodBreak(i, cfg1.PeriodBreak(i + 1));
        cfg1.SetPeriodBreak(ledger::kMaxPeriods, 0);
        --c;
        cfg1.SetCurrentPeriod(I16(c));
    }
    const int n = CountPeriods(cfg1);
    if (c < 1 || c > n) return refuse("The current period " + std::to_string(c) + " holds no transactions to close.");

    // Everything that could stop the close is checked before the first change.
    auto next = ReadNextYear(l);
    if (!next) return refuse(next.error() + " The year was not closed.");
    const int moved = n - c;
    if (moved + next->Periods > ledger::kMaxPeriods) {
        return refuse("The year cannot be closed: the new year would have " + std::to_string(moved + next->Periods) +
                      " periods (" + std::to_string(moved) + " moved from this year and " +
                      std::to_string(next->Periods) +
                      " brought back from the later year), and there is a maximum of 15 accounting periods each "
                      "year. Combine periods with Change Period Breaks first.");
    }
    const int movedRecords = pb(cfg1, n) - pb(cfg1, c);
    if (movedRecords + next->Records > ledger::kMaxTransactions) {
        return refuse("The year cannot be closed: the new year would start with " +
                      std::to_string(movedRecords + next->Records) + " transactions, more than the " +
                      std::to_string(ledger::kMaxTransactions) + " a year can hold.");
    }
    auto fileRecords = l.TrnFile.Records();
    if (!fileRecords) return refuse(ErrorText(fileRecords.error(), kOperation));
    if (pb(cfg1, n) > *fileRecords) {
        return refuse("The period table points past the end of VOZE.TRN. Use Change Period Breaks to repair it. "
                      "The year was not closed.");
    }
    {
        const std::uintmax_t chart = static_cast<std::uintmax_t>(l.AcctCount) * AccountRecord::kSize;
        const std::uintmax_t needed = static_cast<std::uintmax_t>(*fileRecords) * TransactionRecord::kSize +
                                      static_cast<std::uintmax_t>(movedRecords + next->Records + kMaxRecurring) *
                                          TransactionRecord::kSize +
                                      3 * chart + 2 * ConfigRecord::kSize;
        std::optional<std::uintmax_t> free;
        if (options.FreeSpace) {
            free = options.FreeSpace(l.Dir);
        } else {
            std::error_code ec;
            const auto info = std::filesystem::space(l.Dir, ec);
            if (!ec) free = info.available;
        }
        if (free && *free < needed) {
            return refuse(std::to_string(ledger::err::DiskFull) + " - Disk full. Closing the year needs " +
                          WithThousands(needed) + " bytes free in the data directory and " + WithThousands(*free) +
                          " are free. The year was not closed.");
        }
    }

    if (dropEmpty) {
        const ConfigRecord before = l.Cfg;
        l.Cfg = cfg1;
        if (auto s = ledger::SaveCfg(l); !s) {
            l.Cfg = before;
            return refuse(ErrorText(s.error(), kOperation));
        }
    }

    if (pb(cfg1, c + 1) > 0) {
        prompt.Beep();
        if (!prompt.MsgFn(kNotLastPeriodText, true, 1)) return Outcome::Cancelled;
    }

    // The profit account.
    int profit = 0;
    std::string def = DefaultProfitAccount(l);
    for (;;) {
        prompt.Hourglass(false);
        const std::string answer = Trim(prompt.InputBoxFn(kProfitAccountPrompt, def, false, 4));
        if (answer.empty()) return Outcome::Cancelled;
        prompt.Hourglass(true);
        const std::string key = ledger::PadAcct(answer);
        for (int j = 1; j <= l.AcctCount && profit == 0; ++j) {
            if (l.Coa[static_cast<std::size_t>(j)].AcctNoPadded() != key) continue;
            if (!l.Coa[static_cast<std::size_t>(j)].IsEntryAccount()) break;
            profit = j;
        }
        if (profit != 0) break;
        prompt.Hourglass(false);
        prompt.Beep();
        prompt.MsgFn(kInvalidAccountText, false, 0);
        def.clear();
    }

    // The recurring transactions of the closed period open the new year, unless later
    // periods or a parked later year come first.
    std::vector<TransactionRecord> recurring;
    if (pb(cfg1, c + 1) == 0 && !fileops::Exists(l.File(kNextCoa))) {
        auto got = CollectRecurring(l, prompt);
        if (!got) return refuse(ErrorText(got.error(), kOperation));
        recurring = std::move(*got);
    }

    // The year's transactions, in one read.
    std::vector<std::uint8_t> trn(static_cast<std::size_t>(*fileRecords) * TransactionRecord::kSize);
    if (auto s = l.TrnFile.ReadRecords(1, *fileRecords, trn.data()); *fileRecords > 0 && !s)
        return refuse(ErrorText(s.error(), kOperation));
    auto record = [&](int i) { return TransactionRecord::Decode(&trn[static_cast<std::size_t>(i - 1) * TransactionRecord::kSize]); };

    // Year-to-date balances. An amount whose account is not in the chart counts nowhere.
    std::unordered_map<std::string, int> index;
    for (int j = l.AcctCount; j >= 1; --j) index[l.Coa[static_cast<std::size_t>(j)].AcctNoPadded()] = j;
    std::vector<Money> a(static_cast<std::size_t>(l.AcctCount) + 1, 0);
    for (int j = 1; j <= l.AcctCount; ++j) a[static_cast<std::size_t>(j)] = l.Coa[static_cast<std::size_t>(j)].BeginBalance();
    for (int i = 1; i <= pb(cfg1, c); ++i) {
        const auto r = record(i);
        if (auto it = index.find(r.AcctNoPadded()); it != index.end()) a[static_cast<std::size_t>(it->second)] += r.Amount();
    }

    // One percent of the year's sales: the income accounts right after the last
    // liabilities-and-equity account (credits, so the sum is negated).
    int lastEquity = 0;
    for (int j = 1; j <= l.AcctCount; ++j)
        if (l.Coa[static_cast<std::size_t>(j)].AcctType() == 2) lastEquity = j;
    Money sales = 0;
    for (int j = lastEquity + 1; j <= l.AcctCount && l.Coa[static_cast<std::size_t>(j)].AcctType() == 3; ++j)
        sales -= a[static_cast<std::size_t>(j)];
    sales = DivideRounded(sales, 100);

    // Roll the chart. T(k) accumulates the income-statement accounts up to level k; an
    // account of level k takes its total from T(k) and clears the levels below.
    Images img;
    std::vector<AccountRecord> chart(l.Coa.begin() + 1, l.Coa.begin() + 1 + l.AcctCount);
    std::array<Money, 10> t{};
    for (auto& acct : chart) {
        Append(img.PriorCoa, acct);
        const std::size_t j = static_cast<std::size_t>(&acct - chart.data()) + 1;
        if (acct.AcctType() > 2) {
            const int level = std::clamp<int>(acct.Level(), 0, 9);
            for (int k = level; k <= 9; ++k) t[static_cast<std::size_t>(k)] += a[j];
            Money x = t[static_cast<std::size_t>(level)];
            if (acct.AcctType() % 2 == 1) x = -x;
            for (int k = 0; k <= level; ++k) t[static_cast<std::size_t>(k)] = 0;
            acct.SetPriorPctSales(PercentOf(x, sales));
            acct.SetBeginBalance(0);
        } else {
            acct.SetBeginBalance(a[j]);
        }
    }
    auto& r = chart[static_cast<std::size_t>(profit - 1)];
    r.SetBeginBalance(r.BeginBalance() + t[9]);
    for (const auto& acct : chart) Append(img.Coa, acct);

    // The closed year keeps every record; those of later periods are marked as moved.
    img.PriorTrn.assign(reinterpret_cast<const char*>(trn.data()), trn.size());
    std::vector<TransactionRecord> newTrn;
    newTrn.reserve(static_cast<std::size_t>(movedRecords + next->Records) + recurring.size());
    for (int i = pb(cfg1, c) + 1; i <= pb(cfg1, n); ++i) {
        auto rec = record(i);
        newTrn.push_back(rec);
        rec.SetAcctNo(ledger::kDeletedAcct);
        rec.Encode(reinterpret_cast<std::uint8_t*>(img.PriorTrn.data()) + static_cast<std::size_t>(i - 1) * TransactionRecord::kSize);
    }

    ConfigRecord prior = cfg1;
    for (int i = c + 1; i <= n; ++i) prior.SetPeriodBreak(i, 0);
    Append(img.PriorCfg, prior);

    ConfigRecord cfg = cfg1;
    const int base = pb(cfg1, c);
    for (int i = c + 1; i <= n; ++i) {
        cfg.SetPeriodBreak(i - c, I16(pb(cfg1, i) - base));
        cfg.SetPeriodBreak(i, 0);
    }
    int current = n - c;
    for (int i = current + 1; i <= ledger::kMaxPeriods; ++i) cfg.SetPeriodBreak(i, 0);

    if (next->Present && next->Records > 0) {
        auto file = ledger::RecordFile::Open(l.File(kNextTrn), TransactionRecord::kSize, false);
        if (!file) return refuse(ErrorText(file.error(), kOperation));
        std::vector<std::uint8_t> buf(static_cast<std::size_t>(next->Records) * TransactionRecord::kSize);
        if (auto s = file->ReadRecords(1, next->Records, buf.data()); !s) return refuse(ErrorText(s.error(), kOperation));
        int p = 1;
        for (int i = 1; i <= next->Records; ++i) {
            newTrn.push_back(TransactionRecord::Decode(&buf[static_cast<std::size_t>(i - 1) * TransactionRecord::kSize]));
            while (p <= next->Periods && next->Cfg.PeriodBreak(p) == i) {
                ++current;
                cfg.SetPeriodBreak(current, I16(static_cast<int>(newTrn.size())));
                ++p;
            }
        }
    }
    if (current == 0) current = 1;
    if (!recurring.empty()) {
        for (auto& rec : ShiftedOneMonth(std::move(recurring))) newTrn.push_back(rec);
        cfg.SetPeriodBreak(current, I16(static_cast<int>(newTrn.size())));
    }
    cfg.SetCurrentPeriod(I16(current));
    for (const auto& rec : newTrn) Append(img.Trn, rec);
    Append(img.Cfg, cfg);

    // Write the six files under their staged names, then put them in place.
    const std::vector<std::string> names = {kPriorTrn, kPriorCoa, kPriorCfg, ledger::kTrnFile, ledger::kCoaFile,
                                            ledger::kCfgFile};
    const std::vector<const std::string*> bytes = {&img.PriorTrn, &img.PriorCoa, &img.PriorCfg,
                                                   &img.Trn,      &img.Coa,      &img.Cfg};
    Commit commit(l);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (auto s = fileops::WriteAtomically(commit.Staged(names[i]), *bytes[i]); !s) {
            commit.Undo(names);
            return refuse(ErrorText(s.error(), kOperation) + " The year was not closed; the files are as they were.");
        }
    }
    (void)l.TrnFile.Close();
    auto reopen = [&]() -> ledger::Status {
        auto f = ledger::RecordFile::Open(l.File(ledger::kTrnFile), TransactionRecord::kSize, false);
        if (!f) return std::unexpected(f.error());
        l.TrnFile = std::move(*f);
        return {};
    };
    if (auto s = commit.Run(names); !s) {
        const bool restored = commit.Undo(names);
        const auto again = reopen();
        std::string text = ErrorText(s.error(), kOperation);
        if (restored && again) text += " The year was not closed; the files are as they were.";
        else
            text += " The year was not closed, and not every file could be put back: the closed year's files are "
                    "kept as VOZE.*" + std::string(kKept) + " and PRKVGL.*. Do not work in this data directory "
                    "before they are restored.";
        return refuse(text);
    }
    commit.Finish(names);

    std::string warning;
    if (next->Present) {
        for (const char* name : {kNextTrn, kNextCoa, kNextCfg}) {
            if (auto s = fileops::Remove(l.File(name)); !s && warning.empty()) {
                warning = "The year was closed, but " + std::string(name) + " could not be deleted: " +
                          s.error().Message() + ". Delete NKVGL.TRN, NKVGL.COA and NKVGL.CFG before closing the "
                          "year again, or the later year is brought back twice.";
            }
        }
        (void)fileops::SyncDirectory(l.Dir);
    }

    std::copy(chart.begin(), chart.end(), l.Coa.begin() + 1);
    l.Cfg = cfg;
    l.TrnCount = static_cast<int>(newTrn.size());
    if (auto s = reopen(); !s) return refuse(ErrorText(s.error(), kOperation));
    if (!warning.empty()) prompt.MsgFn(warning, false, 2);
    return Outcome::Done;
}

}  // namespace periods
