/*
 * Puts awkward texts into a small set of books and checks that both exports still mean the same to
 * the programs that read them. Each HostileCase goes through Books, which places its text in one
 * spot, then through the journal export, checked by ledger-cli and hledger, and the CSV export,
 * checked by ReadCsv and Python. Further tests cover account names that become equal after
 * cleaning, the tags for year-to-date entries and periods, and the rounding of CSV amounts. Tests
 * that run the journal programs are skipped when either program is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "exportreadback.h"
#include "ledger/day.h"
#include "ledger/fileops.h"
#include "reportfixture.h"
#include "reports/csvexport.h"
#include "reports/exportamount.h"
#include "reports/journalexport.h"

// Texts the books can hold but the readers of the exports give a meaning (line breaks,
// control characters, the journal's syntax, a spreadsheet's formulas), each in the place
// it can stand, read back by ledger-cli, hledger and two CSV readers.
namespace {

using exporttest::ReadCsv;
using exporttest::Shell;
using exporttest::Table;
using ledger::DayFromDate;
using reporttest::Fixture;
using reporttest::Units;
using testsupport::Account;
using testsupport::Transaction;

// Both are needed, because CheckJournalAgainstTrialBalance runs the two programs on the same file.
bool ReadersInstalled() { return exporttest::Installed("ledger") && exporttest::Installed("hledger"); }

// A JSON string for the CSV reader of Python.
std::string Json(const std::string& s)
{
    std::string out = "\"";
    for (const char ch : s) {
        // Where char is signed, bytes from 128 up are negative; without the cast they would pass
        // the test for c < 32 and be escaped wrongly.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 32) {
            // The escape takes six characters and the terminating zero, which fits in eight.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Python's csv module reads the file as the table expected (skipped without python3).
void ExpectPythonReads(const std::filesystem::path& dir, const std::string& csv, const Table& expected)
{
    // A plain return, not a skip, so the checks the caller has already made still count as its
    // result.
    if (!exporttest::Installed("python3")) return;
    std::string json = "[";
    // Builds an array of arrays, one per row, with a comma before each item except the first.
    for (std::size_t r = 0; r < expected.size(); ++r) {
        json += r ? ",[" : "[";
        for (std::size_t c = 0; c < expected[r].size(); ++c) json += (c ? "," : "") + Json(expected[r][c]);
        json += "]";
    }
    json += "]";
    ASSERT_TRUE(ledger::fileops::WriteAtomically(dir / "x.csv", csv).has_value());
    ASSERT_TRUE(ledger::fileops::WriteAtomically(dir / "x.json", json).has_value());
    // newline="" leaves the line ends to the csv module, so a CRLF inside a quoted field survives.
    // print returns None, so "print(rows) or 1" shows the rows and exits with 1. The script uses
    // double quotes only, because the shell gets it in single quotes.
    const auto run = Shell("python3 -c 'import csv,json,sys\n"
                           "rows=list(csv.reader(open(sys.argv[1],newline=\"\",encoding=\"utf-8\")))\n"
                           "want=json.load(open(sys.argv[2],encoding=\"utf-8\"))\n"
                           "sys.exit(0 if rows==want else print(rows) or 1)' '" +
                           (dir / "x.csv").string() + "' '" + (dir / "x.json").string() + "'");
    EXPECT_EQ(run.Status, 0) << run.Out;
}

// DescriptionNoCheck also empties the check number, so in the journal the text follows the date
// directly, where a leading parenthesis or exclamation mark would be read as syntax.
enum class Where { Description, DescriptionNoCheck, CheckNo, AccountDescription, CompanyName };

struct HostileCase {
    // Becomes part of the test's name, so it must hold only characters googletest accepts there,
    // such as letters and digits.
    const char* Name;
    Where Place;
    // A std::string and not a C string, so that a text can contain a zero byte.
    std::string Text;
    std::string JournalLine;             // a whole line the journal holds
    std::optional<std::string> CsvCell;  // the cell of the CSV export that holds the text
};

// Cash 1010 (opening 50.00), Sales 3010, Rent 6010; a sale (check 1) and a rent payment
// (check 2) in period 1. The hostile text goes into the sale's two records, its check
// number, the cash account's description or the company name.
Fixture Books(const HostileCase& c)
{
    // The rent has a date of its own, so a query for 10 January finds the sale alone.
    const auto jan10 = DayFromDate(2026, 1, 10), jan12 = DayFromDate(2026, 1, 12);
    std::vector<ledger::AccountRecord> chart{Account("1010", "Cash", 1, 1, 0, Units(50)), Account("3010", "Sales", 3, 1, 0),
                                             Account("6010", "Rent", 6, 1, 0)};
    std::vector<ledger::TransactionRecord> trn{
        Transaction("Sale", "1", jan10, "1010", Units(100)), Transaction("Sale", "1", jan10, "3010", Units(-100)),
        Transaction("Rent", "2", jan12, "6010", Units(40)), Transaction("Rent", "2", jan12, "1010", Units(-40))};
    auto cfg = ledger::ConfigRecord::Defaults();
    switch (c.Place) {
    case Where::DescriptionNoCheck:
        // Both records of the sale change together. If their descriptions differed, one would
        // appear as a comment on its posting instead of as the entry's payee.
        for (int r : {0, 1}) trn[static_cast<std::size_t>(r)].SetCheckNo("");
        [[fallthrough]];
    case Where::Description:
        for (int r : {0, 1}) trn[static_cast<std::size_t>(r)].SetDescription(c.Text);
        break;
    case Where::CheckNo:
        for (int r : {0, 1}) trn[static_cast<std::size_t>(r)].SetCheckNo(c.Text);
        break;
    case Where::AccountDescription: chart[0].SetDescription(c.Text); break;
    case Where::CompanyName: cfg.SetCompanyName(c.Text); break;
    }
    // All four records belong to period 1, the current one.
    return Fixture(chart, trn, {4}, 1, cfg);
}

class HostileText : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileText, JournalAndCsvHoldItSafely)
{
    if (!ReadersInstalled()) GTEST_SKIP() << "ledger-cli or hledger is not installed";
    const HostileCase& c = GetParam();
    Fixture f = Books(c);
    const std::string journal = exporttest::CheckJournalAgainstTrialBalance(f.ledger, f.dir.Path());
    // The line feed put in front lets the search match a whole line even when it is the first of
    // the journal.
    EXPECT_NE(("\n" + journal).find("\n" + c.JournalLine + "\n"), std::string::npos) << journal;
    // The line feed that ends each line is the one control character allowed; 127 is tested apart
    // because it lies above the range below 32.
    for (const char ch : journal) {
        const auto b = static_cast<unsigned char>(ch);
        EXPECT_TRUE(b >= 32 || b == '\n') << "a control character " << int(b) << " in\n" << journal;
        EXPECT_NE(b, 127);
    }
    // The entry of the sale stays one entry of two postings, whatever its texts.
    const auto reg = Shell("hledger -f '" + (f.dir / "books.journal").string() + "' reg -O csv date:2026-01-10");
    // The header and two postings make three lines. A line feed that got through from the
    // description could add a posting and so a fourth line.
    EXPECT_EQ(std::count(reg.Out.begin(), reg.Out.end(), '\n'), 3) << reg.Out;

    // Account descriptions are checked in the chart export, the other texts in the transactions
    // export.
    const bool chart = c.Place == Where::AccountDescription;
    const auto kind = chart ? reports::ExportKind::Chart : reports::ExportKind::Transactions;
    const std::string csv = reports::CsvExport(f.ledger, kind, exporttest::Range(f.ledger, 1, 1));
    const Table t = ReadCsv(csv);
    // The header with three accounts, or the header with four records.
    ASSERT_EQ(t.size(), chart ? 4u : 5u) << csv;
    if (c.CsvCell) {
        // Row 1 is the cash account or the sale's first record. The text is in cell 1 of the
        // chart, and in cell 3 (check) or 4 (description) of the transactions.
        EXPECT_EQ(t[1][chart ? 1 : c.Place == Where::CheckNo ? 3 : 4], *c.CsvCell);
    }
    // Amounts stay numbers: no apostrophe before a minus sign.
    if (!chart) {
        // Row 2 is the sale's other record. A description such as "-5 refund" gets an apostrophe,
        // but an amount must not, or a spreadsheet would take it for text.
        EXPECT_EQ(t[2][7], "-100.00");
    }
    // The table just read by ReadCsv is the expected one, so the two readers must agree on every
    // cell.
    ExpectPythonReads(f.dir.Path(), csv, t);
}

// The end of the journal's comment line that starts with the company name.
const std::string kSignature = ": the books of the year, exported by VOZE";

// The journal replaces characters that carry syntax, joins runs of blanks and trims the ends; the
// CSV keeps more. In "L1\n    Assets:1010  5" the line feed would start a posting: the journal
// writes "L1 Assets:1010 5", the CSV turns it into a blank and keeps the others. The CSV puts an
// apostrophe before a text starting with a tab or carriage return, or whose first character after
// blanks is =, +, - or @. "  =1+1" therefore gets one, "  Indented" does not. A check number that
// is blank after cleaning loses its parentheses.
INSTANTIATE_TEST_SUITE_P(
    Texts, HostileText,
    ::testing::Values(
        HostileCase{"LineFeedAddsNoPosting", Where::Description, "L1\n    Assets:1010  5", "2026-01-10 (1) L1 Assets:1010 5",
                    "L1     Assets:1010  5"},
        HostileCase{"CarriageReturnAndLineFeed", Where::Description, "Sale\r\nNext", "2026-01-10 (1) Sale Next", "Sale  Next"},
        HostileCase{"Nul", Where::Description, std::string("Sa\0le", 5), "2026-01-10 (1) Sa le", "Sa le"},
        HostileCase{"EscapeSequence", Where::Description, "\x1b[2JWiped", "2026-01-10 (1) [2JWiped", " [2JWiped"},
        HostileCase{"PayeeLikeACode", Where::DescriptionNoCheck, "(Code) Sale", "2026-01-10 -(Code) Sale", "(Code) Sale"},
        HostileCase{"PayeeCleared", Where::Description, "*Cleared", "2026-01-10 (1) -*Cleared", "*Cleared"},
        HostileCase{"PayeePending", Where::DescriptionNoCheck, "!Pending", "2026-01-10 -!Pending", "!Pending"},
        HostileCase{"SemicolonInPayee", Where::Description, "Rent; May", "2026-01-10 (1) Rent, May", "Rent; May"},
        HostileCase{"HashInPayee", Where::DescriptionNoCheck, "#5 Main St", "2026-01-10 #5 Main St", "#5 Main St"},
        HostileCase{"FormulaEquals", Where::Description, "=HYPERLINK(\"http:x\")", "2026-01-10 (1) =HYPERLINK(\"http:x\")",
                    "'=HYPERLINK(\"http:x\")"},
        HostileCase{"FormulaPlus", Where::Description, "+1+1", "2026-01-10 (1) +1+1", "'+1+1"},
        HostileCase{"FormulaMinus", Where::Description, "-5 refund", "2026-01-10 (1) -5 refund", "'-5 refund"},
        HostileCase{"FormulaAt", Where::Description, "@SUM(A1)", "2026-01-10 (1) @SUM(A1)", "'@SUM(A1)"},
        HostileCase{"LeadingTab", Where::Description, "\tTabbed", "2026-01-10 (1) Tabbed", "'\tTabbed"},
        HostileCase{"LeadingCarriageReturn", Where::Description, "\r=1+1", "2026-01-10 (1) =1+1", "' =1+1"},
        HostileCase{"FormulaAfterBlanks", Where::Description, "  =1+1", "2026-01-10 (1) =1+1", "'  =1+1"},
        HostileCase{"LeadingBlanksKept", Where::Description, "  Indented", "2026-01-10 (1) Indented", "  Indented"},
        HostileCase{"TagLookalikeInPayee", Where::Description, "ytd: fake", "2026-01-10 (1) ytd: fake", "ytd: fake"},
        HostileCase{"CheckWithParentheses", Where::CheckNo, "1(2)", "2026-01-10 (1-2-) Sale", "1(2)"},
        HostileCase{"CheckWithSemicolon", Where::CheckNo, "a;b", "2026-01-10 (a,b) Sale", "a;b"},
        HostileCase{"CheckWithLineFeed", Where::CheckNo, "\n12", "2026-01-10 (12) Sale", " 12"},
        HostileCase{"CheckOnlyEscape", Where::CheckNo, "\x1b", "2026-01-10 Sale", " "},
        HostileCase{"ColonInAccount", Where::AccountDescription, "Bank: main", "account Assets:1010 Bank- main", "Bank: main"},
        HostileCase{"BlanksAndTabInAccount", Where::AccountDescription, "Petty  cash\ttin", "account Assets:1010 Petty cash tin",
                    "Petty  cash\ttin"},
        HostileCase{"CommentInAccount", Where::AccountDescription, "Cash;x #1", "account Assets:1010 Cash,x #1", "Cash;x #1"},
        HostileCase{"TerminalTitleInAccount", Where::AccountDescription, "\x1b]0;owned\x07", "account Assets:1010 ]0,owned",
                    " ]0;owned "},
        HostileCase{"AccountLikeAVirtualOne", Where::AccountDescription, "(Cash)", "account Assets:1010 (Cash)", "(Cash)"},
        HostileCase{"CompanyLineFeed", Where::CompanyName, "Acme\nInc", "; Acme Inc" + kSignature, std::nullopt},
        HostileCase{"CompanyTagAndDate", Where::CompanyName, "Acme: [2026-01-01]", "; Acme : (2026-01-01)" + kSignature,
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

// Account numbers and descriptions whose cleaned texts meet ("1 2" and "1  2", "6,7#" and
// "6;7#") keep apart: ledger-cli and hledger show each account's own balance.
TEST(JournalExport, AccountsWhoseNamesMeetStayApart)
{
    if (!ReadersInstalled()) GTEST_SKIP() << "ledger-cli or hledger is not installed";
    const auto jan = DayFromDate(2026, 1, 10);
    // The accounts that meet end with different balances: "1  2" has 7 + 100 = 107 and "1 2" has
    // 100 - 30 - 20 = 50. If they shared a name, the journal programs would show 157 for both
    // together.
    Fixture f({Account("1  2", "Cash", 1, 1, 0, Units(7)), Account("1 2", "Cash", 1, 1, 0), Account("3010", "Sales", 3, 1, 0),
               Account("6,7#", "Rent", 6, 1, 0), Account("6;7#", "Rent", 6, 1, 0)},
              {Transaction("Sale", "1", jan, "1  2", Units(100)), Transaction("Sale", "1", jan, "3010", Units(-100)),
               Transaction("Sale", "2", jan, "1 2", Units(100)), Transaction("Sale", "2", jan, "3010", Units(-100)),
               Transaction("Rent", "3", jan, "6,7#", Units(30)), Transaction("Rent", "3", jan, "1 2", Units(-30)),
               Transaction("Rent", "4", jan, "6;7#", Units(20)), Transaction("Rent", "4", jan, "1 2", Units(-20))},
              {8}, 1);
    const auto names = reports::JournalAccountNames(f.ledger);
    // Names are indexed by account from 1, so entry 0 is empty. The first account of a meeting
    // pair keeps the plain name and the second gets " ~2".
    EXPECT_EQ(names, (std::vector<std::string>{"", "Assets:1 2 Cash", "Assets:1 2 Cash ~2", "Revenue:3010 Sales",
                                               "Expenses:6,7# Rent", "Expenses:6,7# Rent ~2"}));
    exporttest::CheckJournalAgainstTrialBalance(f.ledger, f.dir.Path());
}

// A name that a later account's own text would give is not taken by the suffix.
TEST(JournalExport, SuffixNeverTakesAnotherAccountsName)
{
    Fixture f({Account("1:2", "Cash", 1, 1, 0), Account("1-2", "Cash", 1, 1, 0), Account("1-2", "Cash ~2", 1, 1, 0)}, {}, {0},
              1);
    // The second account would get " ~2", but that is the third account's own name, so it moves on
    // to " ~3". Names that accounts give by themselves must therefore be known before suffixes are
    // handed out.
    EXPECT_EQ(reports::JournalAccountNames(f.ledger),
              (std::vector<std::string>{"", "Assets:1-2 Cash", "Assets:1-2 Cash ~3", "Assets:1-2 Cash ~2"}));
}

// Year-to-date entries carry the tag "ytd" on their postings and every entry its period,
// so that hledger and ledger-cli give the program's figures: the period's "current"
// activity is tag:period=^N$ not:tag:ytd, the year-to-date entries tag:ytd.
TEST(JournalExport, YearToDateEntriesAndPeriodsAreTagged)
{
    if (!ReadersInstalled()) GTEST_SKIP() << "ledger-cli or hledger is not installed";
    const auto jan = DayFromDate(2026, 1, 31), feb = DayFromDate(2026, 2, 10);
    // Records 1 to 4 are in period 1, the first two of them year-to-date entries; records 5 to 8
    // are in period 2.
    Fixture f({Account("1010", "Cash", 1, 1, 0), Account("3010", "Sales", 3, 1, 0), Account("6010", "Rent", 6, 1, 0)},
              {Transaction("Carried", "YTD", jan, "3010", Units(-900), true),
               Transaction("Carried", "YTD", jan, "1010", Units(900), true),
               Transaction("Sale", "1", jan, "1010", Units(100)), Transaction("Sale", "1", jan, "3010", Units(-100)),
               Transaction("Rent", "2", feb, "6010", Units(40)),
               // A posting's own description that looks like the tag is not one.
               Transaction("ytd: not one", "2", feb, "1010", Units(-40)),
               Transaction("Sale", "3", feb, "1010", Units(25)), Transaction("Sale", "3", feb, "3010", Units(-25))},
              {4, 8}, 2);
    const std::string journal = exporttest::CheckJournalAgainstTrialBalance(f.ledger, f.dir.Path());
    EXPECT_NE(journal.find("    Revenue:3010 Sales  -900.00  ; ytd: year-to-date entry\n"), std::string::npos) << journal;
    // A word directly followed by a colon is a tag in a journal comment. The blank before the
    // colon keeps this description from becoming one.
    EXPECT_NE(journal.find("    Assets:1010 Cash  -40.00  ; ytd : not one\n"), std::string::npos) << journal;
    EXPECT_NE(journal.find("    ; period: 2, records: 5-6\n"), std::string::npos) << journal;
    const std::string file = (f.dir / "books.journal").string();
    // The total line is left out so that the output can be compared whole; a failing run shows its
    // error text through Out.
    auto balances = [&](const std::string& query) {
        const auto run = Shell("hledger -f '" + file + "' bal --flat --no-total -O csv " + query);
        EXPECT_EQ(run.Status, 0) << run.Out;
        return run.Out;
    };
    // If the lookalike on the rent payment counted as a tag, cash would come to 900 - 40 = 860.00.
    EXPECT_EQ(balances("tag:ytd"), "\"account\",\"balance\"\n\"Assets:1010 Cash\",\"900.00\"\n\"Revenue:3010 Sales\",\"-900.00\"\n");
    // Period 1's current activity as the Income Statement has it: the sale, not the carried figures.
    const auto range = exporttest::Range(f.ledger, 1, 1);
    // Index 2 is Sales, the second account. The carried -900.00 is not part of the period's
    // activity.
    EXPECT_EQ(reports::CsvAmountText(range.PeriodActivity[2]), "-100.00");
    // hledger matches tag values as regular expressions, so without the anchors a 1 would also
    // find periods 10 to 12.
    EXPECT_EQ(balances("'tag:period=^1$' not:tag:ytd Revenue"), "\"account\",\"balance\"\n\"Revenue:3010 Sales\",\"-100.00\"\n");
    const auto is = Shell("hledger -f '" + file + "' is -O csv 'tag:period=^2$' not:tag:ytd");
    EXPECT_EQ(is.Status, 0) << is.Out;
    // hledger's income statement shows revenue as positive, so the posting of -25.00 reads 25.00.
    EXPECT_NE(is.Out.find("\"Revenue:3010 Sales\",\"25.00\""), std::string::npos) << is.Out;
    EXPECT_NE(is.Out.find("\"Expenses:6010 Rent\",\"40.00\""), std::string::npos) << is.Out;
    const auto ledgerYtd = Shell("ledger -f '" + file + "' bal --flat --no-total %ytd");
    EXPECT_EQ(ledgerYtd.Status, 0) << ledgerYtd.Out;
    EXPECT_NE(ledgerYtd.Out.find("900  Assets:1010 Cash\n"), std::string::npos) << ledgerYtd.Out;
    EXPECT_NE(ledgerYtd.Out.find("-900  Revenue:3010 Sales\n"), std::string::npos) << ledgerYtd.Out;
    EXPECT_EQ(ledgerYtd.Out.find("-40"), std::string::npos) << ledgerYtd.Out;
}

// --- amounts in the CSV ---

struct AmountCase {
    // In ten-thousandths: 125000 is 12.50, and one cent is 100.
    ledger::Money Value;
    const char* Text;
};

class CsvAmounts : public ::testing::TestWithParam<AmountCase> {};

TEST_P(CsvAmounts, TwoDecimalsRoundedAsTheReportsRound)
{
    EXPECT_EQ(reports::CsvAmountText(GetParam().Value), GetParam().Text);
    // The same value as a MoneySum must give the same text, since exports write single amounts as
    // well as sums.
    EXPECT_EQ(reports::CsvAmountText(ledger::MoneySum(GetParam().Value)), GetParam().Text);
}

// Halves round away from zero: 123450 gives 12.35, 123449 gives 12.34 and -50 gives -0.01. An
// amount that rounds to zero loses its sign, so -40 is 0.00. INT64_MIN has no positive counterpart
// in 64 bits, so simply negating it would overflow.
INSTANTIATE_TEST_SUITE_P(Amounts, CsvAmounts,
                         ::testing::Values(AmountCase{0, "0.00"}, AmountCase{125000, "12.50"}, AmountCase{-125000, "-12.50"},
                                           AmountCase{123450, "12.35"}, AmountCase{-123450, "-12.35"},
                                           AmountCase{123449, "12.34"}, AmountCase{40, "0.00"}, AmountCase{-40, "0.00"},
                                           AmountCase{50, "0.01"}, AmountCase{-50, "-0.01"},
                                           AmountCase{INT64_MIN, "-922337203685477.58"},
                                           AmountCase{INT64_MAX, "922337203685477.58"}));

// A sum past the Money range is written whole, also with two decimals.
TEST(CsvAmounts, SumBeyondTheMoneyRange)
{
    // Twice INT64_MAX is 18446744073709551614, which does not fit in Money; in ten-thousandths it
    // is 1844674407370955.1614.
    ledger::MoneySum s(INT64_MAX);
    s += ledger::Money{INT64_MAX};
    EXPECT_EQ(reports::CsvAmountText(s), "1844674407370955.16");
}

// A stored amount that is not whole cents comes out in the CSV as the reports print it.
TEST(CsvExport, AmountsThatAreNotWholeCents)
{
    const auto jan = DayFromDate(2026, 1, 10);
    Fixture f({Account("1010", "Cash", 1, 1, 0, 123456), Account("3010", "Sales", 3, 1, 0)},
              {Transaction("Odd", "1", jan, "1010", 55), Transaction("Odd", "1", jan, "3010", -55)}, {2}, 1);
    const Table t = ReadCsv(reports::CsvExport(f.ledger, reports::ExportKind::Trial, exporttest::Range(f.ledger, 1, 1)));
    // Each column is rounded from the exact figure, so the printed ones need not add up: 12.3456 +
    // 0.0055 = 12.3511 prints as 12.35, 0.01 and 12.35. Adding the rounded columns would give
    // 12.36.
    EXPECT_EQ(t, (Table{{"account", "description", "opening_balance", "activity", "closing_balance"},
                        {"1010", "Cash", "12.35", "0.01", "12.35"},
                        {"3010", "Sales", "0.00", "-0.01", "-0.01"}}));
}

}  // namespace
