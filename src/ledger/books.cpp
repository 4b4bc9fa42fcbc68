#include "books.h"

#include <cstring>

#include "changeunit.h"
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

}  // namespace

Result<std::vector<TransactionRecord>> ReadTransactions(const Ledger& l, int first, int count)
{
    std::vector<TransactionRecord> out;
    if (count <= 0) return out;
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(count) * kTrnSize);
    if (auto s = l.TrnFile.ReadRecords(first, count, buf.data()); !s) return std::unexpected(s.error());
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(TransactionRecord::Decode(&buf[static_cast<std::size_t>(i) * kTrnSize]));
    return out;
}

Status Books::Commit(std::string trn, int firstRecord, const ConfigRecord* cfg)
{
    ChangeUnit unit(l_.Dir);
    if (!trn.empty())
        unit.Write(kTrnFile, static_cast<std::int64_t>(firstRecord - 1) * static_cast<std::int64_t>(kTrnSize), std::move(trn));
    if (cfg) {
        std::string image(ConfigRecord::kSize, '\0');
        cfg->Encode(reinterpret_cast<std::uint8_t*>(image.data()));
        unit.Write(kCfgFile, 0, std::move(image));
    }
    return unit.Commit();
}

Status Books::InsertTransaction(int period, int p, const TransactionRecord& r)
{
    return InsertTransactions(period, p, {r});
}

Status Books::InsertTransactions(int period, int p, const std::vector<TransactionRecord>& records)
{
    const int n = l_.TrnCount;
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
        if (auto s = l_.TrnFile.ReadRecords(p, moved, At(buf, k)); !s) return s;

    ConfigRecord cfg = l_.Cfg;
    for (int i = period; i <= kMaxPeriods; ++i) {
        if (cfg.PeriodBreak(i) > 0 || i == period) cfg.SetPeriodBreak(i, I16(cfg.PeriodBreak(i) + k));
        else break;
    }
    if (auto s = Commit(std::move(buf), p, &cfg); !s) return s;
    l_.Cfg = cfg;
    l_.TrnCount = n + k;
    return {};
}

Status Books::DeleteTransaction(int period, int p)
{
    const int n = l_.TrnCount;
    if (period < 1 || period > kMaxPeriods || p < 1 || p > n) return std::unexpected(BadRecord());
    if (p < l_.PeriodFirst(period) || p > l_.PeriodLast(period)) return std::unexpected(BadRecord());

    // Records p+1 .. n one place down, and record n keeps the bytes of the last record
    // read (the old n, or the deleted one itself when it was the last) as "dEL ".
    const int count = n - p + 1;
    std::string buf = Records(count);
    if (auto s = l_.TrnFile.ReadRecords(p, count, At(buf, 0)); !s) return s;
    if (count > 1) std::memmove(At(buf, 0), At(buf, 1), static_cast<std::size_t>(count - 1) * kTrnSize);
    auto last = TransactionRecord::Decode(At(buf, count - 1));
    last.SetAcctNo(kDeletedAcct);
    last.Encode(At(buf, count - 1));

    ConfigRecord cfg = l_.Cfg;
    for (int i = period; i <= kMaxPeriods; ++i)
        if (cfg.PeriodBreak(i) > 0) cfg.SetPeriodBreak(i, I16(cfg.PeriodBreak(i) - 1));
    if (auto s = Commit(std::move(buf), p, &cfg); !s) return s;
    l_.Cfg = cfg;
    l_.TrnCount = n - 1;
    return {};
}

Status Books::AppendTransactions(const std::vector<TransactionRecord>& records)
{
    if (records.empty()) return {};
    const int n = l_.TrnCount;
    const int add = static_cast<int>(records.size());
    if (n + add > kMaxTransactions) return std::unexpected(BadRecord());
    std::string buf = Records(add);
    for (int i = 0; i < add; ++i) records[static_cast<std::size_t>(i)].Encode(At(buf, i));
    ConfigRecord cfg = l_.Cfg;
    cfg.SetPeriodBreak(cfg.CurrentPeriod(), I16(n + add));
    if (auto s = Commit(std::move(buf), n + 1, &cfg); !s) return s;
    l_.Cfg = cfg;
    l_.TrnCount = n + add;
    return {};
}

Status Books::RewriteTransaction(int p, const TransactionRecord& r)
{
    if (p < 1 || p > l_.TrnCount) return std::unexpected(BadRecord());
    std::string buf = Records(1);
    r.Encode(At(buf, 0));
    return Commit(std::move(buf), p, nullptr);
}

}  // namespace ledger
