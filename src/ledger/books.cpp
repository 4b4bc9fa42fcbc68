#include "books.h"

#include <algorithm>
#include <cstring>

#include "changeunit.h"
#include "day.h"
#include "format.h"
#include "text.h"
#include "periodtable.h"
#include "persistence.h"

namespace ledger {
namespace {

constexpr std::size_t kTrnSize = TransactionRecord::kSize;

FileError BadRecord() { return FileError::Make(err::BadRecordNumber, "Bad record number", kTrnFile); }

std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

// n records' bytes, as the file holds them.
// (Left for the caller to fill: every byte is read or encoded into it.)
std::string Records(int n)
{
    std::string buf;
    buf.resize_and_overwrite(static_cast<std::size_t>(n) * kTrnSize, [](char*, std::size_t size) { return size; });
    return buf;
}
std::uint8_t* At(std::string& buf, int i)
{
    return reinterpret_cast<std::uint8_t*>(buf.data()) + static_cast<std::size_t>(i) * kTrnSize;
}

// "Acme Supplies, check 1066, 1,234.50": a record as the history tells it.
std::string Told(const TransactionRecord& r)
{
    std::string out = TrimRight(r.Description());
    const std::string check = TrimRight(r.CheckNo());
    if (!check.empty()) out += (out.empty() ? "check " : ", check ") + check;
    const Money a = r.Amount();
    out += (out.empty() ? "" : ", ") + ReportAmountText(a < 0 ? -a : a);
    return out;
}

// "transaction 88" or "2 transactions at records 125-126".
std::string Records(const std::string& verb, int first, int count)
{
    if (count == 1) return verb + " transaction " + std::to_string(first);
    return verb + " " + std::to_string(count) + " transactions at records " + std::to_string(first) + "-" +
           std::to_string(first + count - 1);
}

// The period record p lies in, by the table of l.
int PeriodOf(const Ledger& l, int p)
{
    for (int i = 1; i <= kMaxPeriods; ++i)
        if (l.Cfg().PeriodBreak(i) >= p) return i;
    return l.CurrentPeriod();
}

}  // namespace

Result<std::vector<TransactionRecord>> ReadTransactions(const Ledger& l, int first, int count)
{
    std::vector<TransactionRecord> out;
    if (count <= 0) return out;
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(count) * kTrnSize);
    if (auto s = l.TrnFile().ReadRecords(first, count, buf.data()); !s) return std::unexpected(s.error());
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(TransactionRecord::Decode(&buf[static_cast<std::size_t>(i) * kTrnSize]));
    return out;
}

Result<std::string> ReadTrnFileBytes(const Ledger& l)
{
    if (!l.TrnFile().IsOpen()) return std::unexpected(FileError::Make(err::FileNotFound, "File not found", kTrnFile));
    auto count = l.TrnFile().Records();
    if (!count) return std::unexpected(count.error());
    std::string bytes(static_cast<std::size_t>(*count) * kTrnSize, '\0');
    if (*count > 0) {
        auto s = l.TrnFile().ReadRecords(1, *count, reinterpret_cast<std::uint8_t*>(bytes.data()));
        if (!s) return std::unexpected(s.error());
    }
    return bytes;
}

Status Books::Commit(std::string trn, int firstRecord, const ConfigRecord* cfg, HistoryNote note)
{
    ChangeUnit unit(l_.Dir);
    unit.Record(std::move(note));
    if (!trn.empty())
        unit.Write(kTrnFile, static_cast<std::int64_t>(firstRecord - 1) * static_cast<std::int64_t>(kTrnSize), std::move(trn));
    if (cfg) {
        unit.Write(kCfgFile, 0, ConfigImage(*cfg));
    }
    return unit.Commit();
}

Status Books::InsertTransaction(int period, int p, const TransactionRecord& r)
{
    return InsertTransactions(period, p, {r});
}

Status Books::InsertTransactions(int period, int p, const std::vector<TransactionRecord>& records, const std::string& verb)
{
    const int n = l_.TrnCount();
    const int k = static_cast<int>(records.size());
    if (k == 0) return {};
    if (period < 1 || period > kMaxPeriods || n + k > kMaxTransactions) return std::unexpected(BadRecord());
    if (p < l_.PeriodFirst(period) || p > l_.PeriodLast(period) + 1 || p < 1 || p > n + 1)
        return std::unexpected(BadRecord());

    // The new records at p, then the old p .. n k places up: one range p .. n+k.
    const int moved = n - p + 1;
    std::string buf = Records(moved + k);
    for (int i = 0; i < k; ++i) records[static_cast<std::size_t>(i)].Encode(At(buf, i));
    if (moved > 0)
        if (auto s = l_.TrnFile().ReadRecords(p, moved, At(buf, k)); !s) return s;

    ConfigRecord cfg = l_.Cfg();
    // Every later period of the year moves up, the empty ones too (they end at 0 when
    // they open the year).
    const int lastPeriod = std::max(period, LastDefinedPeriod(cfg));
    for (int i = period; i <= lastPeriod; ++i) cfg.SetPeriodBreak(i, I16(cfg.PeriodBreak(i) + k));
    HistoryNote note{Records(verb, p, k) + " in period " + std::to_string(period) + ": " + Told(records.front()), period};
    if (auto s = Commit(std::move(buf), p, &cfg, std::move(note)); !s) return s;
    l_.cfg_ = cfg;
    l_.trnCount_ = n + k;
    return {};
}

Status Books::DeleteTransaction(int period, int p)
{
    const int n = l_.TrnCount();
    if (period < 1 || period > kMaxPeriods || p < 1 || p > n) return std::unexpected(BadRecord());
    if (p < l_.PeriodFirst(period) || p > l_.PeriodLast(period)) return std::unexpected(BadRecord());

    // Records p+1 .. n one place down, and record n keeps the bytes of the last record
    // read (the old n, or the deleted one itself when it was the last) as "dEL ".
    const int count = n - p + 1;
    std::string buf = Records(count);
    if (auto s = l_.TrnFile().ReadRecords(p, count, At(buf, 0)); !s) return s;
    HistoryNote note{Records("Deleted", p, 1) + " in period " + std::to_string(period) + ": " +
                         Told(TransactionRecord::Decode(At(buf, 0))),
                     period};
    if (count > 1) std::memmove(At(buf, 0), At(buf, 1), static_cast<std::size_t>(count - 1) * kTrnSize);
    auto last = TransactionRecord::Decode(At(buf, count - 1));
    last.SetAcctNo(kDeletedAcct);
    last.Encode(At(buf, count - 1));

    ConfigRecord cfg = l_.Cfg();
    for (int i = period; i <= kMaxPeriods; ++i)
        if (cfg.PeriodBreak(i) > 0) cfg.SetPeriodBreak(i, I16(cfg.PeriodBreak(i) - 1));
    if (auto s = Commit(std::move(buf), p, &cfg, std::move(note)); !s) return s;
    l_.cfg_ = cfg;
    l_.trnCount_ = n - 1;
    return {};
}

Status Books::AppendTransactions(const std::vector<TransactionRecord>& records)
{
    if (records.empty()) return {};
    const int n = l_.TrnCount();
    const int add = static_cast<int>(records.size());
    if (n + add > kMaxTransactions) return std::unexpected(BadRecord());
    std::string buf = Records(add);
    for (int i = 0; i < add; ++i) records[static_cast<std::size_t>(i)].Encode(At(buf, i));
    ConfigRecord cfg = l_.Cfg();
    cfg.SetPeriodBreak(cfg.CurrentPeriod(), I16(n + add));
    HistoryNote note{Records("Added", n + 1, add) + " in period " + std::to_string(cfg.CurrentPeriod()) + ": " +
                         Told(records.front()),
                     cfg.CurrentPeriod()};
    if (auto s = Commit(std::move(buf), n + 1, &cfg, std::move(note)); !s) return s;
    l_.cfg_ = cfg;
    l_.trnCount_ = n + add;
    return {};
}

Status Books::RewriteTransaction(int p, const TransactionRecord& r)
{
    if (p < 1 || p > l_.TrnCount()) return std::unexpected(BadRecord());
    std::string buf = Records(1);
    r.Encode(At(buf, 0));
    const int period = PeriodOf(l_, p);
    return Commit(std::move(buf), p, nullptr,
                  {Records("Changed", p, 1) + " in period " + std::to_string(period) + ": " + Told(r), period});
}

PeriodStatus Books::WriteTable(const ConfigRecord& cfg, int trnCount, std::string words,
                               const std::vector<TransactionRecord>& append)
{
    if (auto ok = ValidatePeriodTable(cfg, trnCount); !ok) return std::unexpected(PeriodError{PeriodError::Kind::Refused, ok.error(), {}});
    const int add = static_cast<int>(append.size());
    std::string buf;
    if (add > 0) {
        buf = Records(add);
        for (int i = 0; i < add; ++i) append[static_cast<std::size_t>(i)].Encode(At(buf, i));
    }
    if (auto s = Commit(std::move(buf), l_.TrnCount() + 1, &cfg, {std::move(words), cfg.CurrentPeriod()}); !s)
        return std::unexpected(PeriodError{PeriodError::Kind::Write, {}, s.error()});
    l_.cfg_ = cfg;
    l_.trnCount_ = trnCount;
    return {};
}

PeriodStatus Books::OpenNextPeriod(const std::vector<TransactionRecord>& copies)
{
    const bool opens = l_.CurrentPeriod() >= LastDefinedPeriod(l_.Cfg());
    const std::vector<TransactionRecord> none;
    const auto& append = opens ? copies : none;
    const int count = l_.TrnCount() + static_cast<int>(append.size());
    if (count > kMaxTransactions) return std::unexpected(PeriodError{PeriodError::Kind::Write, {}, BadRecord()});
    const int next = l_.CurrentPeriod() + 1;
    std::string words = (opens ? "Started period " : "Entered period ") + std::to_string(next);
    if (!append.empty())
        words += " with " + std::to_string(append.size()) + (append.size() == 1 ? " recurring record" : " recurring records");
    return WriteTable(NextPeriodTable(l_.Cfg(), l_.TrnCount(), static_cast<int>(append.size())), count, std::move(words),
                      append);
}

PeriodStatus Books::GoBackPeriod()
{
    return WriteTable(PriorPeriodTable(l_.Cfg()), l_.TrnCount(), "Went back to period " + std::to_string(l_.CurrentPeriod() - 1));
}

// A split or a combine moves breaks of a table it takes as sound: one with a hole is
// refused as it stands (the reset repairs it), since joining a period with the hole would
// give a table that looks sound but puts records in other periods.
PeriodStatus Books::SplitPeriod(int record)
{
    if (auto ok = ValidatePeriodTable(l_.Cfg(), l_.TrnCount()); !ok)
        return std::unexpected(PeriodError{PeriodError::Kind::Refused, ok.error(), {}});
    return WriteTable(SplitPeriodTable(l_.Cfg(), record), l_.TrnCount(),
                      "Split period " + std::to_string(PeriodOf(l_, record)) + " at record " + std::to_string(record));
}

PeriodStatus Books::CombineWithNext(int p)
{
    if (auto ok = ValidatePeriodTable(l_.Cfg(), l_.TrnCount()); !ok)
        return std::unexpected(PeriodError{PeriodError::Kind::Refused, ok.error(), {}});
    return WriteTable(CombinePeriodTable(l_.Cfg(), p), l_.TrnCount(),
                      "Combined periods " + std::to_string(p) + " and " + std::to_string(p + 1));
}

PeriodStatus Books::DropEmptyCurrentPeriod()
{
    return WriteTable(WithoutEmptyPeriodTable(l_.Cfg(), l_.CurrentPeriod()), l_.TrnCount(),
                      "Took the empty period " + std::to_string(l_.CurrentPeriod()) + " out of the year");
}

PeriodStatus Books::SetCurrentPeriod(int p)
{
    ConfigRecord cfg = l_.Cfg();
    cfg.SetCurrentPeriod(I16(p));
    return WriteTable(cfg, l_.TrnCount(), "Made period " + std::to_string(p) + " current");
}

std::expected<PeriodReset, PeriodError> Books::PlanReset() const
{
    auto fileRecords = l_.TrnFile().Records();
    if (!fileRecords) return std::unexpected(PeriodError{PeriodError::Kind::Read, {}, fileRecords.error()});
    // The period table holds 16-bit record numbers.
    const int total = static_cast<int>(std::min<std::int64_t>(*fileRecords, kMaxTransactions));
    std::string buf = Records(total);
    if (total > 0)
        if (auto s = l_.TrnFile().ReadRecords(1, total, At(buf, 0)); !s)
            return std::unexpected(PeriodError{PeriodError::Kind::Read, {}, s.error()});
    auto rec = [&](int i) { return TransactionRecord::Decode(At(buf, i - 1)); };

    PeriodReset out;
    out.Table = l_.Cfg();
    for (int p = 1; p <= kMaxPeriods; ++p) out.Table.SetPeriodBreak(p, 0);
    // Records moved to the next year by a year end lie at the end and count for nothing.
    int count = total;
    while (count >= 1 && rec(count).AcctNoPadded() == kDeletedAcct) --count;
    out.Records = count;
    if (count < 1) {
        out.Records = 0;
        out.Table.SetCurrentPeriod(1);
        return out;
    }
    // A break goes in front of the first record of a new month, but only where the
    // records before it sum to zero (the books balance there); month numbers alone are
    // compared. From the 15th period on everything stays in period 15.
    int month = DateOfDay(rec(1).TrnDate()).Month;
    int p = 1;
    Money sum = 0;
    for (int i = 2; i <= count; ++i) {
        sum += rec(i - 1).Amount();
        const int m = DateOfDay(rec(i).TrnDate()).Month;
        if (m != month && sum == 0 && p < kMaxPeriods) {
            out.Table.SetPeriodBreak(p, I16(i - 1));
            ++p;
        }
        month = m;
    }
    out.Table.SetPeriodBreak(p, I16(count));
    out.Table.SetCurrentPeriod(I16(p));
    out.Periods = p;
    return out;
}

PeriodStatus Books::ApplyReset(const PeriodReset& reset)
{
    return WriteTable(reset.Table, reset.Records,
                      "Reset the periods from the dates: " + std::to_string(reset.Periods) +
                          (reset.Periods == 1 ? " period, " : " periods, ") + std::to_string(reset.Records) + " records");
}

}  // namespace ledger
