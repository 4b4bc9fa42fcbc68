/*
 * Turns a parsed bank statement into a plan of ledger entries and checks that plan before it is
 * posted. MapStatements settles which account each statement belongs to, and PlanImport then gives
 * each kept line an opposing account and pairs it with book records that may already hold it. The
 * plan can afterwards be altered with ChooseAccount and ApplyRule. Problem is meant to be asked
 * before Records, because Records converts the included entries without checking them.
 * RememberImport feeds the result back into the rules, where the next PlanImport finds it as known
 * FITIDs and bank texts.
 */
#include "importplan.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "ledger/day.h"
#include "ledger/format.h"
#include "ledger/text.h"

namespace bankimport {
namespace {

// Entry descriptions are cut to this length, and the duplicate search cuts the bank's text the
// same way, so a long text still equals the shortened one in the books.
constexpr std::size_t kDescriptionWidth = 21;

// Used on both sides of every description comparison here, so case and surrounding blanks never
// decide a match.
std::string Upper(std::string_view s) { return ledger::ToUpper(ledger::Trim(s)); }

ledger::Day FirstOfMonth(ledger::Day d)
{
    const auto ymd = ledger::DateOfDay(d);
    return ledger::DayFromDate(ymd.Year, ymd.Month, 1);
}

ledger::Day LastOfMonth(ledger::Day d)
{
    const auto ymd = ledger::DateOfDay(d);
    return ledger::DayFromDate(ymd.Year, ymd.Month, ledger::DaysInMonth(ymd.Year, ymd.Month));
}

// The separator keeps pairs apart that would otherwise run together: "12" with "3" and "1" with
// "23" give different keys.
std::string Key(std::string_view a, std::string_view b)
{
    std::string k(a);
    k += '\x1f';
    k += b;
    return k;
}

std::string AmountKey(const std::string& paddedAcct, ledger::Money amount)
{
    return Key(paddedAcct, std::to_string(amount));
}

// The books' records of the statements' accounts by account and amount, each list in
// date order: the duplicate search looks only at the few records it could match.
class BookIndex {
public:
    // The account must already be padded, since Each looks it up by the same text. Sort has to
    // follow the last Add, because Each searches by bisection.
    void Add(const std::string& paddedAcct, ledger::Money amount, ledger::Day date, int index)
    {
        map_[AmountKey(paddedAcct, amount)].push_back({date, index});
    }
    void Sort()
    {
        for (auto& [k, v] : map_) std::sort(v.begin(), v.end());
    }
    // Record indexes of that account and amount dated from..to.
    template <typename F>
    void Each(const std::string& paddedAcct, ledger::Money amount, ledger::Day from, ledger::Day to, F&& f) const
    {
        const auto it = map_.find(AmountKey(paddedAcct, amount));
        if (it == map_.end()) return;
        // Indexes start at 0, so the pair of from and 0 sorts no later than any record of that
        // day. The search therefore starts at the first record dated from or later, and both ends
        // of the range are included.
        auto p = std::lower_bound(it->second.begin(), it->second.end(), std::pair{from, 0});
        for (; p != it->second.end() && p->first <= to; ++p) f(p->second);
    }

private:
    std::unordered_map<std::string, std::vector<std::pair<ledger::Day, int>>> map_;
};

// One possible pairing of a plan entry with a book record. Line and Record are both zero-based
// positions, in the plan's entries and in the books read.
struct Candidate {
    bool Agree;
    int Distance;
    std::size_t Line;
    int Record;
};

}  // namespace

bool StatementMapping::NeedsAsking() const { return std::find(Unknown.begin(), Unknown.end(), true) != Unknown.end(); }

// Tries the remembered account for the statement's own id, then for a file without an id the one
// remembered for its kind and layout, then the configured bank account. The three lists it fills
// run parallel to the statement's accounts, so each pass must append to all of them, even when
// nothing was found.
StatementMapping MapStatements(const Statement& st, const ImportRules& rules, const std::string& configuredBank)
{
    StatementMapping m;
    for (const auto& a : st.Accounts) {
        std::string acct, why;
        bool unknown = false;
        const auto csv = a.Id.empty() && !a.FileKind.empty() ? rules.CsvAccounts.find({a.FileKind, a.Signature})
                                                              : rules.CsvAccounts.end();
        if (auto it = a.Id.empty() ? rules.StatementAccounts.end() : rules.StatementAccounts.find(a.Id);
            it != rules.StatementAccounts.end()) {
            acct = it->second;
            why = "remembered";
        } else if (csv != rules.CsvAccounts.end()) {
            acct = csv->second;
            why = "remembered";
        } else if (st.Accounts.size() == 1 && a.Kind == StatementKind::Bank && !configuredBank.empty()) {
            // Taken only when the file holds a single statement and it is of the bank kind. With
            // two statements both would land on the same account, so they are left unknown
            // instead.
            acct = configuredBank;
            why = "the configured bank account";
        } else {
            unknown = true;
        }
        m.Accounts.push_back(acct);
        m.Why.push_back(why);
        m.Unknown.push_back(unknown);
    }
    return m;
}

std::string PlannedEntry::MatchText() const
{
    // This must come first: an entry known by its FITID is also marked as a duplicate, but it was
    // never paired with a record, so there is no record number or date to show.
    if (FitIdSeen) return "imported before (FITID " + Line.FitId + ")";
    if (Matched == Match::None) return {};
    const std::string what = Matched == Match::Duplicate ? "duplicate" : "possible duplicate";
    return what + " of record " + std::to_string(DuplicateOf) + " (" + ledger::DateText(DuplicateDate) + " " +
           DuplicateDescription + ")";
}

int ImportPlan::IncludedCount() const
{
    return static_cast<int>(std::count_if(Entries.begin(), Entries.end(), [](const PlannedEntry& e) { return e.Included; }));
}

ledger::MoneySum ImportPlan::IncludedTotal() const
{
    ledger::MoneySum t;
    for (const auto& e : Entries)
        if (e.Included) t += e.Line.Amount;
    return t;
}

// The text "no rule" in Why serves as a state as well as a display text. PlanImport sets it and
// ChooseAccount tests for it, so the wording must change in all places together. Excluded lines
// count too.
int ImportPlan::WithoutRuleCount() const
{
    return static_cast<int>(std::count_if(Entries.begin(), Entries.end(), [](const PlannedEntry& e) { return e.Why == "no rule"; }));
}

// An index out of range or an unreadable line is passed over, yet with all set the remaining lines
// without a rule still get the account. Whether a line is included does not change.
void ImportPlan::ChooseAccount(std::size_t index, const std::string& account, bool all)
{
    if (index < Entries.size() && Entries[index].Readable()) {
        Entries[index].Account = account;
        Entries[index].Why = "chosen";
    }
    if (!all) return;
    for (auto& e : Entries)
        if (e.Why == "no rule") {
            e.Account = account;
            e.Why = "chosen";
        }
}

// Replaces the account of lines that had no rule, a fallback or an older rule; only accounts
// chosen by hand and unreadable lines are kept.
void ImportPlan::ApplyRule(const ImportRule& rule)
{
    for (auto& e : Entries) {
        if (!e.Readable() || e.Why == "chosen" || !rule.Matches(e.Line.Description, e.Line.Amount)) continue;
        e.Account = rule.Account;
        e.Why = "rule " + rule.Pattern;
        // Without a description of its own the rule falls back on the bank's text, not on what an
        // earlier rule had put there.
        e.Description = (rule.Description.empty() ? e.Line.Description : rule.Description).substr(0, kDescriptionWidth);
        // The record a possible duplicate was paired with may carry the rule's description:
        // then the line is that record.
        if (e.Matched == Match::Possible && Upper(e.Description) == Upper(e.DuplicateDescription)) {
            e.Matched = Match::Duplicate;
            e.Included = false;
        }
    }
}

// Returns the first obstacle found, statements before lines, or nothing when the plan can be
// posted. Excluded lines are not examined, so they may lack an account.
std::optional<std::string> ImportPlan::Problem(const ledger::Ledger& l) const
{
    auto entryAccount = [&](const std::string& acct) {
        // Zero stands for both an empty or unknown account and one that cannot take entries, so
        // callers need a single test.
        const int i = acct.empty() ? 0 : l.FindAccount(ledger::PadAcct(acct));
        return i != 0 && l.Coa()[static_cast<std::size_t>(i)].IsEntryAccount() ? i : 0;
    };
    for (std::size_t s = 0; s < Statements.size() && s < StatementAccounts.size(); ++s) {
        const auto& acct = StatementAccounts[s];
        // An empty account means the statement is left out of the import, which is no problem.
        if (acct.empty()) continue;
        const int i = entryAccount(acct);
        if (i == 0) {
            if (acct == BankAccount)
                return "The bank account in the configuration is not an entry account. Set it with Configure first.";
            return "Account " + acct + " of the " + Statements[s].Shown() + " statement is not an entry account.";
        }
        if (Statements[s].Kind == StatementKind::Card && l.Coa()[static_cast<std::size_t>(i)].AcctType() != 2)
            return "Account " + acct + " of the " + Statements[s].Shown() + " statement is not a liability account.";
    }
    for (std::size_t n = 0; n < Entries.size(); ++n) {
        const auto& e = Entries[n];
        if (!e.Included) continue;
        // Numbers count the plan's entries from 1. Lines of a left-out statement have no entry and
        // so take no number.
        const std::string line = "line " + std::to_string(n + 1);
        if (e.Account.empty()) return "No account for " + line + " (" + e.Line.Description + ").";
        if (entryAccount(e.Account) == 0) return "Account " + e.Account + " of " + line + " is not an entry account.";
        // Both sides are padded before comparing, so two ways of writing the same account number
        // are still recognised as one.
        if (ledger::PadAcct(e.Account) == ledger::PadAcct(e.BankAccount.empty() ? BankAccount : e.BankAccount))
            return "Line " + std::to_string(n + 1) + " is posted to the account of its statement itself.";
    }
    // Each included line becomes two records, so 10 lines need room for 20.
    if (l.TrnCount() + 2 * IncludedCount() > ledger::kMaxTransactions) return "Maximum capacity reached.";
    return std::nullopt;
}

// Writes two records per included line, the statement's account first and the opposing account
// second. The second amount is negated so that the pair adds up to zero: a line of -500 gives -500
// and then 500.
std::vector<ledger::TransactionRecord> ImportPlan::Records() const
{
    std::vector<ledger::TransactionRecord> out;
    for (const auto& e : Entries) {
        if (!e.Included) continue;
        for (int side = 0; side < 2; ++side) {
            ledger::TransactionRecord r;
            r.SetDescription(e.Description);
            r.SetCheckNo(e.Line.CheckNo);
            r.SetTrnDate(e.Line.Date);
            r.SetAcctNo(side == 0 ? (e.BankAccount.empty() ? BankAccount : e.BankAccount) : e.Account);
            r.SetAmount(side == 0 ? e.Line.Amount : -e.Line.Amount);
            out.push_back(r);
        }
    }
    return out;
}

// Works in stages that depend on their order: read the books, find the period's dates, build the
// entries, then pair them with records. Fails only when the books cannot be read. Without a
// mapping it derives one from the rules.
ledger::Result<ImportPlan> PlanImport(const ledger::Ledger& l, const Statement& st, const ImportRules& rules,
                                      const std::string& fallback, const std::string& fallbackWhy,
                                      const StatementMapping* mapping)
{
    ImportPlan plan;
    plan.BankAccount = l.Cfg().BankAccount();
    plan.Period = l.CurrentPeriod();
    plan.Statements = st.Accounts;
    const StatementMapping own = mapping ? StatementMapping{} : MapStatements(st, rules, plan.BankAccount);
    const StatementMapping& map = mapping ? *mapping : own;
    plan.StatementAccounts = map.Accounts;
    // A mapping shorter than the statement's accounts is filled up with empty ones, which leaves
    // those statements out.
    plan.StatementAccounts.resize(st.Accounts.size());

    // The books up to the end of the current period, read in one block.
    const int last = std::min(l.PeriodLast(plan.Period), l.TrnCount());
    const int first = l.PeriodFirst(plan.Period);
    std::vector<ledger::TransactionRecord> books;
    if (last > 0) {
        std::vector<std::uint8_t> buf(static_cast<std::size_t>(last) * ledger::TransactionRecord::kSize);
        if (auto s = l.TrnFile().ReadRecords(1, last, buf.data()); !s) return std::unexpected(s.error());
        books.reserve(static_cast<std::size_t>(last));
        for (int i = 0; i < last; ++i)
            books.push_back(ledger::TransactionRecord::Decode(&buf[static_cast<std::size_t>(i) * ledger::TransactionRecord::kSize]));
    }
    // The dates the current period holds: from its earliest to its latest record's, in
    // whole months; an empty period the month after the previous one's last record.
    if (last >= first && last >= 1) {
        // Record numbers start at 1 while books starts at 0, hence the subtraction here and below.
        ledger::Day lo = books[static_cast<std::size_t>(first - 1)].TrnDate(), hi = lo;
        for (int i = first; i <= last; ++i) {
            const auto d = books[static_cast<std::size_t>(i - 1)].TrnDate();
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        plan.PeriodFrom = FirstOfMonth(lo);
        plan.PeriodTo = LastOfMonth(hi);
    } else if (first > 1 && first - 1 <= static_cast<int>(books.size())) {
        // If the previous period's last record is dated 12 March, this gives 1 April, and the
        // range ends on 30 April.
        const ledger::Day next = LastOfMonth(books[static_cast<std::size_t>(first - 2)].TrnDate()) + 1;
        plan.PeriodFrom = next;
        plan.PeriodTo = LastOfMonth(next);
    }
    for (int i = first; i <= last; ++i) plan.PeriodPostingTotal += books[static_cast<std::size_t>(i - 1)].Amount();

    // What earlier imports remember: FITIDs and the bank's own texts, by account.
    std::unordered_set<std::string> seenIds;
    // Holds pointers into rules.Seen, so that list must stay unchanged while the plan is being
    // built.
    std::map<std::tuple<std::string, ledger::Day, ledger::Money>, std::vector<const std::string*>> seenTexts;
    for (const auto& s : rules.Seen) {
        const std::string acct = ledger::PadAcct(s.Account);
        if (!s.FitId.empty()) seenIds.insert(Key(acct, s.FitId));
        seenTexts[{acct, s.Date, s.Amount}].push_back(&s.BankText);
    }

    // The entries, with their accounts and rules.
    std::vector<std::string> padded;
    // An empty account is kept empty instead of being padded, because the loop below recognises a
    // left-out statement by it.
    for (const auto& a : plan.StatementAccounts) padded.push_back(a.empty() ? std::string() : ledger::PadAcct(a));
    for (const auto& line : st.Lines) {
        const auto part = static_cast<std::size_t>(std::clamp(line.Part, 0, static_cast<int>(padded.size()) - 1));
        if (padded.empty() || padded[part].empty()) continue;  // its statement is left out
        PlannedEntry e;
        e.Line = line;
        e.BankAccount = plan.StatementAccounts[part];
        // Cut to five characters here, so the comparison with the records' numbers and the posting
        // later use the same form.
        e.Line.CheckNo = ledger::Trim(line.CheckNo).substr(0, 5);
        e.Description = ledger::CleanText(line.Description);
        // The cleaned bank text is kept apart from the entry's description, which a rule may
        // replace. RememberImport stores this one, and the duplicate search compares it.
        e.Line.Description = e.Description;
        if (!e.Readable()) {
            e.Why = "unreadable: " + line.Unreadable;
            e.Included = false;
        } else if (const auto* rule = rules.Find(e.Description, line.Amount)) {
            e.Account = rule->Account;
            e.Why = "rule " + rule->Pattern;
            if (!rule->Description.empty()) e.Description = rule->Description;
        } else if (!fallback.empty()) {
            e.Account = fallback;
            e.Why = fallbackWhy;
        } else {
            e.Why = "no rule";
        }
        e.Description = e.Description.substr(0, kDescriptionWidth);
        if (e.Readable() && plan.PeriodFrom && (line.Date < *plan.PeriodFrom || line.Date > *plan.PeriodTo))
            e.OutsidePeriod = true;
        // The FITID is looked up together with the account, so the same id under another account
        // does not count as seen.
        if (e.Readable() && !line.FitId.empty() && seenIds.count(Key(padded[part], line.FitId))) {
            e.FitIdSeen = true;
            e.Matched = Match::Duplicate;
            e.Included = false;
        }
        plan.Entries.push_back(std::move(e));
    }

    // The index of the books, built once: only the statements' accounts.
    std::unordered_set<std::string> wanted(padded.begin(), padded.end());
    BookIndex index;
    for (std::size_t i = 0; i < books.size(); ++i) {
        const auto& b = books[i];
        const std::string acct = b.AcctNoPadded();
        if (wanted.count(acct)) index.Add(acct, b.Amount(), b.TrnDate(), static_cast<int>(i));
    }
    index.Sort();

    std::vector<Candidate> candidates;
    for (std::size_t n = 0; n < plan.Entries.size(); ++n) {
        const auto& e = plan.Entries[n];
        // Unreadable lines and those already known by FITID take no part in the pairing and claim
        // no record.
        if (!e.Readable() || e.FitIdSeen) continue;
        const std::string acct = ledger::PadAcct(e.BankAccount);
        const std::string bankText = Upper(e.Line.Description);
        const std::string cut = Upper(e.Line.Description.substr(0, kDescriptionWidth));
        const std::string ruled = Upper(e.Description);
        index.Each(acct, e.Line.Amount, e.Line.Date - kDuplicateDays, e.Line.Date + kDuplicateDays, [&](int i) {
            const auto& b = books[static_cast<std::size_t>(i)];
            const std::string check = ledger::Trim(b.CheckNo());
            // A line with a check number accepts only records with that same number; a line
            // without one accepts any.
            if (!e.Line.CheckNo.empty() && check != e.Line.CheckNo) return;
            const std::string desc = Upper(b.Description());
            bool agree = desc == ruled || desc == cut || (!check.empty() && check == e.Line.CheckNo);
            if (!agree) {
                // Recognises a record whose description was replaced by a rule or by hand: an
                // earlier import remembered the bank's text for that account, date and amount.
                const auto it = seenTexts.find({acct, b.TrnDate(), b.Amount()});
                if (it != seenTexts.end())
                    agree = std::any_of(it->second.begin(), it->second.end(),
                                        [&](const std::string* t) { return Upper(*t) == bankText; });
            }
            candidates.push_back({agree, std::abs(b.TrnDate() - e.Line.Date), n, i});
        });
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Agree is swapped between the two sides so that true sorts first, while the rest ascends.
        // An agreeing record three days away thus comes before a differing one of the same day.
        // Line and record positions break ties, which keeps the result repeatable.
        return std::tie(b.Agree, a.Distance, a.Line, a.Record) < std::tie(a.Agree, b.Distance, b.Line, b.Record);
    });
    std::vector<bool> lineDone(plan.Entries.size(), false);
    std::unordered_set<int> recordDone;
    for (const auto& c : candidates) {
        // Each line and each record is used at most once, best pairs first. With two equal lines
        // and one such record, only one line is marked and the other remains a new entry.
        if (lineDone[c.Line] || recordDone.count(c.Record)) continue;
        lineDone[c.Line] = true;
        recordDone.insert(c.Record);
        auto& e = plan.Entries[c.Line];
        const auto& b = books[static_cast<std::size_t>(c.Record)];
        e.Matched = c.Agree ? Match::Duplicate : Match::Possible;
        // Converted back to the one-based record number that is shown to the user.
        e.DuplicateOf = c.Record + 1;
        e.DuplicateDate = b.TrnDate();
        e.DuplicateDescription = ledger::Trim(b.Description());
        // A possible duplicate is only marked; its inclusion is left as it was.
        if (c.Agree) e.Included = false;
    }
    return plan;
}

// Remembers accounts only for statements that carry an id and were not left out. Lines are added
// to the seen ones only if included, so a line left unticked is not treated as imported next time.
void RememberImport(ImportRules& rules, const ImportPlan& plan)
{
    for (std::size_t s = 0; s < plan.Statements.size() && s < plan.StatementAccounts.size(); ++s)
        if (!plan.StatementAccounts[s].empty() && !plan.Statements[s].Id.empty())
            rules.StatementAccounts[plan.Statements[s].Id] = plan.StatementAccounts[s];
    for (const auto& e : plan.Entries)
        if (e.Included) rules.Seen.push_back(SeenLine{e.BankAccount, e.Line.Date, e.Line.Amount, e.Line.FitId, e.Line.Description});
}

}  // namespace bankimport
