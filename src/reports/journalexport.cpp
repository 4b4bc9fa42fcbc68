#include "reports/journalexport.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "ledger/text.h"
#include "reports/csvexport.h"
#include "reports/exportamount.h"
#include "reports/journaltext.h"

namespace reports {

using ledger::Money;

namespace {

constexpr const char* kOpening = "Equity:Opening Balances";
constexpr const char* kUnbalanced = "Equity:Unbalanced";
// The end of the journal's first line, after the company name.
constexpr const char* kSignature = ": the books of the year, exported by VOZE";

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

void Posting(std::string& out, const std::string& account, const ledger::MoneySum& amount, const std::string& note = {})
{
    out += "    " + account + "  " + ExportAmountText(amount);
    if (!note.empty()) out += "  ; " + note;
    out += '\n';
}

int PeriodOf(const ledger::Ledger& l, int r)
{
    for (int p = 1; p <= ledger::kMaxPeriods; ++p)
        if (l.Cfg().PeriodBreak(p) >= r) return p;
    return ledger::kMaxPeriods;
}

}  // namespace

std::vector<std::string> JournalAccountNames(const ledger::Ledger& l)
{
    const auto n = static_cast<std::size_t>(l.AcctCount());
    std::vector<std::string> base(n + 1);
    std::map<std::string, int> uses{{kOpening, 1}, {kUnbalanced, 1}};
    for (std::size_t i = 1; i <= n; ++i) {
        const auto& a = l.Coa()[i];
        std::string no = JournalText(a.AcctNo(), JournalPlace::AccountPart);
        if (no.empty()) no = "-";
        const std::string desc = JournalText(a.Description(), JournalPlace::AccountPart);
        base[i] = std::string(TypeOf(a).Top) + ":" + no + (desc.empty() ? "" : " " + desc);
        ++uses[base[i]];
    }
    // Texts the journal cannot hold apart ("1 2" and "1  2", ":" and "-") give two accounts
    // one name: the first in the chart keeps it, each later one takes a number after it,
    // one that no other account's name has.
    std::set<std::string> taken;
    for (const auto& [name, count] : uses) taken.insert(name);
    std::vector<std::string> names(n + 1);
    std::set<std::string> given{kOpening, kUnbalanced};
    for (std::size_t i = 1; i <= n; ++i) {
        std::string name = base[i];
        if (given.count(name)) {
            for (int k = 2;; ++k) {
                const std::string next = base[i] + " ~" + std::to_string(k);
                if (!taken.count(next)) {
                    name = next;
                    break;
                }
            }
        }
        taken.insert(name);
        given.insert(name);
        names[i] = name;
    }
    return names;
}

bool IsJournalExportFirstLine(std::string_view line)
{
    const std::string_view end = kSignature;
    return line.size() >= 2 + end.size() && line.substr(0, 2) == "; " && line.substr(line.size() - end.size()) == end;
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
    std::string out = "; " + JournalText(l.Cfg().CompanyName(), JournalPlace::Comment) + kSignature + "\n\n";
    // The tags the entries carry, declared for the readers that check them (ledger --pedantic).
    out += "tag period\ntag records\ntag ytd\n\n";
    const std::vector<std::string> names = JournalAccountNames(l);
    for (int i = 1; i <= l.AcctCount(); ++i) {
        const auto& a = l.Coa()[static_cast<std::size_t>(i)];
        // Title accounts carry no amounts; their postings, should a record name one, still
        // need the name declared.
        out += "account " + names[static_cast<std::size_t>(i)] + "\n    ; type: " + TypeOf(a).Code + "\n";
    }
    out += std::string("account ") + kOpening + "\n    ; type: E\n";
    out += std::string("account ") + kUnbalanced + "\n    ; type: E\n\n";

    // Opening balances.
    ledger::MoneySum openTotal;  // exact: the journal states any sum
    std::string postings;
    for (int i = 1; i <= l.AcctCount(); ++i) {
        const Money b = l.Coa()[static_cast<std::size_t>(i)].BeginBalance();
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
        const std::string code = JournalText(trn[s].CheckNo(), JournalPlace::Code);
        std::string payee = JournalText(trn[s].Description(), JournalPlace::Payee);
        if (payee.empty()) payee = "No description";
        out += IsoDateText(trn[s].TrnDate()) + (code.empty() ? "" : " (" + code + ")") + " " + payee + "\n";
        // The period as a tag: "tag:period=^3$" picks a period's entries.
        out += "    ; period: " + std::to_string(period) + ", records: " + std::to_string(r0) + "-" +
               std::to_string(r0 + static_cast<int>(e - s) - 1) + "\n";
        ledger::MoneySum sum;
        for (std::size_t k = s; k < e; ++k) {
            const auto& t = trn[k];
            const int i = l.FindAccount(t.AcctNoPadded());
            // A posting's own description when it differs from the entry's; a year-to-date
            // entry carries the tag "ytd", so that "tag:ytd" and "not:tag:ytd" part them.
            std::string note;
            if (t.Description() != trn[s].Description()) note = JournalText(t.Description(), JournalPlace::Comment);
            if (t.YtdEntry()) note = "ytd: year-to-date entry" + (note.empty() ? "" : ", " + note);
            Posting(out, i ? names[static_cast<std::size_t>(i)] : kUnbalanced, t.Amount(), note);
            sum += t.Amount();
        }
        if (sum != 0) {
            out += "    ; these records add up to " + ExportAmountText(sum) + ", not to zero\n";
            Posting(out, kUnbalanced, -sum);
        }
        out += '\n';
        s = e;
    }
    return out;
}

}  // namespace reports
