/*
 * Checks the CSV and journal exports by reading them back instead of trusting the writer. Most
 * tests build a small ledger with Fixture, pass it with a period range to an export function, and
 * compare the parsed table or the journal text with figures written out in the test. The two
 * larger journal tests load generated books from a temporary directory and leave the comparison to
 * CheckJournalAgainstTrialBalance. The rest cover the layers around the exports: the command line
 * options, the refusals that depend on the books, and the choice of files for the ticked reports.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ledger/day.h"
#include "ledger/fileops.h"
#include "exportreadback.h"
#include "ledgerbuilder.h"
#include "reportfixture.h"
#include "reports/csvexport.h"
#include "reports/exportrun.h"
#include "reports/journalexport.h"
#include "reports/rangefigures.h"

namespace {

using ledger::DayFromDate;
using ledger::Money;
using reporttest::Fixture;
using reporttest::Units;
using testsupport::Account;
using testsupport::Transaction;
using namespace exporttest;

// Texts a spreadsheet must get back unchanged: separators, quotes, line breaks inside
// fields, and Windows-1252 letters turned into UTF-8.
TEST(CsvExport, TransactionsReadBackFieldByField)
{
    const auto jan = DayFromDate(2026, 1, 10), feb = DayFromDate(2026, 2, 3);
    // The list after the records gives the number of the last record of each period, and the final
    // argument is the current period. {2, 4} with 2 puts records 1 and 2 in period 1, and 3 and 4
    // in period 2.
    Fixture f({Account("1020", "Bank, main", 1, 1, 0), Account("3010", "Sales \"retail\"", 3, 1, 0),
               Account("6010", "Caf\xE9 \x80 costs", 6, 1, 0)},
              {Transaction("Opening, carried", "YTD", jan, "3010", Units(-1000), true),
               Transaction("Opening, carried", "YTD", jan, "1020", Units(1000), true),
               Transaction("Say \"hi\"", "7", feb, "6010", Units(12.5)),
               Transaction("Say \"hi\"", "7", feb, "1020", Units(-12.5))},
              {2, 4}, 2);
    const Table t = ReadCsv(reports::CsvExport(f.ledger, reports::ExportKind::Transactions, Range(f.ledger, 1, 2)));
    // Record numbers run on through the periods, so period 2 starts at 3. The byte E9 becomes C3
    // A9 and 80 becomes E2 82 AC. Amounts carry two decimals and no thousands separator, so 12.5
    // reads 12.50.
    const Table expected = {
        {"period", "record", "date", "check", "description", "account", "account_description", "amount", "ytd"},
        {"1", "1", "2026-01-10", "YTD", "Opening, carried", "3010", "Sales \"retail\"", "-1000.00", "Y"},
        {"1", "2", "2026-01-10", "YTD", "Opening, carried", "1020", "Bank, main", "1000.00", "Y"},
        {"2", "3", "2026-02-03", "7", "Say \"hi\"", "6010", "Caf\xC3\xA9 \xE2\x82\xAC costs", "12.50", ""},
        {"2", "4", "2026-02-03", "7", "Say \"hi\"", "1020", "Bank, main", "-12.50", ""},
    };
    EXPECT_EQ(t, expected);
    // Period 2 alone, for one account.
    const Table one =
        ReadCsv(reports::CsvExport(f.ledger, reports::ExportKind::Transactions, Range(f.ledger, 2, 2), "1020"));
    // The header and one record are left. The size is asserted because the next line indexes row
    // 1.
    ASSERT_EQ(one.size(), 2u);
    // A filtered export keeps the record's number in the whole ledger; the row is not renumbered
    // to 1.
    EXPECT_EQ(one[1][1], "4");
}

TEST(CsvExport, FieldQuoting)
{
    EXPECT_EQ(reports::CsvField("plain text"), "plain text");
    EXPECT_EQ(reports::CsvField("a,b"), "\"a,b\"");
    // A quote inside a field is doubled and the field is then enclosed, so the closing x" ends in
    // three quotes.
    EXPECT_EQ(reports::CsvField("say \"x\""), "\"say \"\"x\"\"\"");
    EXPECT_EQ(reports::CsvField("two\r\nlines"), "\"two\r\nlines\"");
    // An empty text stays empty instead of becoming a pair of quotes.
    EXPECT_EQ(reports::CsvField(""), "");
}

// The trial balance, the chart and both statements of the profit-line example.
TEST(CsvExport, TrialChartAndStatements)
{
    const auto jan = DayFromDate(2026, 1, 10);
    // The openings add up to zero: 1000 - 300 - 700. The last number given to Account sets the
    // line's role: 0 takes postings, while the totals (1), the profit line (5) and NET PROFIT (3)
    // are worked out from other accounts.
    Fixture f({Account("1000", "Cash", 1, 1, 0, Units(1000)), Account("1900", "Total Assets", 1, 3, 1),
               Account("2000", "Loan", 2, 1, 0, Units(-300)), Account("2100", "Capital", 2, 1, 0, Units(-700)),
               Account("2700", "Profit This Year", 2, 1, 5), Account("2900", "Total Liabilities & Equity", 2, 3, 1),
               Account("3010", "Sales", 3, 1, 0), Account("6010", "Rent", 6, 1, 0),
               Account("9000", "NET PROFIT", 9, 4, 3)},
              {Transaction("Sale", "1", jan, "1000", Units(500)), Transaction("Sale", "1", jan, "3010", Units(-500)),
               Transaction("Rent", "2", jan, "6010", Units(300.25)), Transaction("Rent", "2", jan, "1000", Units(-300.25))},
              {4}, 1);
    const auto range = Range(f.ledger, 1, 1);
    // Only the accounts that take postings are listed, so the totals and the profit line are
    // absent. Cash moves by 500.00 - 300.25 = 199.75 and closes at 1199.75.
    EXPECT_EQ(ReadCsv(reports::CsvExport(f.ledger, reports::ExportKind::Trial, range)),
              (Table{{"account", "description", "opening_balance", "activity", "closing_balance"},
                     {"1000", "Cash", "1000.00", "199.75", "1199.75"},
                     {"2000", "Loan", "-300.00", "0.00", "-300.00"},
                     {"2100", "Capital", "-700.00", "0.00", "-700.00"},
                     {"3010", "Sales", "0.00", "-500.00", "-500.00"},
                     {"6010", "Rent", "0.00", "300.25", "300.25"}}));
    const Table chart = ReadCsv(reports::CsvExport(f.ledger, reports::ExportKind::Chart, range));
    // Unlike the trial balance, the chart lists total and profit lines too: nine accounts and the
    // header.
    ASSERT_EQ(chart.size(), 10u);
    EXPECT_EQ(chart[2], (std::vector<std::string>{"1900", "Total Assets", "1", "3", "1", "0.00", "0.00"}));
    // The amount's column follows the line's level: level 1 goes to column_1 and level 3 to
    // column_3. Credit balances on the liabilities side are shown positive, and the profit of
    // 199.75 brings that side to 300.00 + 700.00 + 199.75 = 1199.75, equal to the assets.
    EXPECT_EQ(ReadCsv(reports::CsvExport(f.ledger, reports::ExportKind::Balance, range)),
              (Table{{"text", "level", "column_1", "column_2", "column_3"},
                     {"Cash", "1", "1199.75", "", ""},
                     {"Total Assets", "3", "", "", "1199.75"},
                     {"Loan", "1", "300.00", "", ""},
                     {"Capital", "1", "700.00", "", ""},
                     {"Profit This Year", "1", "199.75", "", ""},
                     {"Total Liabilities & Equity", "3", "", "", "1199.75"}}));
    // Percentages are shares of the revenue: 300.25 of 500.00 is 60.05. With one period in the
    // books, the current and year-to-date figures are the same, and the prior-year percentage
    // stays empty.
    EXPECT_EQ(ReadCsv(reports::CsvExport(f.ledger, reports::ExportKind::Income, range)),
              (Table{{"text", "level", "current", "current_percent", "year_to_date", "year_to_date_percent",
                      "prior_year_percent"},
                     {"Sales", "1", "500.00", "100.00", "500.00", "100.00", ""},
                     {"Rent", "1", "300.25", "60.05", "300.25", "60.05", ""},
                     {"NET PROFIT", "4", "199.75", "39.95", "199.75", "39.95", ""}}));
}

// The General Ledger: brought forward (before the YTD entries), the entries, the total.
TEST(CsvExport, GeneralLedgerLines)
{
    const auto jan = DayFromDate(2026, 1, 10), feb = DayFromDate(2026, 2, 3);
    Fixture f({Account("1020", "Bank", 1, 1, 0, Units(50)), Account("3010", "Sales", 3, 1, 0)},
              {Transaction("Before", "1", jan, "1020", Units(10)), Transaction("Before", "1", jan, "3010", Units(-10)),
               Transaction("Carried", "YTD", feb, "1020", Units(100), true),
               Transaction("Carried", "YTD", feb, "3010", Units(-100), true),
               Transaction("Sale", "2", feb, "1020", Units(7)), Transaction("Sale", "2", feb, "3010", Units(-7))},
              {2, 6}, 2);
    const Table t = ReadCsv(reports::CsvExport(f.ledger, reports::ExportKind::Ledger, Range(f.ledger, 2, 2), "1020"));
    // Period 1 is outside the range, so it shows up just in the forward line: opening 50 plus 10
    // is 60.00. The YTD entry counts as opening, not as activity, giving 60 + 100 = 160.00, and
    // the sale of 7.00 closes the account at 167.00.
    EXPECT_EQ(t, (Table{{"account", "account_description", "line", "date", "check", "description", "opening", "activity",
                         "closing"},
                        {"1020", "Bank", "forward", "", "", "", "60.00", "", ""},
                        {"1020", "Bank", "ytd", "2026-02-03", "YTD", "Carried", "100.00", "", ""},
                        {"1020", "Bank", "entry", "2026-02-03", "2", "Sale", "", "7.00", ""},
                        {"1020", "Bank", "total", "", "", "", "160.00", "7.00", "167.00"}}));
}

// --- the journal, read by ledger-cli and hledger ---

TEST(JournalExport, DemoCompanyBalancesMatchInLedgerCli)
{
    testsupport::TempDir dir;
    // Asserted, because loading makes no sense when the books could not be written.
    ASSERT_TRUE(ledgerbuilder::MakeDemo(dir.Path()).has_value());
    ledger::Ledger l;
    testsupport::Load(l, dir.Path());
    CheckJournalAgainstTrialBalance(l, dir.Path());
}

TEST(JournalExport, GeneratedFullYearBalancesMatchInLedgerCli)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(ledgerbuilder::MakeSized(dir.Path(), 6000, 11, 12).has_value());
    ledger::Ledger l;
    testsupport::Load(l, dir.Path());
    // Makes sure the generated books really reach twelve periods; with fewer, the comparison below
    // would cover less than a full year.
    ASSERT_EQ(l.PeriodCount(), 12);
    CheckJournalAgainstTrialBalance(l, dir.Path());
}

// A run of records that does not add up is kept whole, with a posting that balances it
// and a comment; ledger-cli and hledger read it.
TEST(JournalExport, UnbalancedRunGetsItsOwnPosting)
{
    const auto jan = DayFromDate(2026, 1, 10);
    // The sale's two records add up to 50 - 45 = 5, and the bank's opening 100 has no counterpart
    // either. Names and payee hold characters with a meaning in the journal: a colon, a semicolon
    // and a leading star.
    Fixture f({Account("1020", "Bank: main", 1, 1, 0, Units(100)), Account("3010", "Sales; retail", 3, 1, 0)},
              {Transaction("*Odd sale", "9", jan, "1020", Units(50)), Transaction("*Odd sale", "9", jan, "3010", Units(-45))},
              {2}, 1);
    const auto year = Range(f.ledger, 1, 1);
    const std::string j = reports::JournalExport(f.ledger, year, reports::FirstDayOfYear(year, 2026));
    // A colon separates account levels in the journal, so the one in "Bank: main" becomes a dash.
    // The opening 100.00 is balanced by Equity:Opening Balances.
    EXPECT_NE(j.find("2026-01-01 Opening balances\n    Assets:1020 Bank- main  100.00\n"
                     "    Equity:Opening Balances  -100.00\n"),
              std::string::npos)
        << j;
    // A star before the payee can mark an entry as cleared, so a dash is put in front to keep it
    // part of the text.
    EXPECT_NE(j.find("2026-01-10 (9) -*Odd sale\n"), std::string::npos) << j;
    EXPECT_NE(j.find("    ; these records add up to 5.00, not to zero\n    Equity:Unbalanced  -5.00\n"),
              std::string::npos)
        << j;
    // A semicolon starts a comment in the journal and is written as a comma.
    EXPECT_NE(j.find("Revenue:3010 Sales, retail  -45.00"), std::string::npos) << j;
    const auto file = f.dir / "odd.journal";
    ASSERT_TRUE(ledger::fileops::WriteAtomically(file, j).has_value());
    const ShellRun bal = Shell("ledger -f '" + file.string() + "' bal --flat Unbalanced");
    EXPECT_EQ(bal.Status, 0) << bal.Out;
    EXPECT_NE(bal.Out.find("-5"), std::string::npos) << bal.Out;
    // hledger's check rejects entries that do not balance, so it passes only with the added
    // posting of -5.00.
    EXPECT_EQ(Shell("hledger -f '" + file.string() + "' check").Status, 0);
}

// One command line and its outcome; the error text is compared word for word.
struct OptionCase {
    std::vector<std::string> Args;
    std::string Error;  // empty: accepted
};

class ExportOptionsParse : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ExportOptionsParse, AcceptsOrExplains)
{
    const auto r = reports::ParseExportOptions(GetParam().Args);
    // The second branch turns an unexpected success into the text "accepted", so the failure
    // message stays readable and error() is not called on a result that holds a value.
    if (GetParam().Error.empty()) EXPECT_TRUE(r.has_value()) << r.error();
    else EXPECT_EQ(r ? std::string("accepted") : r.error(), GetParam().Error);
}

// The accepted lines show that "-" is a valid target for --to and that the data directory may be
// left out. "3-2" is refused because FIRST is greater than LAST.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ExportOptionsParse,
    ::testing::Values(OptionCase{{"--export", "trial", "--periods", "1-3", "--to", "-", "dir"}, ""},
                      OptionCase{{"--export", "ledger", "--account", "1030", "--to", "x.csv"}, ""},
                      OptionCase{{"--export", "trial"}, "--to FILE is missing."},
                      OptionCase{{"--to", "x"}, "--export KIND is missing."},
                      OptionCase{{"--export", "cash", "--to", "x"}, "Unknown export \"cash\"."},
                      OptionCase{{"--export", "trial", "--to", "x", "--pdf", "y"}, "Unknown option --pdf."},
                      OptionCase{{"--export", "trial", "--to", "x", "--periods", "3-2"},
                                 "--periods needs FIRST or FIRST-LAST with 1 <= FIRST <= LAST."},
                      OptionCase{{"--export", "journal", "--periods", "2", "--to", "x"},
                                 "The journal is always the whole year: no --periods or --account."},
                      OptionCase{{"--export", "chart", "--account", "1030", "--to", "x"},
                                 "--account goes with the transactions and ledger exports only."},
                      OptionCase{{"--export", "trial", "--to", "x", "a", "b"}, "Only one data directory can be given."}));

// Periods past the current one and accounts that are not entry accounts are refused.
TEST(ExportText, RefusesWhatTheBooksDoNotHave)
{
    // One period without records. Account 1000 is a heading that takes no postings, while 1020
    // does.
    Fixture f({Account("1000", "ASSETS", 1, 1, 1), Account("1020", "Bank", 1, 1, 0)}, {}, {0}, 1);
    reports::ExportOptions o;
    o.Kind = reports::ExportKind::Trial;
    o.FirstPeriod = 1;
    o.LastPeriod = 2;
    auto r = reports::ExportText(f.ledger, o, 2026);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().ExitStatus, 2);
    // The period is made valid again, so that the account is the one thing left to refuse.
    o.LastPeriod = 1;
    o.Kind = reports::ExportKind::Ledger;
    o.Account = "1000";
    r = reports::ExportText(f.ledger, o, 2026);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().Text, "--account 1000 is not an entry account of the chart.");
}

// The Reports window's Export writes one file per ticked report, named after it.
TEST(ReportExports, OneFilePerTickedReport)
{
    const auto jan = DayFromDate(2026, 1, 10);
    Fixture f({Account("1020", "Bank", 1, 1, 0), Account("3010", "Sales", 3, 1, 0)},
              {Transaction("Sale", "1", jan, "1020", Units(5)), Transaction("Sale", "1", jan, "3010", Units(-5))}, {2}, 1);
    // The braces set every report to unticked before three are chosen.
    std::array<bool, reports::kReportCount> ticked{};
    ticked[reports::kBalanceSheet] = ticked[reports::kAccountSummary] = ticked[reports::kTransactionListing] = true;
    // The account is passed as number and description together; the file name below uses just the
    // number.
    auto files = reports::ReportExports(f.ledger, ticked, 1, 1, "3010 Sales");
    ASSERT_TRUE(files.has_value()) << files.error();
    ASSERT_EQ(files->size(), 3u);
    // The files do not follow the order of the ticks above: the listing comes first although it
    // was named last.
    EXPECT_EQ((*files)[0].Name, "Transaction Listing.csv");
    EXPECT_EQ((*files)[1].Name, "Balance Sheet.csv");
    EXPECT_EQ((*files)[2].Name, "Account Summary 3010.csv");
    EXPECT_EQ(ReadCsv((*files)[0].Text).size(), 3u);
    const Table summary = ReadCsv((*files)[2].Text);
    // The header and one record: the sale's other half, on 1020, is left out. Cell 5 is the
    // account column of the transactions layout.
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1][5], "3010");
}

}  // namespace
