#include "reports/journalexport.h"

#include <algorithm>
#include <string_view>

#include "ledger/text.h"
#include "reports/csvexport.h"
#include "reports/exportamount.h"
#include "ledger/ansitext.h"

namespace reports {

using ledger::Money;

namespace {

constexpr const char* kOpening = "Equity:Opening Balances";
constexpr const char* kUnbalanced = "Equity:Unbalanced";

// The words that mark an owner's account among the chart's "liabilities and equity",
// which the chart keeps under one type.
bool LooksLikeEquity(std::string_view d)
{
    std::string low;
    for (const char c : d) low += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* w : {"equity", "capital", "retained", "drawing", "owner", "earnings", "profit", "stock"})
        if (low.find(w) != std::string::npos) return true;
    return false;
}

struct TypeName {
    const char* Top;
    char Code;  // hledger's account type
};

TypeName TypeOf(const ledger::AccountRecord& a)
{
    switch (a.AcctType()) {
    case 1: return {"Assets", 'A'};
    case 2: return LooksLikeEquity(a.Description()) ? TypeName{"Equity", 'E'} : TypeName{"Liabilities", 'L'};
    case 3:
    case 5:
    case 7:
    case 9: return {"Revenue", 'R'};
    default: return {"Expenses", 'X'};
    }
}

// Journal text must not hold what the journal syntax reads as structure: ":" separates
// account levels, ";" starts a comment, two blanks or a tab end an account name.
std::string Clean(std::string_view ansi, bool inAccount)
{
    std::string s = ledger::AnsiToUtf8(ansi);
    std::string out;
    for (char c : s) {
        if (c == '\t') c = ' ';
        if (c == ';') c = ',';
        if (inAccount && (c == ':' || c == '(' || c == ')' || c == '[' || c == ']')) c = '-';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void Posting(std::string& out, const std::string& account, const ledger::MoneySum& amount, const std::string& note = {})
{
    out += "    " + account + "  " + ExportAmountText(amount);
    if (!note.empty()) out += "  ; " + note;
    out += '\n';
}

int PeriodOf(const ledger::Ledger& l, int r)
{
    for (int p = 1; p <= ledger::kMaxPeriods; ++p)
        if (l.Cfg.PeriodBreak(p) >= r) return p;
    return ledger::kMaxPeriods;
}

}  // namespace

std::string JournalAccountName(const ledger::AccountRecord& a)
{
    const std::string desc = Clean(a.Description(), true);
    return std::string(TypeOf(a).Top) + ":" + Clean(ledger::Trim(a.AcctNo()), true) + (desc.empty() ? "" : " " + desc);
}

ledger::Day FirstDayOfYear(const RangeFigures& year, int fallbackYear)
{
    if (year.SelTrn.empty()) return ledger::DayFromDate(fallbackYear, 1, 1);
    ledger::Day first = year.SelTrn.front().TrnDate();
    for (const auto& t : year.SelTrn) first = std::min(first, t.TrnDate());
    const auto d = ledger::DateOfDay(first);
    return ledger::DayFromDate(d.Year, d.Month, 1);
}

std::string JournalExport(const ledger::Ledger& l, const RangeFigures& year, ledger::Day firstDay)
{
    std::string out = "; " + Clean(l.Cfg.CompanyName(), false) + ": the books of the year, exported by VOZE\n\n";
    std::vector<std::string> names(static_cast<std::size_t>(l.AcctCount) + 1);
    for (int i = 1; i <= l.AcctCount; ++i) {
        const auto& a = l.Coa[static_cast<std::size_t>(i)];
        names[static_cast<std::size_t>(i)] = JournalAccountName(a);
        // Title accounts carry no amounts; their postings, should a record name one, still
        // need the name declared.
        out += "account " + names[static_cast<std::size_t>(i)] + "\n    ; type: " + TypeOf(a).Code + "\n";
    }
    out += std::string("account ") + kOpening + "\n    ; type: E\n";
    out += std::string("account ") + kUnbalanced + "\n    ; type: E\n\n";

    // Opening balances.
    ledger::MoneySum openTotal;  // exact: the journal states any sum
    std::string postings;
    for (int i = 1; i <= l.AcctCount; ++i) {
        const Money b = l.Coa[static_cast<std::size_t>(i)].BeginBalance();
        if (b == 0) continue;
        Posting(postings, names[static_cast<std::size_t>(i)], b);
        openTotal += b;
    }
    if (!postings.empty()) {
        out += IsoDateText(firstDay) + " Opening balances\n" + postings;
        Posting(out, kOpening, -openTotal);
        out += '\n';
    }

    // One entry per run of records with the same date and check number in one period.
    const auto& trn = year.SelTrn;
    for (std::size_t s = 0; s < trn.size();) {
        const int r0 = year.FirstRec + static_cast<int>(s);
        const int period = PeriodOf(l, r0);
        std::size_t e = s + 1;
        while (e < trn.size() && trn[e].TrnDate() == trn[s].TrnDate() && trn[e].CheckNo() == trn[s].CheckNo() &&
               PeriodOf(l, year.FirstRec + static_cast<int>(e)) == period)
            ++e;
        const std::string code = Clean(ledger::Trim(trn[s].CheckNo()), true);
        std::string payee = Clean(ledger::Trim(trn[s].Description()), false);
        if (payee.empty()) payee = "(no description)";
        if (payee.front() == '*' || payee.front() == '!') payee.insert(0, "-");
        out += IsoDateText(trn[s].TrnDate()) + (code.empty() ? "" : " (" + code + ")") + " " + payee + "\n";
        out += "    ; records " + std::to_string(r0) + "-" + std::to_string(r0 + static_cast<int>(e - s) - 1) +
               ", period " + std::to_string(period) + "\n";
        ledger::MoneySum sum;
        for (std::size_t k = s; k < e; ++k) {
            const auto& t = trn[k];
            const int i = l.FindAccount(t.AcctNoPadded());
            std::string note;
            const std::string desc = Clean(ledger::Trim(t.Description()), false);
            if (desc != payee && !desc.empty()) note = desc;
            if (t.YtdEntry()) note = note.empty() ? "year-to-date entry" : note + ", year-to-date entry";
            Posting(out, i ? names[static_cast<std::size_t>(i)] : kUnbalanced, t.Amount(), note);
            sum += t.Amount();
        }
        if (sum != 0) {
            out += "    ; these records do not add up to zero: " + ExportAmountText(sum) + "\n";
            Posting(out, kUnbalanced, -sum);
        }
        out += '\n';
        s = e;
    }
    return out;
}

}  // namespace reports
