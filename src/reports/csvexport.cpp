/*
 * Turns a ledger and the figures of a record range into the text of one CSV table. The export
 * entry point pads the account filter, picks one builder by kind, and that builder appends its
 * header and rows to a single text buffer, which is moved out at the end. Texts of the books go
 * through cleaning before they reach a row, amounts are rendered to two decimals, and quoting
 * comes last, as each row is joined. The range must have been read beforehand, since opening
 * balances, activity and selected transactions are taken from it as they stand.
 */
#include "reports/csvexport.h"

#include <algorithm>
#include <cstdio>

#include "ledger/day.h"
#include "ledger/records.h"
#include "ledger/text.h"
#include "reports/exportamount.h"
#include "reports/statementdata.h"
#include "ledger/ansitext.h"

namespace reports {

using ledger::Money;

namespace {

// In the order of ExportKind: ExportKindNamed casts the position of a name straight to the enum,
// so the two must change together.
constexpr const char* kKindNames[] = {"transactions", "chart", "trial", "balance", "income", "ledger", "journal"};

// The header row of each CSV kind.
const std::vector<std::string>& HeaderFields(ExportKind kind)
{
    // Indexed by ExportKind. Each list must have as many names, in the same order, as the rows its
    // builder writes, because nothing checks the two against each other. The last, empty one keeps
    // the index valid for Journal.
    static const std::vector<std::string> kHeaders[] = {
        {"period", "record", "date", "check", "description", "account", "account_description", "amount", "ytd"},
        {"account", "description", "type", "level", "title_type", "opening_balance", "prior_year_percent"},
        {"account", "description", "opening_balance", "activity", "closing_balance"},
        {"text", "level", "column_1", "column_2", "column_3"},
        {"text", "level", "current", "current_percent", "year_to_date", "year_to_date_percent", "prior_year_percent"},
        {"account", "account_description", "line", "date", "check", "description", "opening", "activity", "closing"},
        {},
    };
    return kHeaders[static_cast<int>(kind)];
}

class Csv {
public:
    // The names are joined without CsvField, so a new one must not contain a comma, a quote or a
    // line break.
    void Header(ExportKind kind)
    {
        bool first = true;
        for (const auto& f : HeaderFields(kind)) {
            if (!first) text_ += ',';
            text_ += f;
            first = false;
        }
        text_ += "\r\n";
    }
    // Fields are quoted here but not cleaned: texts of the books must have gone through Text
    // first.
    void Row(std::initializer_list<std::string> fields)
    {
        bool first = true;
        for (const auto& f : fields) {
            if (!first) text_ += ',';
            text_ += CsvField(f);
            first = false;
        }
        text_ += "\r\n";
    }
    // Moves the text out, so it is the last call on an object.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

std::string Text(const std::string& ansi) { return CsvText(ansi); }

std::string Amount(Money m) { return CsvAmountText(m); }
std::string Amount(const ledger::MoneySum& m) { return CsvAmountText(m); }

// Accounts are numbered from 1 to AcctCount(); FindAccount gives 0 for no account, so callers test
// for that first.
const ledger::AccountRecord& Acct(const ledger::Ledger& l, int i) { return l.Coa()[static_cast<std::size_t>(i)]; }

// The figure vectors share the chart's numbering, so the same i serves Acct and At.
ledger::MoneySum At(const std::vector<ledger::MoneySum>& v, int i) { return v[static_cast<std::size_t>(i)]; }

// The period that holds record r: the first p whose break is at or past it.
int PeriodOf(const ledger::Ledger& l, int r)
{
    // With breaks at 10 and 25, record 10 is in period 1 and record 11 in period 2. A record past
    // the last break counts to the last period.
    for (int p = 1; p <= ledger::kMaxPeriods; ++p)
        if (l.Cfg().PeriodBreak(p) >= r) return p;
    return ledger::kMaxPeriods;
}

void Transactions(Csv& csv, const ledger::Ledger& l, const RangeFigures& range, const std::string& only)
{
    csv.Header(ExportKind::Transactions);
    for (int r = range.FirstRec; r <= range.LastRec; ++r) {
        // SelTrn holds only the range, so its element 0 is record FirstRec. With LastRec below
        // FirstRec the loop writes nothing and the header stands alone.
        const auto& t = range.SelTrn[static_cast<std::size_t>(r - range.FirstRec)];
        if (!only.empty() && t.AcctNoPadded() != only) continue;
        // A transaction whose account is not found still gets its row, with an empty account
        // description.
        const int i = l.FindAccount(t.AcctNoPadded());
        csv.Row({std::to_string(PeriodOf(l, r)), std::to_string(r), IsoDateText(t.TrnDate()), Text(t.CheckNo()),
                 Text(t.Description()), Text(t.AcctNo()), i ? Text(Acct(l, i).Description()) : std::string{},
                 Amount(t.Amount()), t.YtdEntry() ? "Y" : ""});
    }
}

void Chart(Csv& csv, const ledger::Ledger& l)
{
    csv.Header(ExportKind::Chart);
    for (int i = 1; i <= l.AcctCount(); ++i) {
        const auto& a = Acct(l, i);
        csv.Row({Text(a.AcctNo()), Text(a.Description()), std::to_string(a.AcctType()), std::to_string(a.Level()),
                 std::to_string(a.TitleType()), Amount(a.BeginBalance()), Amount(a.PriorPctSales())});
    }
}

void Trial(Csv& csv, const ledger::Ledger& l, const RangeFigures& range)
{
    csv.Header(ExportKind::Trial);
    for (int i = 1; i <= l.AcctCount(); ++i) {
        const auto& a = Acct(l, i);
        // Title and total lines of the chart carry no entries of their own and are left out.
        if (!a.IsEntryAccount()) continue;
        const ledger::MoneySum open = At(range.OpeningBal, i), act = At(range.PeriodActivity, i);
        // The closing balance is added up before rounding, so the printed cells can differ by a
        // cent: 0.004 and 0.004 print as 0.00 and 0.00, their sum 0.008 as 0.01.
        csv.Row({Text(a.AcctNo()), Text(a.Description()), Amount(open), Amount(act), Amount(open + act)});
    }
}

void Balance(Csv& csv, const ledger::Ledger& l, const RangeFigures& range)
{
    csv.Header(ExportKind::Balance);
    for (const auto& line : ComputeBalanceSheet(l, {range.OpeningBal, range.PeriodActivity}).Lines) {
        if (!line.Prints) continue;
        // Indexed from 1 like line.Column; element 0 stays unused. A column without a figure
        // remains an empty cell, which is not the same as 0.00.
        std::string col[4];
        for (int k = 1; k <= line.Shown; ++k)
            if (line.Has[k]) col[k] = Amount(line.Column[k]);
        csv.Row({Text(Acct(l, line.Index).Description()), std::to_string(line.Shown), col[1], col[2], col[3]});
    }
}

// A percent as printed: ">>>>>" when it is too large for the column.
std::string Percent(const StatementPercent& p)
{
    if (!p.Shown) return {};
    if (p.Overflow) return ">>>>>";
    // To the hundredth the statement prints, halves away from zero.
    const Money v = p.Value;
    // Values are in ten-thousandths, so 50 is half a hundredth: 12.3456 is 123456, plus 50 and cut
    // to hundreds 123500, printed "12.35". Division cuts toward zero, hence the subtraction for
    // negative values.
    return Amount((v < 0 ? v - 50 : v + 50) / 100 * 100);
}

void Income(Csv& csv, const ledger::Ledger& l, const RangeFigures& range)
{
    csv.Header(ExportKind::Income);
    for (const auto& line : ComputeIncomeStatement(l, {range.OpeningBal, range.PeriodActivity}).Lines) {
        if (!line.Prints) continue;
        csv.Row({Text(Acct(l, line.Index).Description()), std::to_string(line.Level),
                 line.ShowCur ? Amount(line.Cur) : "", Percent(line.CurPercent), line.ShowYtd ? Amount(line.Ytd) : "",
                 Percent(line.YtdPercent), line.PriorPct != 0 ? Amount(line.PriorPct) : ""});
    }
}

// The General Ledger's lines: per account its balance brought forward, its entries of
// the range (YTD entries in the opening column) and its closing line.
void GeneralLedger(Csv& csv, const ledger::Ledger& l, const RangeFigures& range, const std::string& only)
{
    csv.Header(ExportKind::Ledger);
    // A copy, because the range is const and the entries must be put in account order.
    std::vector<ledger::TransactionRecord> trn = range.SelTrn;
    // Stable, so that entries of one account stay in record order. The walk below moves through
    // chart and entries together and relies on the chart ascending by the same padded number.
    std::stable_sort(trn.begin(), trn.end(), [](const auto& a, const auto& b) { return a.AcctNoPadded() < b.AcctNoPadded(); });
    std::size_t t = 0;
    for (int i = 1; i <= l.AcctCount(); ++i) {
        const auto& a = Acct(l, i);
        const std::string no = a.AcctNoPadded();
        while (t < trn.size() && trn[t].AcctNoPadded() < no) ++t;
        // t now stands at the first entry not below this account. An account that takes no entries
        // is still listed when the range has some for it.
        const bool has = t < trn.size() && trn[t].AcctNoPadded() == no;
        // An account left out has its entries passed over too, so that t is ready for the next
        // one.
        if ((!a.IsEntryAccount() && !has) || (!only.empty() && no != only)) {
            while (t < trn.size() && trn[t].AcctNoPadded() == no) ++t;
            continue;
        }
        const std::string acct = Text(a.AcctNo()), desc = Text(a.Description());
        // The opening balance already includes the YTD entries of the range, which get rows of
        // their own below. With an opening of 100.00 of which 30.00 is YTD, this row shows 70.00,
        // the ytd row 30.00 and the total row 100.00 again.
        csv.Row({acct, desc, "forward", "", "", "", Amount(At(range.OpeningBal, i) - At(range.YtdInRange, i)), "", ""});
        for (; t < trn.size() && trn[t].AcctNoPadded() == no; ++t) {
            const auto& r = trn[t];
            const std::string amount = Amount(r.Amount());
            csv.Row({acct, desc, r.YtdEntry() ? "ytd" : "entry", IsoDateText(r.TrnDate()), Text(r.CheckNo()),
                     Text(r.Description()), r.YtdEntry() ? amount : "", r.YtdEntry() ? "" : amount, ""});
        }
        const ledger::MoneySum open = At(range.OpeningBal, i), act = At(range.PeriodActivity, i);
        csv.Row({acct, desc, "total", "", "", "", Amount(open), Amount(act), Amount(open + act)});
    }
}

}  // namespace

std::optional<ExportKind> ExportKindNamed(std::string_view name)
{
    // The bound is the length of kKindNames. The match is exact, upper and lower case included.
    for (int k = 0; k < 7; ++k)
        if (name == kKindNames[k]) return static_cast<ExportKind>(k);
    return std::nullopt;
}


std::string CsvField(std::string_view text)
{
    // Most fields need no quotes and pass unchanged, an empty one too.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        // 5" pipe becomes "5"" pipe".
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::vector<std::string> CsvHeaderLines()
{
    std::vector<std::string> lines;
    // Stops before Journal, the last kind, which has no header row.
    for (int k = 0; k < 6; ++k) {
        Csv csv;
        csv.Header(static_cast<ExportKind>(k));
        std::string line = csv.Take();
        // Drops the CR and LF that Header appends.
        line.resize(line.size() - 2);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string CsvText(std::string_view ansi)
{
    const std::string utf8 = ledger::TrimRight(ledger::AnsiToUtf8(ansi));
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // C1 controls are two bytes in UTF-8: C2 80 .. C2 9F.
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // One blank stands for both bytes of the character; the extra step skips the second,
            // which would otherwise be left as invalid UTF-8.
            out += ' ';
            ++i;
            continue;
        }
        // c is unsigned, so the bytes of longer UTF-8 characters are 128 or more and pass
        // unchanged; as signed values they would count as below 32.
        out += (c < 32 && c != '\t') || c == 127 ? ' ' : utf8[i];
    }
    // A spreadsheet evaluates a cell that begins with one of these as a formula, also
    // after blanks; the apostrophe makes it text and is not shown.
    const auto first = out.find_first_not_of(' ');
    // The apostrophe goes before the leading blanks: "  =A1" becomes "'  =A1". Amounts do not come
    // through here, so "-12.50" stays a number.
    if (first != std::string::npos && std::string_view("=+-@\t\r").find(out[first]) != std::string_view::npos)
        out.insert(0, "'");
    return out;
}

std::string IsoDateText(ledger::Day day)
{
    const auto d = ledger::DateOfDay(day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year, d.Month, d.DayOfMonth);
    return buf;
}

std::string CsvExport(const ledger::Ledger& l, ExportKind kind, const RangeFigures& range, const std::string& account)
{
    Csv csv;
    // Padded like AcctNoPadded(), which the builders compare it with. Empty is kept empty, as it
    // means all accounts.
    const std::string only = account.empty() ? std::string{} : ledger::PadAcct(account);
    switch (kind) {
    case ExportKind::Transactions: Transactions(csv, l, range, only); break;
    case ExportKind::Chart: Chart(csv, l); break;
    case ExportKind::Trial: Trial(csv, l, range); break;
    case ExportKind::Balance: Balance(csv, l, range); break;
    case ExportKind::Income: Income(csv, l, range); break;
    case ExportKind::Ledger: GeneralLedger(csv, l, range, only); break;
    // The journal is not a CSV kind; asking for it here gives an empty text.
    case ExportKind::Journal: break;
    }
    return csv.Take();
}

}  // namespace reports
