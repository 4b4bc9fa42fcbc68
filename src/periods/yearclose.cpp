#include "periods/yearclose.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "ledger/books.h"
#include "ledger/fileops.h"
#include "ledger/leveltotals.h"
#include "ledger/periodtable.h"
#include "ledger/persistence.h"
#include "ledger/text.h"
#include "ledger/yearchange.h"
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
// The copies a close made by hand or by another tool keeps of the files it replaces:
// never overwritten.
constexpr const char* kKept = ".old";

// Integer division rounded half to even, as an amount assignment rounds.
__int128 DivideRounded(__int128 num, __int128 den)
{
    if (den < 0) num = -num, den = -den;
    __int128 q = num / den, r = num % den;
    if (r < 0) r = -r;
    const int sign = num < 0 ? -1 : 1;
    if (2 * r > den || (2 * r == den && (q % 2) != 0)) q += sign;
    return q;
}

std::string WithThousands(std::uintmax_t v)
{
    std::string s = std::to_string(v);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), ",");
    return s;
}


}  // namespace

Money PercentOf(const ledger::MoneySum& x, const ledger::MoneySum& base)
{
    if (base <= 0) return 0;
    // Both sums are far inside 128 bits (amounts of at most 63 bits, a ledger's count of
    // them), so the product cannot wrap.
    return ledger::MoneySum::FromExact(DivideRounded(x.Exact() * ledger::kMoneyScale, base.Exact())).Clamped();
}

std::string DefaultProfitAccount(const ledger::Ledger& l)
{
    int last = 0;
    for (int j = 1; j <= l.AcctCount(); ++j)
        if (l.Coa()[static_cast<std::size_t>(j)].AcctType() == 2) last = j;
    for (int j = last; j >= 1; --j) {
        const auto& a = l.Coa()[static_cast<std::size_t>(j)];
        if (a.AcctType() != 2) continue;
        std::string d = ledger::TrimLeft(a.Description());
        std::transform(d.begin(), d.end(), d.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        if (d.starts_with("RETA") || d.starts_with("BALA")) return ledger::Trim(a.AcctNo());
    }
    return {};
}

namespace {

// One run of the close, step by step. Nothing is written before Build() has made the
// records of both years in memory; PutInPlace() then has the core write and replace the
// files.
class YearClose {
public:
    YearClose(ledger::Ledger& l, ledger::Prompter& prompt, const YearCloseOptions& options)
        : l_(l), prompt_(prompt), options_(options)
    {
    }

    Outcome Run()
    {
        if (auto why = Check(); !why.empty()) return Refuse(why);
        // The empty current period is dropped before the questions and stays dropped when
        // the close is cancelled; the open window closes first, since it works on the
        // period table. Otherwise the window closes only once everything is answered.
        if (dropEmpty_) {
            if (auto stop = Begin()) return *stop;
            if (dropEmpty_) {
                if (auto s = ledger::Books(l_).DropEmptyCurrentPeriod(); !s) {
                    if (s.error().What == ledger::PeriodError::Kind::Refused)
                        return Refuse(s.error().Refusal + " Use Change Period Breaks to repair it. The year was not closed.");
                    return Refuse(ledger::ErrorText(s.error().File, kOperation, s.error().File.Where));
                }
            }
        }
        if (c_ < n_) {
            prompt_.Beep();
            if (!prompt_.MsgFn(kNotLastPeriodText, true, 1)) return Outcome::Cancelled;
        }
        const std::string profitAcct = AskProfitAccount();
        if (profitAcct.empty()) return Outcome::Cancelled;
        if (!begun_) {
            if (auto stop = Begin()) return *stop;
        }
        const int profit = EntryAccount(profitAcct);
        if (profit == 0) return Refuse(std::string(kInvalidAccountText) + " The year was not closed.");
        if (auto why = Build(profit); !why.empty()) return Refuse(why);
        return PutInPlace();
    }

private:
    int Break(int p) const { return cfg1_.PeriodBreak(p); }

    // Before the first change: the caller closes its open window, whose closing logic may
    // change the ledger, so everything is checked again. How the close ended when it does
    // not go on.
    std::optional<Outcome> Begin()
    {
        begun_ = true;
        if (!options_.BeforeChange) return std::nullopt;
        if (!options_.BeforeChange()) return Outcome::Cancelled;
        if (auto why = Check(); !why.empty()) return Refuse(why);
        return std::nullopt;
    }

    // The index of the entry account with this padded number, or 0.
    int EntryAccount(const std::string& padded) const
    {
        for (int j = 1; j <= l_.AcctCount(); ++j) {
            const auto& a = l_.Coa()[static_cast<std::size_t>(j)];
            if (a.AcctNoPadded() == padded) return a.IsEntryAccount() ? j : 0;
        }
        return 0;
    }

    Outcome Refuse(const std::string& text)
    {
        prompt_.Hourglass(false);
        prompt_.MsgFn(text, false, 2);
        return Outcome::Failed;
    }

    // Plans the empty-period rule and checks everything that could stop the close, before
    // the first change. "" when the close can go ahead.
    std::string Check()
    {
        // An empty current period is not closed: the year ends with the period before it.
        // Later periods (reached by going back) keep their place behind it.
        // A damaged table is refused before anything changes: a gap would leave the
        // periods after it out of the new year.
        if (auto ok = ledger::ValidatePeriodTable(l_.Cfg(), l_.TrnCount()); !ok)
            return ok.error() + " Use Change Period Breaks to repair it. The year was not closed.";
        cfg1_ = l_.Cfg();
        c_ = l_.CurrentPeriod();
        dropEmpty_ = c_ > 1 && Break(c_) == Break(c_ - 1);
        if (dropEmpty_) {
            cfg1_ = ledger::WithoutEmptyPeriodTable(cfg1_, c_);
            --c_;
        }
        n_ = ledger::LastDefinedPeriod(cfg1_);
        if (c_ < 1 || c_ > n_) return "The current period " + std::to_string(c_) + " holds no transactions to close.";

        auto next = ReadNextYear(l_);
        if (!next) return next.error() + " The year was not closed.";
        next_ = *next;
        const int moved = n_ - c_;
        if (moved + next_.Periods > ledger::kMaxPeriods) {
            return "The year cannot be closed: the new year would have " + std::to_string(moved + next_.Periods) +
                   " periods (" + std::to_string(moved) + " moved from this year and " + std::to_string(next_.Periods) +
                   " brought back from the later year), and there is a maximum of 15 accounting periods each year. "
                   "Combine periods with Change Period Breaks first.";
        }
        movedRecords_ = Break(n_) - Break(c_);
        if (movedRecords_ + next_.Records > ledger::kMaxTransactions) {
            return "The year cannot be closed: the new year would start with " +
                   std::to_string(movedRecords_ + next_.Records) + " transactions, more than the " +
                   std::to_string(ledger::kMaxTransactions) + " a year can hold.";
        }
        // Kept copies of an earlier close that was interrupted hold data that may be
        // needed to repair the directory: never overwrite them.
        for (const auto& name : Names()) {
            if (fileops::Exists(l_.File(name + kKept))) {
                return name + kKept + " is left from a year end that was interrupted. Check the data directory "
                       "(keep a copy of it) and remove the *" + kKept + " files before closing the year. The year "
                       "was not closed.";
            }
        }
        auto records = l_.TrnFile().Records();
        if (!records) return ledger::ErrorText(records.error(), kOperation, records.error().Where);
        fileRecords_ = static_cast<int>(*records);
        if (Break(n_) > fileRecords_) {
            return "The period table points past the end of VOZE.TRN. Use Change Period Breaks to repair it. The "
                   "year was not closed.";
        }
        return CheckFreeSpace();
    }

    // The six new files and the chart's temporary copy of the next save.
    std::string CheckFreeSpace() const
    {
        const std::uintmax_t chart = static_cast<std::uintmax_t>(l_.AcctCount()) * AccountRecord::kSize;
        const std::uintmax_t needed =
            static_cast<std::uintmax_t>(fileRecords_) * TransactionRecord::kSize +
            static_cast<std::uintmax_t>(movedRecords_ + next_.Records + kMaxRecurring) * TransactionRecord::kSize +
            3 * chart + 2 * ConfigRecord::kSize;
        std::optional<std::uintmax_t> free;
        if (options_.FreeSpace) {
            free = options_.FreeSpace(l_.Dir);
        } else {
            std::error_code ec;
            const auto info = std::filesystem::space(l_.Dir, ec);
            if (!ec) free = info.available;
        }
        if (free && *free < needed) {
            return std::to_string(ledger::err::DiskFull) + " - Disk full. Closing the year needs " +
                   WithThousands(needed) + " bytes free in the data directory and " + WithThousands(*free) +
                   " are free. The year was not closed.";
        }
        return {};
    }

    // The account that takes the year's profit or loss: an entry account of the chart,
    // asked until one is given; its padded number, or "" when the answer is blank.
    std::string AskProfitAccount()
    {
        std::string def = DefaultProfitAccount(l_);
        for (;;) {
            prompt_.Hourglass(false);
            const std::string answer = ledger::Trim(prompt_.InputBoxFn(kProfitAccountPrompt, def, false, 4));
            if (answer.empty()) return {};
            if (begun_) prompt_.Hourglass(true);
            const std::string key = ledger::PadAcct(answer);
            if (EntryAccount(key) != 0) return key;
            prompt_.Hourglass(false);
            prompt_.Beep();
            prompt_.MsgFn(kInvalidAccountText, false, 0);
            def.clear();
        }
    }

    // Makes the records of the closed and the new year in memory. "" when done.
    std::string Build(int profit)
    {
        // The recurring transactions of the closed period open the new year, unless
        // later periods or a parked later year come first.
        std::vector<TransactionRecord> recurring;
        if (c_ >= n_ && !fileops::Exists(l_.File(kNextCoa))) {
            auto got = CollectRecurring(l_, prompt_);
            if (!got) return ledger::ErrorText(got.error(), kOperation, got.error().Where);
            recurring = std::move(*got);
        }

        // The year's transactions, in one read.
        std::vector<std::uint8_t> trn(static_cast<std::size_t>(fileRecords_) * TransactionRecord::kSize);
        if (fileRecords_ > 0) {
            if (auto s = l_.TrnFile().ReadRecords(1, fileRecords_, trn.data()); !s)
                return ledger::ErrorText(s.error(), kOperation, s.error().Where);
        }
        auto record = [&](int i) {
            return TransactionRecord::Decode(&trn[static_cast<std::size_t>(i - 1) * TransactionRecord::kSize]);
        };

        if (auto why = RollChart(profit, trn); !why.empty()) return why;

        // The closed year keeps every record; those of later periods are marked as moved.
        auto& newTrn = year_.NewTrn;
        year_.PriorTrn.reserve(static_cast<std::size_t>(fileRecords_));
        for (int i = 1; i <= fileRecords_; ++i) year_.PriorTrn.push_back(record(i));
        newTrn.reserve(static_cast<std::size_t>(movedRecords_ + next_.Records) + recurring.size());
        for (int i = Break(c_) + 1; i <= Break(n_); ++i) {
            newTrn.push_back(record(i));
            year_.PriorTrn[static_cast<std::size_t>(i - 1)].SetAcctNo(ledger::kDeletedAcct);
        }

        const ConfigRecord prior = ledger::ClosedYearTable(cfg1_, c_, n_);
        year_.PriorCfg = prior;

        // The later periods become periods 1, 2, ... of the new year; the parked later
        // year follows, period by period, then the recurring copies.
        const bool withNext = next_.Present && next_.Records > 0;
        if (withNext) {
            auto later = ledger::ReadRecordsOf<TransactionRecord>(l_.File(kNextTrn), 1, next_.Records);
            if (!later) return ledger::ErrorText(later.error(), kOperation, later.error().Where);
            newTrn.insert(newTrn.end(), later->begin(), later->end());
        }
        year_.NewCfg = ledger::NewYearTable(cfg1_, c_, n_, withNext ? &next_.Table : nullptr, next_.Periods, next_.Records,
                                    static_cast<int>(recurring.size()));
        for (auto& rec : ShiftedOneMonth(std::move(recurring))) newTrn.push_back(rec);
        // Both tables written must be sound: the closed year's up to the closed period,
        // the new year's over its own transactions.
        if (auto ok = ledger::ValidatePeriodTable(prior, Break(c_)); !ok) return ok.error() + " The year was not closed.";
        if (auto ok = ledger::ValidatePeriodTable(year_.NewCfg, static_cast<int>(newTrn.size())); !ok)
            return ok.error() + " The year was not closed.";
        return {};
    }

    // Opening balances and prior-year percentages. A(j) is the balance at the end of the
    // closed period; an amount whose account is not in the chart counts nowhere. Every sum
    // is exact; an opening balance too large for an amount refuses the close ("" when done).
    std::string RollChart(int profit, const std::vector<std::uint8_t>& trn)
    {
        std::unordered_map<std::string, int> index;
        for (int j = l_.AcctCount(); j >= 1; --j) index[l_.Coa()[static_cast<std::size_t>(j)].AcctNoPadded()] = j;
        std::vector<ledger::MoneySum> a(static_cast<std::size_t>(l_.AcctCount()) + 1);
        for (int j = 1; j <= l_.AcctCount(); ++j) a[static_cast<std::size_t>(j)] = l_.Coa()[static_cast<std::size_t>(j)].BeginBalance();
        for (int i = 1; i <= Break(c_); ++i) {
            const auto r = TransactionRecord::Decode(&trn[static_cast<std::size_t>(i - 1) * TransactionRecord::kSize]);
            if (auto it = index.find(r.AcctNoPadded()); it != index.end()) a[static_cast<std::size_t>(it->second)] += r.Amount();
        }

        // One percent of the year's sales: the income accounts right after the last
        // liabilities-and-equity account (credits, so the sum is negated).
        int lastEquity = 0;
        for (int j = 1; j <= l_.AcctCount(); ++j)
            if (l_.Coa()[static_cast<std::size_t>(j)].AcctType() == 2) lastEquity = j;
        ledger::MoneySum sales;
        for (int j = lastEquity + 1; j <= l_.AcctCount() && l_.Coa()[static_cast<std::size_t>(j)].AcctType() == 3; ++j)
            sales -= a[static_cast<std::size_t>(j)];
        sales = ledger::MoneySum::FromExact(DivideRounded(sales.Exact(), 100));

        // The income-statement accounts by the statements' level rule
        // (ledger/leveltotals.h): what is left in T(9) at the end is the net the profit
        // account takes, the retained earnings of the year.
        auto& chart = year_.NewChart;
        chart.assign(l_.Coa().begin() + 1, l_.Coa().begin() + 1 + l_.AcctCount());
        ledger::LevelTotals t;
        for (std::size_t j = 1; j <= chart.size(); ++j) {
            auto& acct = chart[j - 1];
            if (acct.AcctType() > 2) {
                const int level = acct.Level();
                t.Add(level, a[j]);
                ledger::MoneySum x = t.At(level);
                if (acct.AcctType() % 2 == 1) x = -x;
                t.ClearThrough(level);
                acct.SetPriorPctSales(PercentOf(x, sales));
                acct.SetBeginBalance(0);
            } else if (const auto closing = a[j].Value()) {
                acct.SetBeginBalance(*closing);
            } else {
                return "The year cannot be closed: the balance of account " + ledger::Trim(acct.AcctNo()) +
                       " at the end of the year is too large to be kept. The year was not closed.";
            }
        }
        auto& r = chart[static_cast<std::size_t>(profit - 1)];
        const auto posted = (ledger::MoneySum(r.BeginBalance()) + t.At(9)).Value();
        if (!posted) {
            return "The year cannot be closed: the year's profit or loss is too large to be posted to account " +
                   ledger::Trim(r.AcctNo()) + ". The year was not closed.";
        }
        r.SetBeginBalance(*posted);
        return {};
    }

    static std::vector<std::string> Names()
    {
        return {kPriorTrn, kPriorCoa, kPriorCfg, ledger::kTrnFile, ledger::kCoaFile, ledger::kCfgFile};
    }

    // Puts the six files in place and removes the parked later year, now part of the new
    // year, as one change of the books (ledger/yearchange.h): any failure puts every file
    // back; with them the ledger in memory becomes the new year.
    Outcome PutInPlace()
    {
        if (auto s = ledger::CommitYearClose(l_, year_, next_.Present); !s)
            return Refuse(ledger::ErrorText(s.error(), kOperation, s.error().Where) +
                          " The year was not closed; the files are as they were.");
        return Outcome::Done;
    }

    ledger::Ledger& l_;
    ledger::Prompter& prompt_;
    const YearCloseOptions& options_;
    ConfigRecord cfg1_;  // the table after the empty-period rule
    int c_ = 0, n_ = 0;  // the period closed, the periods of the year
    bool dropEmpty_ = false;
    bool begun_ = false;  // BeforeChange has run
    NextYear next_;
    int movedRecords_ = 0, fileRecords_ = 0;
    ledger::YearCloseRecords year_;  // the closed and the new year, made by Build()
};

}  // namespace

Outcome StartNewYear(ledger::Ledger& l, ledger::Prompter& prompt, const YearCloseOptions& options)
{
    return YearClose(l, prompt, options).Run();
}

}  // namespace periods
