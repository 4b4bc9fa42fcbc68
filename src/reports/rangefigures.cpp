/*
 * Totals the transaction file per account for a record range. ReadRange starts from the chart's
 * beginning balances, walks the records from 1 to lastRec in blocks and adds each amount to the
 * vectors indexed by account, keeping the range's records in SelTrn. It gives back complete
 * figures or a RangeError, never partial totals. EmptyRange supplies the same vectors filled with
 * zeros, without reading records.
 */
#include "reports/rangefigures.h"

#include <algorithm>
#include <unordered_map>

#include "ledger/text.h"

namespace reports {

using ledger::TransactionRecord;

// Takes period numbers, which start at 1, not list indices. The last record is capped at the
// number in use.
RangeFigures EmptyRange(const ledger::Ledger& l, int firstPeriod, int lastPeriod)
{
    RangeFigures f;
    f.FirstRec = l.PeriodFirst(firstPeriod);
    f.LastRec = std::min<int>(l.PeriodLast(lastPeriod), l.TrnCount());
    const auto n = static_cast<std::size_t>(l.AcctCount()) + 1;
    f.OpeningBal.assign(n, {});
    f.PeriodActivity.assign(n, {});
    f.YtdInRange.assign(n, {});
    return f;
}

std::expected<RangeFigures, RangeError> ReadRange(const ledger::Ledger& l, int firstRec, int lastRec,
                                                  const std::function<bool(int)>& every100)
{
    RangeFigures f;
    f.FirstRec = firstRec;
    f.LastRec = lastRec;
    const int n = l.AcctCount();
    const auto size = static_cast<std::size_t>(n) + 1;
    f.OpeningBal.assign(size, {});
    f.PeriodActivity.assign(size, {});
    f.YtdInRange.assign(size, {});
    // An empty range has lastRec below firstRec; without the test a negative count could become a
    // huge unsigned size.
    if (lastRec >= firstRec) f.SelTrn.reserve(static_cast<std::size_t>(lastRec - firstRec + 1));
    for (int i = 1; i <= n; ++i) f.OpeningBal[static_cast<std::size_t>(i)] = l.Coa()[static_cast<std::size_t>(i)].BeginBalance();

    // The chart's account numbers, the first account of each number winning as a search
    // of the account list would find it.
    std::unordered_map<std::string, int> index;
    index.reserve(size * 2);
    for (int i = 1; i <= n; ++i) index.emplace(l.Coa()[static_cast<std::size_t>(i)].AcctNoPadded(), i);

    constexpr int kBlock = 4096;
    std::vector<std::uint8_t> buf;
    // Starts at record 1 even for a later range, because earlier entries belong to the opening
    // balance. With lastRec = 10000 the blocks hold 4096, 4096 and 1808 records.
    for (int start = 1; start <= lastRec; start += kBlock) {
        const int count = std::min(kBlock, lastRec - start + 1);
        buf.resize(static_cast<std::size_t>(count) * TransactionRecord::kSize);
        if (auto s = l.TrnFile().ReadRecords(start, count, buf.data()); !s)
            return std::unexpected(RangeError{RangeError::FileFailed, {}, 0, s.error()});
        for (int k = 0; k < count; ++k) {
            const int r = start + k;
            const auto t = TransactionRecord::Decode(&buf[static_cast<std::size_t>(k) * TransactionRecord::kSize]);
            const auto found = index.find(t.AcctNoPadded());
            // Applies to records before the range too, as their amounts would be missing from the
            // opening balance.
            if (found == index.end()) {
                return std::unexpected(RangeError{RangeError::MissingAccount, ledger::TrimLeft(t.AcctNo()), r, {}});
            }
            const auto i = static_cast<std::size_t>(found->second);
            if (r >= firstRec) f.SelTrn.push_back(t);
            // With firstRec = 501, record 500 goes to OpeningBal, a plain record 501 to
            // PeriodActivity, and a YTD record 501 to both OpeningBal and YtdInRange. The closing
            // balance is therefore OpeningBal plus PeriodActivity; adding YtdInRange would count
            // those entries twice.
            if (t.YtdEntry() || r < firstRec) {
                f.OpeningBal[i] += t.Amount();
                if (t.YtdEntry() && r >= firstRec) f.YtdInRange[i] += t.Amount();
            } else {
                f.PeriodActivity[i] += t.Amount();
            }
            // The callback is optional; returning false ends the read and discards the figures.
            if (r % 100 == 0 && every100 && !every100(r))
                return std::unexpected(RangeError{RangeError::Aborted, {}, r, {}});
        }
    }
    return f;
}

}  // namespace reports
