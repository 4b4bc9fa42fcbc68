/*
 * Turns box texts, chart records and transaction records into the values, checks and message texts
 * that the chart editor and its window show, and draws nothing itself. Account numbers are
 * compared in padded form throughout, and chart indices start at 1, so 0 can stand for no account.
 * For the Total display, AccountBalance gathers the sums first and TotalText then words them,
 * given the same answer text. The remembered position works as a pair: RememberedPosition writes
 * an index as text on closing, and PositionFromTag checks it against the chart on opening.
 */
#include "accounts/coacore.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "ledger/format.h"
#include "ledger/text.h"

namespace accounts {

using ledger::Ledger;
using ledger::Money;

namespace {

}  // namespace

// The list is built once and handed out by reference. Each entry has to begin with its code,
// because FindPrefix finds "3" by that first character, here at index 2.
const std::vector<std::string>& TypeEntries()
{
    static const std::vector<std::string> entries = {
        "1 - Assets",        "2 - Liabilities & Equity", "3 - Income (Sales)",
        "4 - Cost of Sales", "5 - Gross Profit",         "6 - Operating Expenses",
        "7 - Other Income",  "8 - Other Expenses",       "9 - Net Profit",
    };
    return entries;
}

const std::vector<std::string>& TitleEntries()
{
    static const std::vector<std::string> entries = {
        "0 - Non-Title (Entry) Account",
        "1 - Regular Title Account",
        "2 - Title Acct. with Single Underline",
        "3 - Title Acct. with Double Underline",
        "4 - Page Break",
        "5 - Balance Sheet Profit Account",
    };
    return entries;
}

// Entries shorter than the text are passed over, which also keeps e[k] within bounds. The casts to
// unsigned char are needed because tolower is undefined for negative char values.
int FindPrefix(const std::vector<std::string>& entries, std::string_view text)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        if (e.size() < text.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < text.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(e[k])) == std::tolower(static_cast<unsigned char>(text[k]));
        if (same) return static_cast<int>(i);
    }
    return -1;
}

// from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over: " +7x"
// gives 7. Text without digits and a number too large for int both give 0.
int IntValue(std::string_view text)
{
    const std::string t = ledger::Trim(text);
    int v = 0;
    const char* b = t.data();
    if (!t.empty() && t[0] == '+') ++b;
    auto [p, ec] = std::from_chars(b, t.data() + t.size(), v);
    (void)p;
    return ec == std::errc() ? v : 0;
}

// The value decides but the text is returned as typed: "7" stays "7", while "12" and an empty box
// become "0".
std::string LevelAfterChange(std::string_view text)
{
    const int v = IntValue(text);
    return v < 1 || v > 9 ? std::string("0") : std::string(text);
}

std::string TypeOnFocus(std::string_view text) { return IntValue(text) == 0 ? std::string("1") : std::string(text); }

std::string TitleOnFocus(std::string_view text)
{
    const int v = IntValue(text);
    return v == 0 || v > 6 ? std::string("0") : std::string(text);
}

std::string LevelOnFocus(std::string_view text) { return ledger::Trim(text).empty() ? std::string("1") : std::string(text); }

// 5 becomes " 5 " and -5 becomes "-5 ", so the digits line up whatever the sign.
std::string NumberColumnText(int v) { return (v < 0 ? "" : " ") + std::to_string(v) + " "; }

std::vector<RowColumn> RowColumns(const ledger::AccountRecord& a)
{
    return {
        {180, a.AcctNoPadded()},
        {1080, NumberColumnText(a.AcctType())},
        {1680, NumberColumnText(a.Level())},
        {2280, NumberColumnText(a.TitleType())},
        {2700, ledger::FormatAmount(a.PriorPctSales())},
        {4500, a.Description()},
    };
}

NumberCheck CheckAccountNumber(const Ledger& l, std::string_view text, int editedIndex)
{
    // Blank text is caught before padding, since the padded key would otherwise be compared like a
    // real number.
    if (ledger::Trim(text).empty()) return NumberCheck::Blank;
    const std::string padded = ledger::PadAcct(text);
    for (int i = 1; i <= l.AcctCount(); ++i) {
        // The search ends at the first account with the number. An edited account therefore passes
        // only if it is that first one; with editedIndex 0 every match is a duplicate.
        if (l.Coa()[static_cast<std::size_t>(i)].AcctNoPadded() == padded)
            return i == editedIndex ? NumberCheck::Ok : NumberCheck::Exists;
    }
    return NumberCheck::Ok;
}

std::string NumberCheckText(NumberCheck c)
{
    switch (c) {
    case NumberCheck::Blank: return "Account number cannot be blank.";
    case NumberCheck::Exists: return "Account number already exists.";
    case NumberCheck::Ok: break;
    }
    return {};
}

bool ValidateAccountNumber(const Ledger& l, ledger::Prompter& prompt, std::string_view text, int editedIndex)
{
    const NumberCheck c = CheckAccountNumber(l, text, editedIndex);
    if (c == NumberCheck::Ok) return true;
    prompt.Beep();
    prompt.MsgFn(NumberCheckText(c), false, 0);
    return false;
}

// An unknown account is not an error: the report comes back with Index 0 and the file is not read.
// Only a failed read gives an error result.
ledger::Result<BalanceReport> AccountBalance(const Ledger& l, std::string_view answer)
{
    BalanceReport r;
    const std::string key = ledger::PadAcct(answer);
    for (int i = 1; i <= l.AcctCount() && r.Index == 0; ++i)
        if (l.Coa()[static_cast<std::size_t>(i)].AcctNoPadded() == key) r.Index = i;
    if (r.Index == 0) return r;

    const int p = l.CurrentPeriod();
    const int s = l.PeriodFirst(p);
    const int e = l.PeriodLast(p);
    // The opening balance is set before the early return, so a ledger without transactions still
    // reports it as the year-to-date figure.
    r.Ytd = l.Coa()[static_cast<std::size_t>(r.Index)].BeginBalance();
    if (e <= 0) return r;
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(e) * ledger::TransactionRecord::kSize);
    if (auto st = l.TrnFile().ReadRecords(1, e, buf.data()); !st) return std::unexpected(st.error());
    for (int n = 1; n <= e; ++n) {
        const auto t = ledger::TransactionRecord::Decode(&buf[static_cast<std::size_t>(n - 1) * ledger::TransactionRecord::kSize]);
        const Money a = t.Amount();
        // This sum comes before the account test because it covers all accounts; TotalText judges
        // the balance by it.
        r.All += a;
        if (t.AcctNoPadded() != key) continue;
        r.Ytd += a;
        // Record numbers decide the period. With an opening balance of 100, a period of records 3
        // to 4, and postings of 20 in record 1, 50 in record 3 marked year-to-date and 5 in record
        // 4, Ytd is 175 and Current is 5.
        if (!t.YtdEntry() && n >= s) r.Current += a;
    }
    return r;
}

// An unknown account returns early, before its index 0 could be used on the chart. An entry
// account gets its two amounts and the balance line, a title account the balance line alone. Size
// tells the three cases apart: 2, 1 and 0.
TotalMessage TotalText(const Ledger& l, std::string_view answer, const BalanceReport& r)
{
    if (r.Index == 0) return {"Invalid account.\n" + std::string(answer), 2};
    const auto& a = l.Coa()[static_cast<std::size_t>(r.Index)];
    std::string text;
    const bool entry = a.IsEntryAccount();
    if (entry) {
        text = "Account Number: " + std::string(answer) + "\n" + ledger::Trim(a.Description()) + "\n\n" +
               std::string(10, ' ') + ledger::FormatAmount(r.Current) + " Current Period\n\n" + std::string(10, ' ') +
               ledger::FormatAmount(r.Ytd) + " YTD\n\n";
    }
    // Debits and credits cancel to zero when the books balance. The sum starts at record 1, so a
    // difference from an earlier period shows here too.
    text += std::string("Current period is ") + (r.All != 0 ? "out of" : "in") + " balance.";
    return {text, entry ? 1 : 0};
}

// A position outside the chart, or at the append row, leaves nothing to remember. If records 4 and
// 5 shared a number, position 5 would be remembered as "4".
std::string RememberedPosition(const Ledger& l, int scrollValue, int scrollMax)
{
    if (scrollValue >= scrollMax || scrollValue < 1 || scrollValue > l.AcctCount()) return {};
    const std::string no = l.Coa()[static_cast<std::size_t>(scrollValue)].AcctNoPadded();
    for (int i = 1; i <= l.AcctCount(); ++i)
        if (l.Coa()[static_cast<std::size_t>(i)].AcctNoPadded() == no) return std::to_string(i);
    return {};
}

int PositionFromTag(const Ledger& l, std::string_view tag)
{
    // The chart may have shrunk since the tag was stored, so an index past its end counts as no
    // position.
    const int v = static_cast<int>(ledger::LeadingNumber(tag));
    return v > 0 && v <= l.AcctCount() ? v : 0;
}

}  // namespace accounts
