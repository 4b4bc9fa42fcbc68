#include "check/bookcheck.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <initializer_list>
#include <map>
#include <unordered_map>

#include "bankrec/recfile.h"
#include "ledger/changeunit.h"
#include "ledger/fileops.h"
#include "ledger/folderlock.h"
#include "ledger/ledger.h"
#include "ledger/ledgerdecode.h"
#include "ledger/periodtable.h"
#include "ledger/persistence.h"
#include "ledger/records.h"
#include "ledger/text.h"
#include "reports/csvexport.h"
#include "reports/exportamount.h"

namespace bookcheck {

namespace {

using ledger::Money;
namespace fs = std::filesystem;

// A date further than this from the middle of its period's dates is reported.
constexpr int kFarDays = 62;

struct Folder {
    fs::path Dir;
    std::vector<Finding> Findings;

    // Damage; Partial: damage that keeps part of the books from being read; a note.
    void Add(std::string s) { Findings.push_back({FindingKind::Damage, std::move(s), false}); }
    void Partial(std::string s) { Findings.push_back({FindingKind::Damage, std::move(s), true}); }
    void Note(std::string s) { Findings.push_back({FindingKind::Note, std::move(s), false}); }

    // The bytes of a file, or nothing when it is missing (unreadable: a finding).
    std::optional<std::string> Read(const char* name)
    {
        const fs::path p = Dir / name;
        if (!ledger::fileops::Exists(p)) return std::nullopt;
        auto bytes = ledger::fileops::ReadAll(p);
        if (!bytes) {
            Partial(std::string(name) + " cannot be read: " + bytes.error().Message() + ".");
            return std::nullopt;
        }
        return std::move(*bytes);
    }

    // A record file's bytes; a length that is not whole records is a finding (one that
    // keeps the books from being read whole for a file of the current year), and only the
    // whole records are kept.
    std::optional<std::string> Records(const char* name, std::size_t length, bool currentYear = true)
    {
        auto bytes = Read(name);
        if (bytes && bytes->size() % length != 0) {
            std::string text = std::string(name) + ": " + std::to_string(bytes->size()) + " bytes is not a whole number of " +
                               std::to_string(length) + "-byte records.";
            if (currentYear) Partial(std::move(text));
            else Add(std::move(text));
            bytes->resize(bytes->size() / length * length);
        }
        return bytes;
    }
};

const std::uint8_t* At(const std::string& bytes, std::size_t record, std::size_t length)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.data()) + record * length;
}

// The period table: true when it can be used to place records in periods.
bool CheckPeriodTable(Folder& f, const ledger::ConfigRecord& cfg, int trnRecords)
{
    bool sound = true;
    if (cfg.PeriodBreak(0) != 0)
        f.Add(std::string(ledger::kCfgFile) + ": period table: the first period does not start at record 0 (it reads " +
              std::to_string(cfg.PeriodBreak(0)) + ").");
    int previous = 0, emptyAt = 0;
    for (int p = 1; p <= ledger::kMaxPeriods; ++p) {
        const int b = cfg.PeriodBreak(p);
        const std::string where = std::string(ledger::kCfgFile) + ": period table: period " + std::to_string(p);
        if (b < 0) {
            f.Partial(where + " ends at record " + std::to_string(b) + ".");
            sound = false;
            continue;
        }
        if (b == 0) {
            // Empty periods at the start of the year end at record 0.
            if (!emptyAt && previous > 0) emptyAt = p;
            continue;
        }
        if (emptyAt) {
            f.Partial(std::string(ledger::kCfgFile) + ": period table: period " + std::to_string(emptyAt) + " has no break (0) but period " +
                  std::to_string(p) + " ends at record " + std::to_string(b) + ".");
            sound = false;
            emptyAt = 0;
        } else if (b < previous) {
            f.Partial(where + " ends at record " + std::to_string(b) + ", before period " + std::to_string(p - 1) +
                  " (record " + std::to_string(previous) + ").");
            sound = false;
        }
        if (b > trnRecords) {
            f.Partial(where + " ends at record " + std::to_string(b) + ", past the end of VOZE.TRN (" +
                  std::to_string(trnRecords) + " records).");
            sound = false;
        }
        previous = std::max(previous, b);
    }
    const int cp = cfg.CurrentPeriod();
    int defined = 0;
    for (int p = 1; p <= ledger::kMaxPeriods; ++p)
        if (cfg.PeriodBreak(p) > 0) defined = p;
    if (cp < 1 || cp > ledger::kMaxPeriods) {
        f.Partial(std::string(ledger::kCfgFile) + ": the current period is " + std::to_string(cp) + ", outside 1 to 15.");
    } else if (defined > 0 && cp > defined) {
        f.Partial(std::string(ledger::kCfgFile) + ": the current period is " + std::to_string(cp) + ", but only periods 1 to " +
              std::to_string(defined) + " are defined.");
    }
    return sound;
}

// The name of a control character for a finding.
std::string ControlName(unsigned char c)
{
    switch (c) {
    case 0: return "NUL";
    case '\t': return "tab";
    case '\n': return "line feed";
    case '\r': return "carriage return";
    case 27: return "ESC";
    case 127: return "DEL";
    default: return "code " + std::to_string(c);
    }
}

struct NamedText {
    const char* What;
    std::string Text;
};

// A control character in a text of the books breaks every reader of it (the screen text,
// the CSV, the journal, a terminal): damage, one finding per text.
void CheckControlCharacters(Folder& f, const std::string& where, std::initializer_list<NamedText> texts)
{
    for (const auto& t : texts) {
        const auto at = std::find_if(t.Text.begin(), t.Text.end(), [](char ch) {
            const auto c = static_cast<unsigned char>(ch);
            return c < 32 || c == 127;
        });
        if (at != t.Text.end())
            f.Add(where + "the " + t.What + " holds a control character (" + ControlName(static_cast<unsigned char>(*at)) + ").");
    }
}

// Records past the last period break are in no period: no report, export or check reads
// them. Freed records carry the deleted mark; any other is lost from the books.
void CheckPastTheLastBreak(Folder& f, const std::string& trn, int inUse)
{
    const int records = static_cast<int>(trn.size() / ledger::TransactionRecord::kSize);
    int count = 0, first = 0;
    for (int r = inUse + 1; r <= records; ++r) {
        const auto rec = ledger::TransactionRecord::Decode(At(trn, static_cast<std::size_t>(r - 1), ledger::TransactionRecord::kSize));
        if (rec.AcctNoPadded() == ledger::kDeletedAcct) continue;
        if (!count) first = r;
        ++count;
    }
    if (count)
        f.Partial(std::string(ledger::kTrnFile) + ": " + std::to_string(count) + (count == 1 ? " record" : " records") +
                  " past the last period break (record " + std::to_string(inUse) + ") " + (count == 1 ? "is" : "are") +
                  " not marked deleted, the first at record " + std::to_string(first) + ".");
}

// "record 3", "records 3-4".
std::string RecordsText(int first, int last)
{
    return first == last ? "record " + std::to_string(first) : "records " + std::to_string(first) + "-" + std::to_string(last);
}

// A check number that two runs of records of one period use (a run: consecutive records
// with the same date and check number, one entry) is legal but often a typing slip.
void NoteCheckNumbersUsedTwice(Folder& f, const std::vector<ledger::TransactionRecord>& t, int period, int first, int last)
{
    std::map<std::string, std::pair<int, int>> seen;  // check number -> its first run
    for (int s = first; s <= last;) {
        const auto& head = t[static_cast<std::size_t>(s - 1)];
        int e = s;
        while (e < last && t[static_cast<std::size_t>(e)].CheckNo() == head.CheckNo() &&
               t[static_cast<std::size_t>(e)].TrnDate() == head.TrnDate())
            ++e;
        const std::string no = ledger::Trim(head.CheckNo());
        if (!no.empty()) {
            const auto [it, isNew] = seen.emplace(no, std::pair{s, e});
            if (!isNew)
                f.Note(std::string(ledger::kTrnFile) + " period " + std::to_string(period) + ": check number " + no +
                       " is used by " + RecordsText(it->second.first, it->second.second) + " and by " + RecordsText(s, e) +
                       ".");
        }
        s = e + 1;
    }
}

void CheckTransactions(Folder& f, const ledger::ConfigRecord& cfg, bool tableSound, const std::string& trn,
                       const std::vector<ledger::AccountRecord>& chart)
{
    const int records = static_cast<int>(trn.size() / ledger::TransactionRecord::kSize);
    int inUse = 0;
    for (int p = 1; p <= ledger::kMaxPeriods; ++p) inUse = std::max<int>(inUse, cfg.PeriodBreak(p));
    inUse = std::min(inUse, records);

    std::unordered_map<std::string, const ledger::AccountRecord*> byNo;
    for (const auto& a : chart) byNo.emplace(a.AcctNoPadded(), &a);
    auto periodOf = [&](int r) {
        for (int p = 1; p <= ledger::kMaxPeriods; ++p)
            if (cfg.PeriodBreak(p) >= r) return p;
        return 0;
    };
    auto where = [&](int r) {
        std::string s = std::string(ledger::kTrnFile) + " record " + std::to_string(r);
        if (tableSound) s += " (period " + std::to_string(periodOf(r)) + ")";
        return s + ": ";
    };

    std::vector<ledger::TransactionRecord> t;
    t.reserve(static_cast<std::size_t>(inUse));
    for (int r = 1; r <= inUse; ++r) {
        t.push_back(ledger::TransactionRecord::Decode(At(trn, static_cast<std::size_t>(r - 1), ledger::TransactionRecord::kSize)));
        const auto& rec = t.back();
        const auto found = byNo.find(rec.AcctNoPadded());
        if (found == byNo.end())
            f.Add(where(r) + "account " + ledger::Trim(rec.AcctNo()) + " is not in the chart.");
        else if (!found->second->IsEntryAccount())
            f.Add(where(r) + "account " + ledger::Trim(rec.AcctNo()) + " is a title account.");
        if (tableSound && rec.YtdEntry() && periodOf(r) != 1) f.Note(where(r) + "a year-to-date entry outside period 1.");
        CheckControlCharacters(f, where(r), {{"description", rec.Description()}, {"check number", rec.CheckNo()},
                                            {"account number", rec.AcctNo()}});
    }
    CheckPastTheLastBreak(f, trn, inUse);
    if (!tableSound) return;

    for (int p = 1; p <= ledger::kMaxPeriods; ++p) {
        const int first = ledger::PeriodFirst(cfg, p), last = std::min<int>(ledger::PeriodLast(cfg, p), inUse);
        if (first > last) continue;
        ledger::MoneySum sum;  // exact, so that it is told as it is
        std::vector<ledger::Day> days;
        for (int r = first; r <= last; ++r) {
            const auto& rec = t[static_cast<std::size_t>(r - 1)];
            sum += rec.Amount();
            days.push_back(rec.TrnDate());
        }
        std::nth_element(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(days.size() / 2), days.end());
        const ledger::Day middle = days[days.size() / 2];
        for (int r = first; r <= last; ++r) {
            const ledger::Day d = t[static_cast<std::size_t>(r - 1)].TrnDate();
            if (std::abs(static_cast<long long>(d) - middle) > kFarDays)
                f.Note(where(r) + "the date " + reports::IsoDateText(d) + " is far from the period's other dates (around " +
                      reports::IsoDateText(middle) + ").");
        }
        if (sum != 0)
            f.Add(std::string(ledger::kTrnFile) + " period " + std::to_string(p) + " (records " + std::to_string(first) + "-" +
                  std::to_string(last) + ") does not add up to zero: " + reports::ExportAmountText(sum) + ".");
        NoteCheckNumbersUsedTwice(f, t, p, first, last);
    }
}

void CheckYearSets(Folder& f)
{
    struct Set {
        const char* Files[3];
        const char* What;
    };
    for (const Set& s : {Set{{ledger::kPriorCoaFile, ledger::kPriorTrnFile, ledger::kPriorCfgFile}, "prior-year"},
                         Set{{ledger::kNextCoaFile, ledger::kNextTrnFile, ledger::kNextCfgFile}, "next-year"}}) {
        int present = 0;
        for (const char* name : s.Files) present += ledger::fileops::Exists(f.Dir / name) ? 1 : 0;
        if (present == 0 || present == 3) continue;
        for (const char* name : s.Files)
            if (!ledger::fileops::Exists(f.Dir / name))
                f.Add(std::string(name) + " is missing: the " + s.What + " set is incomplete.");
    }
    for (const char* name : {ledger::kPriorCoaFile, ledger::kNextCoaFile}) (void)f.Records(name, ledger::AccountRecord::kSize, false);
    for (const char* name : {ledger::kPriorTrnFile, ledger::kNextTrnFile}) (void)f.Records(name, ledger::TransactionRecord::kSize, false);
    for (const char* name : {ledger::kPriorCfgFile, ledger::kNextCfgFile}) (void)f.Records(name, ledger::ConfigRecord::kSize, false);
}

// The operation a change journal belongs to, told by the files it changes.
std::string ChangeOperation(const std::vector<std::string>& files)
{
    auto has = [&](const char* name) { return std::find(files.begin(), files.end(), name) != files.end(); };
    if (has(ledger::kTrnFile)) return "a change of the transactions";
    if (has(ledger::kCoaFile)) return "a chart save";
    if (has(ledger::kCfgFile)) return "a save of the configuration";
    if (has(ledger::kRecFile)) return "a save of the reconciliation worksheet";
    if (has(ledger::kBankRulesFile)) return "a save of the bank import rules";
    return "a change of the books";
}

// An operation cut off part way: the books on the disk are between two states until the
// program opens them and finishes or takes the operation back.
void CheckUnfinished(Folder& f)
{
    if (ledger::fileops::Exists(f.Dir / ledger::kYearJournalFile))
        f.Partial(std::string(ledger::kYearJournalFile) +
                  ": the journal of a year change this program does not know; the books may be partly changed.");
    if (auto j = f.Read(ledger::kChangeJournalFile)) {
        const auto journal = ledger::SummarizeChangeJournal(*j);
        const std::string at = std::string(ledger::kChangeJournalFile) + ": ";
        if (!journal) {
            f.Partial(at + "a change of the books was interrupted while its journal was written (nothing was changed yet); "
                           "opening the books clears it away.");
        } else {
            std::string names;
            for (const auto& n : journal->Files) names += (names.empty() ? "" : ", ") + n;
            f.Partial(at + ChangeOperation(journal->Files) + " (" + names + ") was interrupted" +
                      (journal->Committed ? " while it was being completed; opening the books completes it."
                                          : "; opening the books takes it back."));
        }
    }
    if (ledger::fileops::Exists(f.Dir / ledger::kCoaTempFile))
        f.Partial(std::string(ledger::kCoaTempFile) + ": a chart save was interrupted (the previous chart is still there).");
}

// The chart: each account number once, in ascending order (the account lookup depends on
// both), and texts without control characters.
void CheckChart(Folder& f, const std::vector<ledger::AccountRecord>& chart)
{
    std::map<std::string, std::vector<int>> records;  // padded number -> its record numbers
    bool orderTold = false;
    for (std::size_t i = 0; i < chart.size(); ++i) {
        const auto& a = chart[i];
        const int rec = static_cast<int>(i) + 1;
        records[a.AcctNoPadded()].push_back(rec);
        if (!orderTold && i > 0 && chart[i - 1].CompareAcctNo(a.AcctNoPadded()) > 0) {
            f.Partial(std::string(ledger::kCoaFile) + " record " + std::to_string(rec) + ": account " + ledger::Trim(a.AcctNo()) +
                      " comes after account " + ledger::Trim(chart[i - 1].AcctNo()) + ": the chart is not in ascending order.");
            orderTold = true;
        }
        CheckControlCharacters(f, std::string(ledger::kCoaFile) + " record " + std::to_string(rec) + ": ",
                               {{"account number", a.AcctNo()}, {"description", a.Description()}});
    }
    for (const auto& [no, recs] : records) {
        if (recs.size() < 2) continue;
        std::string list;
        for (std::size_t k = 0; k < recs.size(); ++k)
            list += (k == 0 ? "" : k + 1 == recs.size() ? " and " : ", ") + std::to_string(recs[k]);
        f.Partial(std::string(ledger::kCoaFile) + ": account " + ledger::Trim(no) + " stands " +
                  (recs.size() == 2 ? std::string("twice") : std::to_string(recs.size()) + " times") + " in the chart, in records " +
                  list + ".");
    }
}

void CheckConfigTexts(Folder& f, const ledger::ConfigRecord& cfg)
{
    CheckControlCharacters(f, std::string(ledger::kCfgFile) + ": ",
                           {{"company name", cfg.CompanyName()},
                            {"first Income Statement heading", cfg.IncHeading1()},
                            {"second Income Statement heading", cfg.IncHeading2()},
                            {"Income Statement footer", cfg.IncFooter()},
                            {"first Balance Sheet heading", cfg.BalHeading1()},
                            {"second Balance Sheet heading", cfg.BalHeading2()},
                            {"Balance Sheet footer", cfg.BalFooter()},
                            {"bank account", cfg.BankAccount()},
                            {"printer font", cfg.FontName()}});
}

// A period without records between two that hold some: legal (going back from an empty
// period leaves one), but worth a look.
void NoteEmptyPeriods(Folder& f, const ledger::ConfigRecord& cfg)
{
    int defined = 0;
    for (int p = 1; p <= ledger::kMaxPeriods; ++p)
        if (cfg.PeriodBreak(p) > 0) defined = p;
    int lastHolding = 0;  // the last period so far that holds records
    for (int p = 1; p <= defined; ++p) {
        const int b = cfg.PeriodBreak(p), before = p > 1 ? cfg.PeriodBreak(p - 1) : 0;
        if (b > before) {
            lastHolding = p;
            continue;
        }
        if (!lastHolding) continue;
        int next = p + 1;
        while (next <= defined && cfg.PeriodBreak(next) <= b) ++next;
        if (next > defined) return;
        f.Note(std::string(ledger::kCfgFile) + ": period table: period " + std::to_string(p) + " is empty, between periods " +
               std::to_string(lastHolding) + " and " + std::to_string(next) + ", which hold records.");
    }
}

// True when the worksheet is there and every line is one value in quotation marks.
bool CheckWorksheet(Folder& f)
{
    const auto bytes = f.Read(ledger::kRecFile);
    if (!bytes) return false;
    std::size_t start = 0;
    for (int line = 1; start < bytes->size(); ++line) {
        const auto nl = bytes->find('\n', start);
        std::string text = bytes->substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        start = nl == std::string::npos ? bytes->size() : nl + 1;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.size() < 2 || text.front() != '"' || text.back() != '"' ||
            text.find('"', 1) != text.size() - 1) {
            f.Add(std::string(ledger::kRecFile) + " line " + std::to_string(line) +
                  " is not one value in quotation marks: the worksheet cannot be read.");
            return false;
        }
    }
    return true;
}

// An outstanding item's amount as FormatAmount wrote it, with "." or "," as the point, in
// cents; nothing for a text that is not one (the overflow mark).
std::optional<long long> ItemCents(std::string_view item)
{
    const auto tab = item.rfind('\t');
    std::string s;
    for (const char c : item.substr(tab == std::string_view::npos ? 0 : tab + 1))
        if (c != ' ') s += c;
    const bool negative = !s.empty() && s.front() == '-';
    if (negative) s.erase(0, 1);
    const auto point = s.find_last_of(".,");
    if (point == std::string::npos || s.size() - point != 3 || point == 0) return std::nullopt;
    long long cents = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i == point) continue;
        if (s[i] < '0' || s[i] > '9' || cents > 1'000'000'000'000'000LL) return std::nullopt;
        cents = cents * 10 + (s[i] - '0');
    }
    return negative ? -cents : cents;
}

// Cents of an amount, halves away from zero, as FormatAmount rounds.
long long CentsOf(ledger::Money m) { return m / 100 + (m % 100 >= 50 ? 1 : m % 100 <= -50 ? -1 : 0); }

// Every outstanding item of the worksheet (line 12 on: check number, date, amount) must be
// an entry of the books: a run of records with that check number whose lines off the bank
// account net to that amount. The date is written in the program's regional date form and
// is not compared.
void CheckWorksheetItems(Folder& f, const ledger::ConfigRecord& cfg, bool tableSound, const std::string& trn)
{
    const auto bytes = f.Read(ledger::kRecFile);
    if (!bytes) return;
    const auto values = bankrec::DecodeValues(*bytes);
    if (values.size() <= 11) return;
    const int records = static_cast<int>(trn.size() / ledger::TransactionRecord::kSize);
    int inUse = 0;
    for (int p = 1; p <= ledger::kMaxPeriods; ++p) inUse = std::max<int>(inUse, cfg.PeriodBreak(p));
    inUse = std::min(inUse, records);
    std::vector<ledger::TransactionRecord> t;
    for (int r = 1; r <= inUse; ++r)
        t.push_back(ledger::TransactionRecord::Decode(At(trn, static_cast<std::size_t>(r - 1), ledger::TransactionRecord::kSize)));
    auto periodOf = [&](int r) {
        for (int p = 1; p <= ledger::kMaxPeriods; ++p)
            if (cfg.PeriodBreak(p) >= r) return p;
        return 0;
    };
    // The entries: check number (control characters as blanks, as the list shows it) and
    // the amounts it can show: netted off the bank account, or off any of its accounts
    // when no bank account is set.
    const std::string bank = ledger::Trim(cfg.BankAccount()).empty() ? std::string{} : cfg.BankAccountPadded();
    std::map<std::string, std::vector<long long>> entries;
    for (std::size_t s = 0; s < t.size();) {
        std::size_t e = s + 1;
        while (e < t.size() && t[e].CheckNo() == t[s].CheckNo() && t[e].TrnDate() == t[s].TrnDate() &&
               (!tableSound || periodOf(static_cast<int>(e) + 1) == periodOf(static_cast<int>(s) + 1)))
            ++e;
        std::string no = t[s].CheckNo();
        for (char& c : no)
            if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
        no = ledger::Trim(no);
        std::map<std::string, ledger::MoneySum> byAccount;
        ledger::MoneySum total;
        for (std::size_t k = s; k < e; ++k) {
            byAccount[t[k].AcctNoPadded()] += t[k].Amount();
            total += t[k].Amount();
        }
        auto& amounts = entries[no];
        for (const auto& [acct, sum] : byAccount) {
            if (!bank.empty() && acct != bank) continue;
            if (const auto v = (total - sum).Value()) amounts.push_back(CentsOf(*v));
        }
        if (!bank.empty() && !byAccount.count(bank))
            if (const auto v = total.Value()) amounts.push_back(CentsOf(*v));
        s = e;
    }
    for (std::size_t v = 11; v < values.size(); ++v) {
        const std::string& item = values[v];
        if (ledger::Trim(item, " \t").empty()) continue;
        const auto tab = item.find('\t');
        const std::string no = ledger::Trim(item.substr(0, tab));
        const auto cents = ItemCents(item);
        const auto it = entries.find(no);
        if (cents && it != entries.end() && std::find(it->second.begin(), it->second.end(), *cents) != it->second.end())
            continue;
        std::string shown;
        for (const char c : item) {
            const char d = c == '\t' ? ' ' : c;
            if (d == ' ' && (shown.empty() || shown.back() == ' ')) continue;
            shown += d;
        }
        f.Add(std::string(ledger::kRecFile) + " line " + std::to_string(v + 1) + ": the outstanding item \"" +
              ledger::Trim(shown) + "\" is no entry of the books (no records with that check number and amount).");
    }
}

}  // namespace

const char* KindText(FindingKind kind) { return kind == FindingKind::Note ? "Note" : "Damage"; }

std::string FindingLine(const Finding& f) { return std::string(KindText(f.Kind)) + ": " + f.Text; }

std::expected<std::vector<Finding>, std::string> CheckBooks(const fs::path& dir)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return std::unexpected(dir.string() + " is not a folder.");
    // The files are read between the commits of whoever holds the books, so that a change
    // under way elsewhere is waited for instead of reported as unfinished.
    auto reading = ledger::FolderLock::Take(dir, ledger::FolderLock::Mode::Read);
    if (!reading) return std::unexpected(reading.error().Text);
    Folder f{dir, {}};

    for (const char* name : {ledger::kCfgFile, ledger::kCoaFile, ledger::kTrnFile})
        if (!ledger::fileops::Exists(dir / name)) f.Partial(std::string(name) + " is missing.");

    const auto cfgBytes = f.Records(ledger::kCfgFile, ledger::ConfigRecord::kSize);
    const auto coaBytes = f.Records(ledger::kCoaFile, ledger::AccountRecord::kSize);
    const auto trnBytes = f.Records(ledger::kTrnFile, ledger::TransactionRecord::kSize);
    std::vector<ledger::AccountRecord> chart;
    if (coaBytes)
        for (std::size_t i = 0; i < coaBytes->size() / ledger::AccountRecord::kSize; ++i)
            chart.push_back(ledger::AccountRecord::Decode(At(*coaBytes, i, ledger::AccountRecord::kSize)));
    CheckChart(f, chart);

    std::optional<ledger::ConfigRecord> cfg;
    bool sound = false;
    const std::string trn = trnBytes.value_or(std::string{});
    if (cfgBytes && cfgBytes->empty()) f.Partial(std::string(ledger::kCfgFile) + " holds no configuration record.");
    if (cfgBytes && !cfgBytes->empty()) {
        const auto read = ledger::ConfigRecord::Decode(At(*cfgBytes, 0, ledger::ConfigRecord::kSize));
        const int trnRecords = static_cast<int>(trn.size() / ledger::TransactionRecord::kSize);
        sound = CheckPeriodTable(f, read, trnRecords);
        // Records are placed in periods by the table as the load takes it.
        cfg = ledger::LoadPeriodTable(read, trnRecords).Table;
        if (sound) NoteEmptyPeriods(f, *cfg);
        CheckConfigTexts(f, read);
        if (coaBytes) {
            CheckTransactions(f, *cfg, sound, trn, chart);
            const std::string bank = cfg->BankAccount();
            if (!ledger::Trim(bank).empty()) {
                const auto it = std::find_if(chart.begin(), chart.end(),
                                             [&](const auto& a) { return a.AcctNoPadded() == cfg->BankAccountPadded(); });
                if (it == chart.end() || !it->IsEntryAccount())
                    f.Add(std::string(ledger::kCfgFile) + ": the bank account " + ledger::Trim(bank) + " is not an entry account of the chart.");
            }
        }
    }
    CheckUnfinished(f);
    CheckYearSets(f);
    if (CheckWorksheet(f) && cfg) CheckWorksheetItems(f, *cfg, sound, trn);
    return std::move(f.Findings);
}

}  // namespace bookcheck
