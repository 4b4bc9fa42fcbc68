/*
 * Builds small ledgers on disk, plans the import of hand-made statements into them and checks the
 * plan before anything is written. PlanImport pairs statement lines with booked records and gives
 * them offset accounts; the tests then change the plan through ChooseAccount or ApplyRule, ask
 * Problem() what still stands in the way, and read the resulting bookings from Records(). Two
 * fixtures supply the books, one centred on December and one on March, and expected record numbers
 * depend on the order in which their transactions are listed. MapStatements comes before
 * PlanImport where a statement's bank account matters, and RememberImport comes last, carrying the
 * outcome into the rules.
 */
#include <gtest/gtest.h>

#include "import/importplan.h"
#include "ledger/day.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

using namespace bankimport;
using ledger::DayFromDate;
using ledger::MoneyFromCents;
using testsupport::Account;
using testsupport::Transaction;

namespace {

// Period 1 is November, period 2 (current) December; the bank is 1010.
class ImportPlanTest : public testing::Test {
protected:
    // Runs before each test on a new fixture object, so a test may change l_ or rules_ without
    // affecting the next one. The files have to be written before Load reads them, and the bank
    // account has to be in cfg before it is written.
    void SetUp() override
    {
        auto cfg = ledger::ConfigRecord::Defaults();
        cfg.SetBankAccount("1010");
        // The {2, 4} are running record counts at the end of each period: records 1 and 2 are
        // November's, 3 and 4 December's. Records are numbered from 1 in this order, so the bank
        // sides are 1 (OFFICE DEPOT) and 3 (RENT), the numbers DuplicateOf is expected to give.
        // Adding a transaction in front shifts them.
        testsupport::WriteLedgerFiles(
            dir_.Path(),
            {Account("1000", "Assets", 1, 0, 1), Account("1010", "Checking"), Account("6040", "Office supplies", 6),
             Account("6999", "Suspense", 6)},
            {Transaction("OFFICE DEPOT", "1001", DayFromDate(2026, 11, 20), "1010", -MoneyFromCents(4510)),
             Transaction("OFFICE DEPOT", "1001", DayFromDate(2026, 11, 20), "6040", MoneyFromCents(4510)),
             Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "1010", -MoneyFromCents(90000)),
             Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "6999", MoneyFromCents(90000))},
            {2, 4}, 2, cfg);
        testsupport::Load(l_, dir_.Path());
        // The last two values are the offset account and the description the booking gets in place
        // of the bank's text. The trailing * lets the rule take lines such as "OFFICE DEPOT #55
        // SPRINGFIELD".
        rules_.Rules.push_back({"OFFICE DEPOT*", std::nullopt, std::nullopt, "6040", "Office Depot"});
    }
    // Fills the leading fields by position, so the order must stay that of StatementLine. FitId
    // and Part are left at their defaults, and a test that needs them sets them afterwards.
    StatementLine Line(int no, ledger::Day d, std::string check, std::string desc, ledger::Money amount)
    {
        return StatementLine{no, d, std::move(check), std::move(desc), amount};
    }
    // Members are destroyed in reverse order of declaration, so with dir_ first the ledger is gone
    // before the directory it was loaded from.
    testsupport::TempDir dir_;
    ledger::Ledger l_;
    ImportRules rules_;
};

TEST_F(ImportPlanTest, RulesGiveTheOffsetAndUnmatchedLinesWaitForAnAccount)
{
    Statement st;
    st.Lines = {Line(2, DayFromDate(2026, 12, 9), "", "OFFICE DEPOT #55 SPRINGFIELD", -MoneyFromCents(1999)),
                Line(3, DayFromDate(2026, 12, 10), "", "INTEREST", MoneyFromCents(312))};
    // With no fallback account passed, a line that no rule matches keeps an empty Account, which
    // Problem() then reports.
    auto plan = PlanImport(l_, st, rules_, "", "");
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->Entries.size(), 2u);
    EXPECT_EQ(plan->Entries[0].Account, "6040");
    EXPECT_EQ(plan->Entries[0].Why, "rule OFFICE DEPOT*");
    EXPECT_EQ(plan->Entries[0].Description, "Office Depot");
    EXPECT_EQ(plan->Entries[1].Account, "");
    EXPECT_EQ(plan->Entries[1].Why, "no rule");
    ASSERT_TRUE(plan->Problem(l_));
    // Lines are counted as the preview lists them, from 1 (not by the file's header line).
    EXPECT_EQ(*plan->Problem(l_), "No account for line 2 (INTEREST).");

    plan->ChooseAccount(1, "6999", true);
    EXPECT_FALSE(plan->Problem(l_));
    // Each included entry yields two records, the bank side first and the offset with the opposite
    // sign after it. Two lines give recs[0] and recs[1] for the depot, recs[2] and recs[3] for the
    // interest.
    const auto recs = plan->Records();
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0].AcctNo(), "1010");
    EXPECT_EQ(recs[0].Amount(), -MoneyFromCents(1999));
    EXPECT_EQ(recs[1].AcctNo(), "6040");
    EXPECT_EQ(recs[1].Amount(), MoneyFromCents(1999));
    EXPECT_EQ(recs[1].Description(), "Office Depot");
    EXPECT_EQ(recs[3].Description(), "INTEREST");
    // The total is that of the bank sides: -19.99 + 3.12 = -16.87. Offsets are not in it, or it
    // would come to zero.
    EXPECT_EQ(plan->IncludedTotal(), -MoneyFromCents(1999) + MoneyFromCents(312));
}

// A booked record can be used up by one line only, so a second identical payment on the statement
// is still imported. Matching also reaches back into the earlier period and is not limited to the
// current one.
TEST_F(ImportPlanTest, LinesAlreadyInTheBooksAreDuplicatesOnceEach)
{
    Statement st;
    st.Lines = {
        // the rent three days after the booked date, same check number: a duplicate
        Line(2, DayFromDate(2026, 12, 9), "1040", "RENT", -MoneyFromCents(90000)),
        // the same rent once more: the booked record is already matched
        Line(3, DayFromDate(2026, 12, 9), "1040", "RENT", -MoneyFromCents(90000)),
        // November's office depot from the earlier period, no check number on the statement
        Line(4, DayFromDate(2026, 11, 21), "", "OFFICE DEPOT", -MoneyFromCents(4510)),
        // four days away: new
        Line(5, DayFromDate(2026, 11, 24), "", "OFFICE DEPOT", -MoneyFromCents(4510)),
        // other check number: new
        Line(6, DayFromDate(2026, 12, 6), "1041", "RENT", -MoneyFromCents(90000)),
    };
    auto plan = PlanImport(l_, st, rules_, "6999", "--account 6999");
    ASSERT_TRUE(plan);
    std::vector<int> dup;
    for (const auto& e : plan->Entries) dup.push_back(e.DuplicateOf);
    EXPECT_EQ(dup, (std::vector<int>{3, 0, 1, 0, 0}));
    EXPECT_FALSE(plan->Entries[0].Included);
    EXPECT_TRUE(plan->Entries[1].Included);
    EXPECT_EQ(plan->IncludedCount(), 3);
}

TEST_F(ImportPlanTest, DatesOutsideTheCurrentPeriodAreMarked)
{
    Statement st;
    st.Lines = {Line(2, DayFromDate(2026, 12, 30), "", "A", 100), Line(3, DayFromDate(2027, 1, 3), "", "B", 100),
                Line(4, DayFromDate(2027, 1, 6), "", "C", 100), Line(5, DayFromDate(2026, 11, 28), "", "D", 100)};
    auto plan = PlanImport(l_, st, rules_, "6999", "--account 6999");
    ASSERT_TRUE(plan);
    std::vector<bool> outside;
    for (const auto& e : plan->Entries) outside.push_back(e.OutsidePeriod);
    // The period holds December's dates: January and November are outside it.
    EXPECT_EQ(outside, (std::vector<bool>{false, true, true, true}));
}

// Problem() looks at the plan and the ledger as they stand at the call and reports one obstacle at
// a time. The steps therefore repair one cause before bringing in the next.
TEST_F(ImportPlanTest, RefusesWhatCannotBeWritten)
{
    Statement st;
    st.Lines = {Line(2, DayFromDate(2026, 12, 9), "", "X", 100)};
    auto plan = PlanImport(l_, st, rules_, "1000", "--account 1000");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->Problem(l_), "Account 1000 of line 1 is not an entry account.");
    plan->ChooseAccount(0, "1010", false);
    EXPECT_EQ(plan->Problem(l_), "Line 1 is posted to the account of its statement itself.");
    plan->ChooseAccount(0, "6999", false);
    // A single line needs two records, and this leaves room for one: kMaxTransactions - 1 + 2 is
    // one too many.
    testsupport::LedgerState::TrnCount(l_) = ledger::kMaxTransactions - 1;
    EXPECT_EQ(plan->Problem(l_), "Maximum capacity reached.");
    testsupport::LedgerState::Cfg(l_).SetBankAccount("6040x");
    // The plan holds bank accounts of its own, apart from the ledger's configuration, so both are
    // changed. The record count is still near the limit from the step before, which means the bank
    // account is reported ahead of the capacity.
    plan->BankAccount = "1000";
    plan->StatementAccounts = {"1000"};
    EXPECT_EQ(plan->Problem(l_), "The bank account in the configuration is not an entry account. Set it with Configure first.");
}

// March is the current period (period 2) and holds dates from 1 March; the bank is 1010.
class MarchPlanTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto cfg = ledger::ConfigRecord::Defaults();
        cfg.SetBankAccount("1010");
        // Makes a balanced booking with the bank side first. Bank sides thus get the odd record
        // numbers: FEE 1, OPENING 3, CHECK 5, COFFEE BAR 7 and Office Depot 9, the numbers the
        // duplicate cases expect.
        auto pair = [](const char* desc, const char* check, ledger::Day d, ledger::Money m) {
            return std::vector{Transaction(desc, check, d, "1010", m), Transaction(desc, check, d, "6999", -m)};
        };
        std::vector<ledger::TransactionRecord> trn;
        for (auto p : {pair("FEE", "", DayFromDate(2026, 2, 27), -MoneyFromCents(500)),
                       pair("OPENING", "", DayFromDate(2026, 3, 1), MoneyFromCents(10000)),
                       pair("CHECK", "1050", DayFromDate(2026, 3, 20), -MoneyFromCents(12000)),
                       pair("COFFEE BAR", "", DayFromDate(2026, 3, 26), -MoneyFromCents(375)),
                       pair("Office Depot", "", DayFromDate(2026, 3, 27), -MoneyFromCents(1999))})
            trn.insert(trn.end(), p.begin(), p.end());
        // The first two records, February's fee, close period 1; records 3 to 10 are March. The
        // accounts include Savings and the liability account Visa so that statements can be mapped
        // to something other than the configured bank.
        testsupport::WriteLedgerFiles(dir_.Path(),
                                      {Account("1010", "Checking"), Account("1020", "Savings"), Account("2100", "Visa", 2),
                                       Account("6040", "Office supplies", 6), Account("6999", "Suspense", 6)},
                                      trn, {2, 10}, 2, cfg);
        testsupport::Load(l_, dir_.Path());
        // What earlier imports left behind. The first entry holds the bank's wording for record 9,
        // which is booked as "Office Depot". The other two have no booking in this ledger and
        // carry the ids F9 and S9, one for account 1010 and one for 1020, to show that an id
        // counts within its own account.
        rules_.Seen = {{"1010", DayFromDate(2026, 3, 27), -MoneyFromCents(1999), "", "OFFICE DEPOT #55"},
                       {"1010", DayFromDate(2026, 1, 2), MoneyFromCents(100), "F9", "OLD"},
                       {"1020", DayFromDate(2026, 1, 2), MoneyFromCents(100), "S9", "OLD"}};
    }
    testsupport::TempDir dir_;
    ledger::Ledger l_;
    ImportRules rules_;
};

// One statement line with the result expected for it. Duplicate can go together with Record 0: a
// line known by its FitId from rules_.Seen repeats an earlier import without there being a record
// to point to.
struct DupLine {
    ledger::Day Date;
    const char* Check;
    const char* Desc;
    ledger::Money Amount;
    const char* FitId;
    Match Want;
    int Record;  // the record it matched, 0 for none
};
// Name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores, as GoogleTest requires.
struct DupCase {
    const char* Name;
    std::vector<DupLine> Lines;
};
std::ostream& operator<<(std::ostream& os, const DupCase& c) { return os << c.Name; }

class DuplicatePairs : public MarchPlanTest, public testing::WithParamInterface<DupCase> {};

// Plans all lines of a case together, since the outcome for one line can depend on another that
// competes for the same record.
TEST_P(DuplicatePairs, PairLinesWithTheRecordsTheyRepeat)
{
    Statement st;
    int no = 1;
    for (const auto& d : GetParam().Lines) {
        // Numbering starts at 2, as in a file with a header line. The failure messages count from
        // 1 instead, by position in the case.
        StatementLine line{++no, d.Date, d.Check, d.Desc, d.Amount};
        line.FitId = d.FitId;
        st.Lines.push_back(line);
    }
    auto plan = PlanImport(l_, st, rules_, "6999", "--account 6999");
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->Entries.size(), GetParam().Lines.size());
    for (std::size_t i = 0; i < plan->Entries.size(); ++i) {
        const auto& e = plan->Entries[i];
        const auto& want = GetParam().Lines[i];
        EXPECT_EQ(e.Matched, want.Want) << "line " << i + 1 << " " << e.MatchText();
        EXPECT_EQ(e.DuplicateOf, want.Record) << "line " << i + 1;
        // A duplicate is left out; a possible one is imported unless unticked.
        EXPECT_EQ(e.Included, want.Want != Match::Duplicate) << "line " << i + 1;
    }
}

// Date and bank amount of record 7, the coffee. An offset such as k26 + 3 is therefore the
// distance in days from that record.
const ledger::Day k26 = DayFromDate(2026, 3, 26);
const ledger::Money kCoffee = -MoneyFromCents(375);

// The cases fix the order of evidence. Amount must agree and the date lie within three days; then
// an equal check number decides even when the text differs, and a different one rules the match
// out even when the text agrees. Without check numbers, equal text makes a duplicate and other
// text a possible one. Where two lines want record 7, the better match gets it whatever their
// order: the coffee beats the bookshop, and a distance of 0 days beats 3. A known FitId needs
// neither amount nor date.
INSTANTIATE_TEST_SUITE_P(
    Rules, DuplicatePairs,
    testing::Values(
        DupCase{"the_same_line_again", {{k26, "", "COFFEE BAR", kCoffee, "", Match::Duplicate, 7}}},
        DupCase{"case_and_blanks_do_not_count", {{k26 + 1, "", "  coffee   bar ", kCoffee, "", Match::Duplicate, 7}}},
        DupCase{"another_payee_the_next_day", {{k26 + 1, "", "BOOKSHOP", kCoffee, "", Match::Possible, 7}}},
        DupCase{"both_newest_first",
                {{k26 + 1, "", "BOOKSHOP", kCoffee, "", Match::None, 0}, {k26, "", "COFFEE BAR", kCoffee, "", Match::Duplicate, 7}}},
        DupCase{"two_coffees_newest_first_the_nearest_date_pairs",
                {{k26 + 3, "", "COFFEE BAR", kCoffee, "", Match::None, 0},
                 {k26, "", "COFFEE BAR", kCoffee, "", Match::Duplicate, 7}}},
        DupCase{"four_days_away", {{k26 + 4, "", "COFFEE BAR", kCoffee, "", Match::None, 0}}},
        DupCase{"another_amount", {{k26, "", "COFFEE BAR", -MoneyFromCents(380), "", Match::None, 0}}},
        DupCase{"the_check_number_agrees",
                {{DayFromDate(2026, 3, 21), "1050", "CHECK PAID", -MoneyFromCents(12000), "", Match::Duplicate, 5}}},
        DupCase{"another_check_number",
                {{DayFromDate(2026, 3, 21), "1051", "CHECK", -MoneyFromCents(12000), "", Match::None, 0}}},
        DupCase{"the_bank_text_remembered_from_the_import",
                {{DayFromDate(2026, 3, 27), "", "OFFICE DEPOT #55", -MoneyFromCents(1999), "", Match::Duplicate, 9}}},
        DupCase{"a_fitid_imported_before_whatever_its_amount",
                {{DayFromDate(2026, 3, 30), "", "ANYTHING", MoneyFromCents(4242), "F9", Match::Duplicate, 0}}},
        DupCase{"a_fitid_of_another_account", {{DayFromDate(2026, 3, 30), "", "X", MoneyFromCents(4242), "S9", Match::None, 0}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MarchPlanTest, TheLineShowsTheRecordItMatched)
{
    Statement st;
    st.Lines = {StatementLine{2, k26 + 1, "", "BOOKSHOP", kCoffee}};
    auto plan = PlanImport(l_, st, rules_, "6999", "");
    ASSERT_TRUE(plan);
    // The date and text shown are the record's, not the line's: the line itself is BOOKSHOP of 27
    // March.
    EXPECT_EQ(plan->Entries[0].MatchText(), "possible duplicate of record 7 (03/26/26 COFFEE BAR)");
}

// "Outside the period" compares with the dates the period holds, in whole months.
TEST_F(MarchPlanTest, OutsideThePeriodIsWhatThePeriodDoesNotHold)
{
    Statement st;
    // The last March record is dated the 27th, yet the 31st must count as inside, because the
    // period's month is taken whole and does not end at its latest booking.
    for (auto d : {DayFromDate(2026, 3, 1), DayFromDate(2026, 3, 4), DayFromDate(2026, 3, 31), DayFromDate(2026, 4, 2),
                   DayFromDate(2026, 2, 28)})
        st.Lines.push_back(StatementLine{2, d, "", "X", 100});
    auto plan = PlanImport(l_, st, rules_, "6999", "");
    ASSERT_TRUE(plan);
    std::vector<bool> outside;
    for (const auto& e : plan->Entries) outside.push_back(e.OutsidePeriod);
    EXPECT_EQ(outside, (std::vector<bool>{false, false, false, true, true}));

    // An empty current period holds the month after the previous period's last date.
    auto cfg = l_.Cfg();
    testsupport::TempDir empty;
    // Equal counts in {2, 2} mean that period 2 has no records. Period 1 ends on 31 March, so
    // April is expected, and of the same five dates only 2 April is inside.
    testsupport::WriteLedgerFiles(empty.Path(), {Account("1010", "Checking"), Account("6999", "Suspense", 6)},
                                  {Transaction("FEE", "", DayFromDate(2026, 3, 31), "1010", -MoneyFromCents(500)),
                                   Transaction("FEE", "", DayFromDate(2026, 3, 31), "6999", MoneyFromCents(500))},
                                  {2, 2}, 2, cfg);
    ledger::Ledger e;
    testsupport::Load(e, empty.Path());
    auto next = PlanImport(e, st, rules_, "6999", "");
    ASSERT_TRUE(next);
    outside.clear();
    for (const auto& x : next->Entries) outside.push_back(x.OutsidePeriod);
    EXPECT_EQ(outside, (std::vector<bool>{true, true, true, false, true}));
}

// A CSV statement takes the account chosen for files of its kind and layout; the same
// layout under another name (the bank's other account), another layout under the same
// name, or a name that tells nothing apart take the configured bank account.
TEST_F(MarchPlanTest, ACsvStatementIsRememberedByItsKindAndLayoutTogether)
{
    const std::string layout = "header date|description|amount";
    // The key is the pair of kind and layout; a match on one half is not enough.
    rules_.CsvAccounts[{"savings", layout}] = "1020";
    struct Case {
        const char* Kind;
        std::string Signature;
        const char* Account;
        const char* Why;
    };
    const Case cases[] = {{"savings", layout, "1020", "remembered"},
                          {"checking", layout, "1010", "the configured bank account"},
                          {"savings", "header date|amount|description", "1010", "the configured bank account"},
                          {"", layout, "1010", "the configured bank account"}};
    for (const auto& c : cases) {
        Statement st;
        st.Accounts = {StatementAccount{"", StatementKind::Bank, "CSV statement", c.Kind, c.Signature}};
        st.Lines = {StatementLine{1, k26, "", "INTEREST", MoneyFromCents(7)}};
        const auto map = MapStatements(st, rules_, "1010");
        EXPECT_EQ(map.Accounts, std::vector<std::string>{c.Account}) << c.Kind << " " << c.Signature;
        EXPECT_EQ(map.Why, std::vector<std::string>{c.Why}) << c.Kind << " " << c.Signature;
        // An unremembered CSV statement falls back to the configured account without a question,
        // unlike a file with several statements.
        EXPECT_FALSE(map.NeedsAsking());
        auto plan = PlanImport(l_, st, rules_, "6999", "--account 6999", &map);
        ASSERT_TRUE(plan);
        ASSERT_EQ(plan->Entries.size(), 1u);
        EXPECT_EQ(plan->Entries[0].BankAccount, c.Account);
    }
}

// Each statement of a file goes to its own account; a card to a liability account, its
// purchases raising the liability.
TEST_F(MarchPlanTest, EveryStatementToItsOwnAccount)
{
    Statement st;
    st.Accounts = {{"021000021/100100", StatementKind::Bank, "checking"},
                   {"021000021/200200", StatementKind::Bank, "savings"},
                   {"4111111111114321", StatementKind::Card, "credit card"}};
    st.Lines = {StatementLine{1, k26, "", "FEE", -MoneyFromCents(100)}, StatementLine{2, k26, "", "INTEREST", MoneyFromCents(7)},
                StatementLine{3, k26, "", "HARDWARE", -MoneyFromCents(5420)}};
    // Part is the index into st.Accounts. The first line keeps the default 0, the checking
    // statement.
    st.Lines[1].Part = 1;
    st.Lines[2].Part = 2;
    // Several statements: nothing is guessed, every one is asked.
    auto asked = MapStatements(st, rules_, "1010");
    EXPECT_EQ(asked.Unknown, (std::vector<bool>{true, true, true}));
    rules_.StatementAccounts["021000021/100100"] = "1010";
    asked = MapStatements(st, rules_, "1010");
    EXPECT_EQ(asked.Unknown, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(asked.Accounts[0], "1010");

    // The three lists run parallel to st.Accounts: account, reason and whether it is unknown. An
    // empty account that is not marked unknown means the statement is deliberately skipped, so its
    // interest line never becomes an entry.
    StatementMapping map{{"1010", "", "2100"}, {"remembered", "chosen", "chosen"}, {false, false, false}};
    auto plan = PlanImport(l_, st, rules_, "6999", "--account 6999", &map);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->Entries.size(), 2u);  // the savings statement is left out
    EXPECT_FALSE(plan->Problem(l_));
    const auto recs = plan->Records();
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0].AcctNo(), "1010");
    EXPECT_EQ(recs[2].AcctNo(), "2100");
    EXPECT_EQ(recs[2].Amount(), -MoneyFromCents(5420));  // a credit: the card's liability grows
    EXPECT_EQ(recs[3].AcctNo(), "6999");
    EXPECT_EQ(recs[3].Amount(), MoneyFromCents(5420));

    // A card goes to a liability account only.
    map.Accounts[2] = "1020";
    // The accounts enter the plan through PlanImport, so a changed map is planned again. The plan
    // is still produced; the wrong kind of account shows up in Problem(), which names the card by
    // its last four digits.
    plan = PlanImport(l_, st, rules_, "6999", "--account 6999", &map);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->Problem(l_), "Account 1020 of the credit card ...4321 statement is not a liability account.");

    // After the import the statements' accounts and the lines are remembered.
    map.Accounts[2] = "2100";
    plan = PlanImport(l_, st, rules_, "6999", "--account 6999", &map);
    ImportRules after = rules_;
    RememberImport(after, *plan);
    EXPECT_EQ(after.StatementAccounts.at("4111111111114321"), "2100");
    EXPECT_FALSE(after.StatementAccounts.count("021000021/200200"));
    // Seen grows by the fee and the card purchase. The skipped savings line is not remembered, nor
    // is an account for its statement, so it can still be imported later.
    EXPECT_EQ(after.Seen.size(), rules_.Seen.size() + 2);
}

// A rule made in the window applies to the lines as they are: lines chosen by hand keep
// their account.
TEST_F(MarchPlanTest, ANewRuleAppliesToTheLinesWithoutReplanning)
{
    Statement st;
    st.Lines = {StatementLine{1, k26, "", "SHELL 1234", -MoneyFromCents(4000)}, StatementLine{2, k26, "", "SHELL 99", -MoneyFromCents(3500)},
                StatementLine{3, k26, "", "INTEREST", MoneyFromCents(7)}};
    // This fixture fills Seen but no Rules, so all three lines start without a rule.
    auto plan = PlanImport(l_, st, rules_, "", "");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->WithoutRuleCount(), 3);
    plan->ChooseAccount(1, "6040", false);
    // Both SHELL lines fit the pattern, but the second was given 6040 by hand and is passed over.
    // Of three lines without a rule, one is now chosen and one ruled, which leaves INTEREST as the
    // 1 counted below.
    plan->ApplyRule(ImportRule{"SHELL*", std::nullopt, std::nullopt, "6999", "Fuel"});
    EXPECT_EQ(plan->Entries[0].Account, "6999");
    EXPECT_EQ(plan->Entries[0].Description, "Fuel");
    EXPECT_EQ(plan->Entries[0].Why, "rule SHELL*");
    EXPECT_EQ(plan->Entries[1].Account, "6040");
    EXPECT_EQ(plan->Entries[2].Why, "no rule");
    EXPECT_EQ(plan->WithoutRuleCount(), 1);

    // A line paired with a record booked under the rule's description is that record.
    Statement depot;
    // One day after record 9 with the same amount, but the text equals neither the booked "Office
    // Depot" nor the remembered "OFFICE DEPOT #55", so at first the match is just a possible one.
    depot.Lines = {StatementLine{1, DayFromDate(2026, 3, 28), "", "OFFICE DEPOT 0042", -MoneyFromCents(1999)}};
    plan = PlanImport(l_, depot, rules_, "", "");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->Entries[0].Matched, Match::Possible);
    // The rule turns the line's description into "Office Depot", the text of record 9. ApplyRule
    // has to weigh the match again and untick the line, or the purchase would be booked twice.
    plan->ApplyRule(ImportRule{"OFFICE DEPOT*", std::nullopt, std::nullopt, "6040", "Office Depot"});
    EXPECT_EQ(plan->Entries[0].Matched, Match::Duplicate);
    EXPECT_FALSE(plan->Entries[0].Included);
}

}  // namespace
