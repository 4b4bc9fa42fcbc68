/*
 * Turns transaction records into the item lines of the reconciliation and sums postings for an
 * account's balance. Both jobs pass their records through one block reader, which hands each
 * decoded record to a callback. Items are plain text, so the amount is later parsed back from the
 * end of the line that ItemText composed. Building keeps record order, and sorting is a separate
 * step.
 */
#include "bankrec/checklist.h"

#include <algorithm>
#include <cstdint>

#include "ledger/format.h"
#include "ledger/records.h"
#include "ledger/regional.h"
#include "ledger/text.h"

namespace bankrec {
namespace {

using ledger::Money;
using ledger::TransactionRecord;

// Records are read in blocks of this many, so that a long period costs a few reads.
constexpr int kBlock = 2048;

// Calls fn(record) for records first..last of the transaction file.
template <typename Fn>
ledger::Status ForEachRecord(const ledger::Ledger& l, int first, int last, Fn&& fn)
{
    std::vector<std::uint8_t> buf;
    // Records 1 to 5000 are read as 2048, 2048 and 904. When last is below first nothing is read
    // and the result is success.
    for (int r = first; r <= last;) {
        const int n = std::min(kBlock, last - r + 1);
        buf.resize(static_cast<std::size_t>(n) * TransactionRecord::kSize);
        if (auto s = l.TrnFile().ReadRecords(r, n, buf.data()); !s) return s;
        for (int i = 0; i < n; ++i) {
            // A callback returning false ends the reading early, which counts as success and not
            // as an error.
            if (!fn(TransactionRecord::Decode(buf.data() + static_cast<std::size_t>(i) * TransactionRecord::kSize)))
                return {};
        }
        r += n;
    }
    return {};
}


}  // namespace

std::string ItemText(std::string_view checkNo, ledger::Day date, const ledger::MoneySum& amount)
{
    std::string check(checkNo.substr(0, 5));
    // The unsigned cast keeps bytes above 0x7F from looking negative and being blanked as control
    // characters.
    for (char& c : check)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    check.resize(5, ' ');
    return check + '\t' + ledger::DateText(date) + '\t' + ledger::FormatAmount(amount);
}

Money AmountOfText(std::string_view text)
{
    if (text.find('>') != std::string_view::npos) return 0;
    std::string s(text);
    const char point = ledger::regional().DecimalPoint;
    if (point != '.') std::replace(s.begin(), s.end(), point, '.');
    return ledger::ParseMoney(s);
}

Money ItemAmount(std::string_view itemText)
{
    // The size test matters because a shorter text would make the subtraction wrap around; such a
    // text is parsed whole.
    return AmountOfText(itemText.size() > 12 ? itemText.substr(itemText.size() - 12) : itemText);
}

ledger::Result<std::vector<std::string>> BuildCheckItems(const ledger::Ledger& l, std::string_view bankAcct, int first,
                                                        int last)
{
    std::vector<std::string> items;
    const std::string bank = ledger::PadAcct(bankAcct);
    // The entry being summed: starts as an empty record whose check number is blank, so
    // the first record never closes a group.
    std::string prevCheck;
    ledger::Day prevDate = 0;
    ledger::MoneySum sum;
    // Adds the finished entry to the list once check number or date changes. Lines of 60 and 40 on
    // other accounts against -100 on the bank give one item of 100. An entry netting to zero adds
    // nothing and needs no reset, as the sum is already zero. Only neighbouring records are
    // joined: checks 101, 102, 101 make three items.
    auto closeGroup = [&](const std::string& check, ledger::Day date, bool atEnd) {
        if ((atEnd || check != prevCheck || date != prevDate) && sum != 0 && items.size() < kMaxCheckItems) {
            items.push_back(ItemText(prevCheck, prevDate, sum));
            sum = {};
        }
    };
    auto status = ForEachRecord(l, first, last, [&](const TransactionRecord& t) {
        const std::string check = t.CheckNo();
        // Runs before this record's amount is added; otherwise the amount would fall into the
        // previous entry.
        closeGroup(check, t.TrnDate(), false);
        if (items.size() >= kMaxCheckItems) return false;  // the list is full
        if (t.AcctNoPadded() != bank) sum += t.Amount();
        prevCheck = check;
        prevDate = t.TrnDate();
        return true;
    });
    // A read error discards the items gathered so far, so the caller never gets a partial list.
    if (!status) return std::unexpected(status.error());
    // The end of the period closes the last entry (whatever its check number, so an
    // entry numbered like the end marker is not lost).
    closeGroup({}, prevDate, true);
    return items;
}

bool ItemLess(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) {
                                            // Compared as unsigned, so bytes above 0x7F sort after
                                            // ASCII. The order is textual: check "10" comes before
                                            // "9".
                                            return static_cast<unsigned char>(ledger::ToLower(x)) <
                                                   static_cast<unsigned char>(ledger::ToLower(y));
                                        });
}

void SortItems(std::vector<std::string>& items)
{
    // The stable sort leaves items that differ only in letter case in their earlier order.
    std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) { return ItemLess(a, b); });
}

ledger::Result<ledger::MoneySum> AcctPeriodSum(const ledger::Ledger& l, std::string_view acct, int first, int last)
{
    const std::string padded = ledger::PadAcct(acct);
    ledger::MoneySum sum;
    // Periods are turned into one continuous record range, from the first record of the first
    // period to the last record of the last.
    auto status = ForEachRecord(l, l.PeriodFirst(first), l.PeriodLast(last), [&](const TransactionRecord& t) {
        if (t.AcctNoPadded() == padded) sum += t.Amount();
        return true;
    });
    if (!status) return std::unexpected(status.error());
    return sum;
}

ledger::Result<ledger::MoneySum> GlBalance(const ledger::Ledger& l, int acctIndex)
{
    // The index is used unchecked, so callers must pass a valid position in the chart.
    const auto& acct = l.Coa()[static_cast<std::size_t>(acctIndex)];
    auto sum = AcctPeriodSum(l, acct.AcctNo(), 1, l.CurrentPeriod());
    if (!sum) return sum;
    // An opening balance of 1000 with postings of 250 and -100 gives 1150.
    return *sum + ledger::MoneySum(acct.BeginBalance());
}

}  // namespace bankrec
