/*
 * Writes small bank files into a temporary folder, opens them with OpenStatementFile and compares
 * the lines, accounts, layouts and error texts that come out. Two parameterized suites carry most
 * of the formats: one lists files that have to be read, with their expected lines, the other files
 * that have to be refused, with the full message. The single tests follow what an opened file
 * leads to: a layout mapped by hand and remembered under the file's signature, and accounts told
 * apart by number or by file kind. Amounts are signed throughout, with money out negative.
 */
#include <gtest/gtest.h>

#include "ledger/ansitext.h"
#include "import/statementfile.h"
#include "ledger/day.h"
#include "support/templedger.h"

#include <cstdlib>
#include <ctime>

using namespace bankimport;
using ledger::DayFromDate;
using ledger::MoneyFromCents;

namespace {

// The fields of a bank line that the format tests compare. CheckNo is empty where the bank gave no
// number.
struct Expected {
    ledger::Day Date;
    std::string CheckNo;
    std::string Description;  // Windows-1252
    ledger::Money Amount;
};

// One file and what reading it has to give. The members with defaults come last, so that a case
// which needs none of them can stop after its lines.
struct ReadCase {
    const char* Name;
    std::string Bytes;
    std::vector<Expected> Lines;
    // Rows after the header that are neither bank lines nor errors, such as the closing balance in
    // the German case, which has no date in its first column.
    int LeftOut = 0;
    // Filled for dates with slashes, where day and month could be swapped. It stays empty for ISO,
    // dotted and eight-digit dates and for OFX, whose order is fixed by their form.
    std::string DatesReadAs = "";
    // Decides the order only when no date in the file settles it: 02/03 and 04/03 read either way,
    // but 14/03 can only be day first.
    DateOrder Locale = DateOrder::Mdy;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name and not a
// dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.Name; }

class StatementRead : public testing::TestWithParam<ReadCase> {};

TEST_P(StatementRead, GivesTheBankLines)
{
    const auto& c = GetParam();
    testsupport::TempDir dir;
    const auto file = dir / "statement.dat";
    // The name ends in .dat for CSV and OFX alike, so the format has to be recognized from the
    // content.
    testsupport::WriteBytes(file, c.Bytes);
    // With an empty ImportRules no layout is remembered, and the columns of a CSV file have to be
    // found from its own header.
    auto opened = OpenStatementFile(file, ImportRules{}, c.Locale);
    ASSERT_TRUE(opened) << ImportErrorText(opened.error());
    // OFX tags its fields and needs no layout. A CSV file without one would have no lines to
    // compare, so the test stops with a clear reason.
    ASSERT_TRUE(!opened->IsCsv || opened->Layout) << "layout not found";
    EXPECT_EQ(opened->St.LeftOut, c.LeftOut);
    EXPECT_EQ(opened->St.DatesReadAs, c.DatesReadAs);
    // The loop below indexes both lists by the expected count, so a difference in size has to end
    // the test here.
    ASSERT_EQ(opened->St.Lines.size(), c.Lines.size());
    for (std::size_t i = 0; i < c.Lines.size(); ++i) {
        const auto& got = opened->St.Lines[i];
        const auto& want = c.Lines[i];
        EXPECT_EQ(got.Date, want.Date) << "line " << i;
        EXPECT_EQ(got.CheckNo, want.CheckNo) << "line " << i;
        EXPECT_EQ(got.Description, want.Description) << "line " << i;
        EXPECT_EQ(got.Amount, want.Amount) << "line " << i;
        // A line that fails to read stays in the list with its reason, so matching the count alone
        // would not prove that it was read.
        EXPECT_EQ(got.Unreadable, "") << "line " << i;
    }
}

// OFX 1 is SGML: a value such as <TRNAMT>-45.10 has no closing tag and ends where the next tag
// begins, while groups such as STMTTRN are closed. The header is plain text that ends at an empty
// line. The refused cases below use the first half of this text as a cut-off file.
const std::string kOfx1 =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
    "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
    "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20261205120000"
    "<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO"
    "</STATUS><STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>121000248<ACCTID>123456<ACCTTYPE>CHECKING"
    "</BANKACCTFROM><BANKTRANLIST><DTSTART>20261201<DTEND>20261205"
    "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20261202120000<TRNAMT>-45.10<FITID>A1<CHECKNUM>1044<NAME>OFFICE DEPOT #12</STMTTRN>"
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20261203120000<TRNAMT>1200.00<FITID>A2<NAME>DEPOSIT</STMTTRN>"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>1154.90<DTASOF>20261205</LEDGERBAL></STMTRS></STMTTRNRS>"
    "</BANKMSGSRSV1></OFX>\r\n";

// OFX 2 is XML, with each element closed and the text in UTF-8. The two-byte \xC3\xA9 in the name
// has to arrive as the single Windows-1252 byte \xE9.
const std::string kOfx2 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
    "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
    "<DTSERVER>20261205120000</DTSERVER><LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1>"
    "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
    "<STMTRS><CURDEF>USD</CURDEF><BANKACCTFROM><BANKID>121000248</BANKID><ACCTID>123456</ACCTID>"
    "<ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM><BANKTRANLIST><DTSTART>20261201</DTSTART><DTEND>20261205</DTEND>"
    "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20261204120000</DTPOSTED><TRNAMT>-9.99</TRNAMT>"
    "<FITID>B1</FITID><NAME>Caf\xC3\xA9 Lumi\xC3\xA8re</NAME></STMTTRN>"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>100.00</BALAMT><DTASOF>20261205</DTASOF></LEDGERBAL></STMTRS>"
    "</STMTTRNRS></BANKMSGSRSV1></OFX>\n";

// A QFX file is OFX 1 with Quicken's INTU.BID; the dates carry a time and a zone.
const std::string kQfx =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
    "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
    "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20260325120000[-5:EST]"
    "<LANGUAGE>ENG<INTU.BID>3000</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS><TRNUID>0<STATUS><CODE>0"
    "<SEVERITY>INFO</STATUS><STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>100100<ACCTTYPE>CHECKING"
    "</BANKACCTFROM><BANKTRANLIST><DTSTART>20260301<DTEND>20260325"
    "<STMTTRN><TRNTYPE>POS<DTPOSTED>20260324000000.000[+13:NZDT]<TRNAMT>-3.75<FITID>Q1<NAME>COFFEE BAR</STMTTRN>"
    "<STMTTRN><TRNTYPE>POS<DTPOSTED>20260324235959[-10:HST]<TRNAMT>-12.00<FITID>Q2<NAME>BOOKSHOP<MEMO>Books</STMTTRN>"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>100.00<DTASOF>20260325</LEDGERBAL></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

// A credit-card statement: purchases negative, a payment positive.
const std::string kCard =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\"?>\n"
    "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
    "<DTSERVER>20260325</DTSERVER><LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1>"
    "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
    "<CCSTMTRS><CURDEF>USD</CURDEF><CCACCTFROM><ACCTID>4111111111114321</ACCTID></CCACCTFROM>"
    "<BANKTRANLIST><DTSTART>20260301</DTSTART><DTEND>20260325</DTEND>"
    "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20260310</DTPOSTED><TRNAMT>-54.20</TRNAMT><FITID>C1</FITID>"
    "<NAME>HARDWARE WHOLESALE</NAME></STMTTRN>"
    "<STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20260320</DTPOSTED><TRNAMT>200.00</TRNAMT><FITID>C2</FITID>"
    "<NAME>PAYMENT THANK YOU</NAME></STMTTRN>"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>-54.20</BALAMT><DTASOF>20260325</DTASOF></LEDGERBAL></CCSTMTRS>"
    "</CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\n";

// Each case's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores. Amounts arrive in several forms: "1.250,00" in a Debit column has no
// sign of its own and becomes -1250.00, "99,5" under Credit is 99.50, and "(12.00)" is -12.00.
// Where the sign has its own column, "Af" makes 23,45 negative and "Bij" leaves 100,00 positive.
INSTANTIATE_TEST_SUITE_P(
    Formats, StatementRead,
    testing::Values(
        ReadCase{"comma_signed_header",
                 "Date,Description,Amount,Check\n12/02/2026,OFFICE DEPOT #12,-45.10,1044\n12/03/2026,DEPOSIT,1200.00,\n",
                 {{DayFromDate(2026, 12, 2), "1044", "OFFICE DEPOT #12", -MoneyFromCents(4510)},
                  {DayFromDate(2026, 12, 3), "", "DEPOSIT", MoneyFromCents(120000)}},
                 0, "month/day/year"},
        ReadCase{"semicolon_comma_decimal_day_first_debit_credit",
                 "Booking date;Payee;Debit;Credit\n24.12.2026;\"Miete; Dezember\";1.250,00;\n28.12.2026;Kunde;;99,5\n",
                 {{DayFromDate(2026, 12, 24), "", "Miete; Dezember", -MoneyFromCents(125000)},
                  {DayFromDate(2026, 12, 28), "", "Kunde", MoneyFromCents(9950)}}},
        ReadCase{"tab_iso_quotes_crlf",
                 "Date\tMemo\tAmount\r\n2026-12-05\t\"He said \"\"hi\"\"\"\t(12.00)\r\n",
                 {{DayFromDate(2026, 12, 5), "", "He said \"hi\"", -MoneyFromCents(1200)}}},
        ReadCase{"utf8_text_kept_as_windows_1252",
                 "\xEF\xBB\xBF" "Date,Payee,Amount\n12/07/26,Caf\xC3\xA9 \xC2\xA3,-3.50\n",
                 {{DayFromDate(2026, 12, 7), "", "Caf\xE9 \xA3", -MoneyFromCents(350)}}, 0, "month/day/year"},
        ReadCase{"windows_1252_text",
                 "Date,Payee,Amount\n12/07/26,Caf\xE9,\"1,234.56\"\n",
                 {{DayFromDate(2026, 12, 7), "", "Caf\xE9", MoneyFromCents(123456)}}, 0, "month/day/year"},
        ReadCase{"ofx_1_sgml", kOfx1,
                 {{DayFromDate(2026, 12, 2), "1044", "OFFICE DEPOT #12", -MoneyFromCents(4510)},
                  {DayFromDate(2026, 12, 3), "", "DEPOSIT", MoneyFromCents(120000)}}},
        ReadCase{"ofx_2_xml", kOfx2, {{DayFromDate(2026, 12, 4), "", "Caf\xE9 Lumi\xE8re", -MoneyFromCents(999)}}},
        ReadCase{"qfx_dates_as_written", kQfx,
                 {{DayFromDate(2026, 3, 24), "", "COFFEE BAR", -MoneyFromCents(375)},
                  {DayFromDate(2026, 3, 24), "", "BOOKSHOP", -MoneyFromCents(1200)}}},
        ReadCase{"ofx_credit_card", kCard,
                 {{DayFromDate(2026, 3, 10), "", "HARDWARE WHOLESALE", -MoneyFromCents(5420)},
                  {DayFromDate(2026, 3, 20), "", "PAYMENT THANK YOU", MoneyFromCents(20000)}}},
        // A US bank: month first, a line break inside a quoted payee.
        ReadCase{"us_csv",
                 "Posted Date,Payee,Amount,Check Number\n03/02/2026,\"ACME\r\nSUPPLY\",-45.10,\n"
                 "03/05/2026,CHECK,-120.00,1044\n",
                 {{DayFromDate(2026, 3, 2), "", "ACME SUPPLY", -MoneyFromCents(4510)},
                  {DayFromDate(2026, 3, 5), "1044", "CHECK", -MoneyFromCents(12000)}},
                 0, "month/day/year"},
        // A UK bank: account lines above the header, day first (a day over 12 says so),
        // pounds in paid out and paid in.
        ReadCase{"uk_csv_lines_before_the_header",
                 "\"Account Name:\",\"FlexAccount ****1234\"\n\"Account Balance:\",\"\xA3" "1,234.56\"\n\n"
                 "\"Date\",\"Transaction type\",\"Description\",\"Paid out\",\"Paid in\",\"Balance\"\n"
                 "\"02/03/2026\",\"Card\",\"TESCO STORES\",\"\xA3" "12.50\",\"\",\"\xA3" "1,222.06\"\n"
                 "\"14/03/2026\",\"Transfer\",\"SALARY\",\"\",\"\xA3" "900.00\",\"\xA3" "2,122.06\"\n",
                 {{DayFromDate(2026, 3, 2), "", "TESCO STORES", -MoneyFromCents(1250)},
                  {DayFromDate(2026, 3, 14), "", "SALARY", MoneyFromCents(90000)}},
                 0, "day/month/year"},
        // A German bank: account lines first, dotted dates (day first even under an English
        // locale), comma decimals, a closing balance after the data.
        ReadCase{"german_csv_closing_balance",
                 "Kontonummer:;DE12 3456 7890;\nZeitraum:;01.03.2026 - 31.03.2026;\n\n"
                 "Buchungstag;Verwendungszweck;Betrag\n02.03.2026;Miete M\xE4rz;-850,00\n"
                 "04.03.2026;Gutschrift;1.250,50\n\nKontostand am 31.03.2026;;400,50\n",
                 {{DayFromDate(2026, 3, 2), "", "Miete M\xE4rz", -MoneyFromCents(85000)},
                  {DayFromDate(2026, 3, 4), "", "Gutschrift", MoneyFromCents(125050)}},
                 1},
        // A Dutch bank: the sign in its own "Af Bij" column, dates as eight digits.
        ReadCase{"dutch_csv_af_bij",
                 "\"Datum\",\"Naam / Omschrijving\",\"Rekening\",\"Tegenrekening\",\"Code\",\"Af Bij\",\"Bedrag (EUR)\","
                 "\"Mutatiesoort\",\"Mededelingen\"\n"
                 "\"20260302\",\"Albert Heijn\",\"NL01INGB0001\",\"\",\"BA\",\"Af\",\"23,45\",\"Betaalautomaat\",\"\"\n"
                 "\"20260303\",\"Klant BV\",\"NL01INGB0001\",\"NL02\",\"OV\",\"Bij\",\"100,00\",\"Overschrijving\",\"\"\n",
                 {{DayFromDate(2026, 3, 2), "", "Albert Heijn", -MoneyFromCents(2345)},
                  {DayFromDate(2026, 3, 3), "", "Klant BV", MoneyFromCents(10000)}}},
        // Dates that read either way go by the locale, and the preview says so.
        ReadCase{"either_way_dates_by_locale",
                 "Date,Description,Amount\n02/03/2026,A,-1.00\n04/03/2026,B,-2.00\n",
                 {{DayFromDate(2026, 3, 2), "", "A", -MoneyFromCents(100)}, {DayFromDate(2026, 3, 4), "", "B", -MoneyFromCents(200)}},
                 0, "day/month/year", DateOrder::Dmy}),
    [](const auto& info) { return std::string(info.param.Name); });

// A file that has to be refused as a whole, with the exact sentence the user gets.
struct BadCase {
    const char* Name;
    std::string Bytes;
    std::string Message;
};
std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.Name; }

class StatementRefused : public testing::TestWithParam<BadCase> {};

// The file is named bank.csv even when it holds OFX, and the messages about a cut-off or missing
// statement show that the content decides how it is read, not the extension.
TEST_P(StatementRefused, NamesTheLineAndTheFile)
{
    const auto& c = GetParam();
    testsupport::TempDir dir;
    const auto file = dir / "bank.csv";
    testsupport::WriteBytes(file, c.Bytes);
    auto opened = OpenStatementFile(file, ImportRules{}, DateOrder::Mdy);
    ASSERT_FALSE(opened);
    EXPECT_EQ(ImportErrorText(opened.error()), c.Message);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, StatementRefused,
    testing::Values(
        BadCase{"unclosed_quote", "Date,Description,Amount\n12/02/2026,\"RENT,-10.00\n",
                "A quoted field is not closed in line 2 of bank.csv."},
        BadCase{"not_a_statement", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10),
                "The file is not a bank statement in bank.csv."},
        BadCase{"truncated_ofx", kOfx1.substr(0, kOfx1.size() / 2),
                "The statement is cut off before its end in bank.csv."},
        BadCase{"ofx_without_statement",
                "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0"
                "<SEVERITY>INFO</STATUS><DTSERVER>20261205<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1></OFX>\r\n",
                "The file holds no bank statement in bank.csv."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StatementLayout, HeaderlessFileWaitsForTheUsersMappingAndReadsWithIt)
{
    testsupport::TempDir dir;
    const auto file = dir / "plain.csv";
    // Day and month are both 12 or less in the two rows, so the file itself cannot tell which
    // comes first.
    testsupport::WriteBytes(file, "02/12/2026,-45.10,RENT\n03/12/2026,20.00,INTEREST\n");
    auto opened = OpenStatementFile(file, ImportRules{}, DateOrder::Dmy);
    ASSERT_TRUE(opened);
    // Opening succeeds without a layout, since no header names the columns. The signature then
    // rests on the number of columns alone.
    EXPECT_FALSE(opened->Layout);
    EXPECT_EQ(opened->Signature, "columns 3");

    CsvLayout l;
    // Without this the first row would be taken for a header and the RENT line would be lost.
    l.HasHeader = false;
    l.DateCol = 0;
    l.AmountCol = 1;
    l.DescCol = 2;
    GuessFormats(l, opened->Table, DateOrder::Dmy);
    EXPECT_EQ(l.Order, DateOrder::Dmy);  // nothing over 12: the locale's order holds
    // Fills the statement of the file already opened, so the user's mapping needs no second
    // reading from disk. Under day first, 02/12/2026 is 2 December.
    ReadWithLayout(*opened, l);
    ASSERT_EQ(opened->St.Lines.size(), 2u);
    EXPECT_EQ(opened->St.Lines[0].Date, DayFromDate(2026, 12, 2));
    EXPECT_EQ(opened->St.Lines[1].Description, "INTEREST");

    // Remembered, the same layout opens the next file without asking.
    ImportRules rules;
    rules.Layouts[opened->Signature] = l;
    // The locale is now month first, which would turn 02/12/2026 into 12 February. The expected 2
    // December shows that the order kept in the remembered layout goes before the locale.
    auto again = OpenStatementFile(file, rules, DateOrder::Mdy);
    ASSERT_TRUE(again && again->Layout);
    EXPECT_EQ(again->St.Lines[0].Date, DayFromDate(2026, 12, 2));
}

// A line that cannot be read is shown with its reason; the file is not refused whole.
TEST(StatementLayout, UnreadableLinesKeepTheirReason)
{
    testsupport::TempDir dir;
    const auto file = dir / "bank.csv";
    // Six rows follow the header and five become lines: two good ones and three with a reason, for
    // a missing field, an impossible date and an amount in words. The closing balance has no date
    // to read and is counted in LeftOut instead.
    testsupport::WriteBytes(file, "Date,Description,Amount\n12/02/2026,RENT,-10.00\n12/03/2026,SHORT\n"
                                  "13/45/2026,X,1.00\n12/04/2026,FEE,ten\n12/05/2026,OK,2.00\nClosing balance,,100.00\n");
    auto opened = OpenStatementFile(file, ImportRules{}, DateOrder::Mdy);
    ASSERT_TRUE(opened && opened->Layout);
    std::vector<std::string> reasons;
    // The reasons are collected in file order, with an empty string for a good line, so that one
    // comparison checks both which rows failed and why.
    for (const auto& l : opened->St.Lines) reasons.push_back(l.Unreadable);
    EXPECT_EQ(reasons, (std::vector<std::string>{"", "2 fields where 3 are needed", "the date \"13/45/2026\" cannot be read",
                                                 "the amount \"ten\" cannot be read", ""}));
    EXPECT_EQ(opened->St.LeftOut, 1);
}

// A remembered layout finds its header again below however many account lines the bank
// writes this time.
TEST(StatementLayout, ARememberedLayoutFindsItsHeaderBelowTheBanksLines)
{
    testsupport::TempDir dir;
    // Both months share these bytes from the header on and differ only in what the bank puts above
    // them.
    const std::string data = "Buchungstag;Verwendungszweck;Betrag\n02.03.2026;Miete;-850,00\n";
    testsupport::WriteBytes(dir / "march.csv", "Konto:;DE12;\n\n" + data);
    auto first = OpenStatementFile(dir / "march.csv", ImportRules{}, DateOrder::Mdy);
    ASSERT_TRUE(first && first->Layout);
    // One account line and one empty line stand above the header, yet Skip is 1: the empty line is
    // not counted.
    EXPECT_EQ(first->Layout->Skip, 1);
    ImportRules rules;
    rules.Layouts[first->Signature] = *first->Layout;
    testsupport::WriteBytes(dir / "april.csv", "Konto:;DE12;\nZeitraum:;April;\nSaldo:;1,00;\n" + data);
    // April has three lines above the header where the remembered Skip says 1. A reader that
    // relied on Skip would take an account line for the header, so the header has to be looked up
    // by its signature.
    auto next = OpenStatementFile(dir / "april.csv", rules, DateOrder::Mdy);
    ASSERT_TRUE(next && next->Layout);
    EXPECT_EQ(next->Signature, first->Signature);
    ASSERT_EQ(next->St.Lines.size(), 1u);
    EXPECT_EQ(next->St.Lines[0].Amount, -MoneyFromCents(85000));
    // The dotted date is day first even though the file was opened with a month-first locale.
    EXPECT_EQ(next->St.Lines[0].Date, DayFromDate(2026, 3, 2));
}

// Each statement of a file is told apart by its account: a checking and a savings
// account in one OFX file, and a card.
TEST(StatementAccounts, EveryStatementOfAFileHasItsAccount)
{
    // The transfer K2 carries a BANKACCTTO with the savings account's number. That names the other
    // side of the payment and must not change the account of the statement it stands in.
    const std::string two =
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1>"
        "<STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>100100<ACCTTYPE>CHECKING"
        "</BANKACCTFROM><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260302<TRNAMT>-5.00<FITID>K1<NAME>FEE"
        "</STMTTRN><STMTTRN><TRNTYPE>XFER<DTPOSTED>20260303<TRNAMT>-50.00<FITID>K2<NAME>TO SAVINGS<BANKACCTTO>"
        "<BANKID>021000021<ACCTID>200200<ACCTTYPE>SAVINGS</BANKACCTTO></STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS>"
        "<STMTTRNRS><TRNUID>2<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>200200<ACCTTYPE>SAVINGS"
        "</BANKACCTFROM><BANKTRANLIST><STMTTRN><TRNTYPE>XFER<DTPOSTED>20260303<TRNAMT>50.00<FITID>S1<NAME>FROM CHECKING"
        "</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "two.ofx", two);
    auto opened = OpenStatementFile(dir / "two.ofx", ImportRules{}, DateOrder::Mdy);
    ASSERT_TRUE(opened) << ImportErrorText(opened.error());
    ASSERT_EQ(opened->St.Accounts.size(), 2u);
    // The Id joins bank and account number with a slash, the same form that keys StatementAccounts
    // in the rules.
    EXPECT_EQ(opened->St.Accounts[0].Id, "021000021/100100");
    // Shown gives the account type and only the last four digits, enough to choose by without
    // writing out the number: 100100 becomes "...0100".
    EXPECT_EQ(opened->St.Accounts[0].Shown(), "checking ...0100");
    EXPECT_EQ(opened->St.Accounts[1].Shown(), "savings ...0200");
    // Part is the index of the line's statement in Accounts. K1 and K2 belong to the first and S1
    // to the second, which gives 0, 0, 1.
    std::vector<int> parts;
    std::vector<std::string> ids;
    for (const auto& l : opened->St.Lines) {
        parts.push_back(l.Part);
        ids.push_back(l.FitId);
    }
    EXPECT_EQ(parts, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(ids, (std::vector<std::string>{"K1", "K2", "S1"}));

    testsupport::WriteBytes(dir / "card.ofx", kCard);
    auto card = OpenStatementFile(dir / "card.ofx", ImportRules{}, DateOrder::Mdy);
    ASSERT_TRUE(card);
    ASSERT_EQ(card->St.Accounts.size(), 1u);
    // The kind follows from the card statement's own tags, as a card account has no bank number
    // and no account type to read.
    EXPECT_EQ(card->St.Accounts[0].Kind, StatementKind::Card);
    EXPECT_EQ(card->St.Accounts[0].Shown(), "credit card ...4321");
}

// A CSV file's kind, what its chosen account is remembered by: the same for every month's
// export of one account at the bank, different for the bank's other accounts.
struct FileKindCase {
    // File is a name without a folder. Kind is the expected result, empty when nothing in the name
    // tells one account from another.
    const char* File;
    const char* Kind;
};
class CsvFileKinds : public ::testing::TestWithParam<FileKindCase> {};

TEST_P(CsvFileKinds, DropDigitsDatesAndTheExtension)
{
    EXPECT_EQ(CsvFileKind(GetParam().File), GetParam().Kind) << GetParam().File;
}

// Digits, month names and a quarter such as Q1 go, letters become small, and the separators left
// between words become one blank. "Umsaetze_Girokonto_01.03.2026-31.03.2026.csv" comes down to
// "umsaetze girokonto". Only the last extension is cut, so "card.statement.csv" keeps both words.
// A name made of nothing but a date gives an empty kind.
INSTANTIATE_TEST_SUITE_P(
    Names, CsvFileKinds,
    ::testing::Values(FileKindCase{"Checking_2026-03-31.csv", "checking"}, FileKindCase{"checking-202604.CSV", "checking"},
                      FileKindCase{"Savings Mar 2026.csv", "savings"}, FileKindCase{"savings_march_2026.csv", "savings"},
                      FileKindCase{"acct1234.csv", "acct"}, FileKindCase{"export (2).csv", "export"},
                      FileKindCase{"Umsaetze_Girokonto_01.03.2026-31.03.2026.csv", "umsaetze girokonto"},
                      FileKindCase{"Kontoauszug_M\xE4rz_2026.csv", "kontoauszug"},
                      FileKindCase{"transactions Q1 2026.txt", "transactions"}, FileKindCase{"20260331.csv", ""},
                      FileKindCase{"2026-03.csv", ""}, FileKindCase{"march.csv", ""}, FileKindCase{"card.statement.csv", "card statement"}));

// The kind and the layout travel with a CSV statement; two accounts' files of one layout
// differ in their kind, and a file of a kind that tells nothing apart has none.
TEST(StatementAccounts, ACsvStatementCarriesItsFileKindAndLayout)
{
    testsupport::TempDir dir;
    // Both files hold the same bytes, so only their names can tell the two accounts apart.
    const std::string csv = "Date,Description,Amount\n03/02/2026,FEE,-5.00\n";
    testsupport::WriteBytes(dir / "checking_2026-03.csv", csv);
    testsupport::WriteBytes(dir / "savings_2026-03.csv", csv);
    auto checking = OpenStatementFile(dir / "checking_2026-03.csv", ImportRules{}, DateOrder::Mdy);
    auto savings = OpenStatementFile(dir / "savings_2026-03.csv", ImportRules{}, DateOrder::Mdy);
    ASSERT_TRUE(checking && savings);
    ASSERT_EQ(checking->St.Accounts.size(), 1u);
    const auto& a = checking->St.Accounts[0];
    // These CSV columns hold no account number. The Id stays empty, and the file kind together
    // with the signature takes its place.
    EXPECT_TRUE(a.Id.empty());
    EXPECT_EQ(a.FileKind, "checking");
    // The signature is built from the header cells in small letters joined by bars, so it stays
    // the same from one export to the next.
    EXPECT_EQ(a.Signature, "header date|description|amount");
    EXPECT_EQ(a.Shown(), "CSV statement \"checking\"");
    EXPECT_EQ(savings->St.Accounts[0].FileKind, "savings");
    EXPECT_EQ(savings->St.Accounts[0].Signature, a.Signature);
}

// The date an OFX line was posted on is the calendar date the bank wrote, wherever the
// program runs: libofx would turn it into a moment and back through the local zone.
TEST(StatementDates, OfxDatesDoNotMoveWithTheTimeZone)
{
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "march.qfx", kQfx);
    const char* old = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer hold after setenv. The
    // pointer itself is used later only to tell whether TZ was set at all.
    const std::string saved = old ? old : "";
    for (const char* zone : {"Pacific/Auckland", "Pacific/Kiritimati", "Pacific/Honolulu", "UTC"}) {
        setenv("TZ", zone, 1);
        // The C library takes up a changed TZ when tzset is called, so the two calls belong
        // together.
        tzset();
        auto opened = OpenStatementFile(dir / "march.qfx", ImportRules{}, DateOrder::Mdy);
        ASSERT_TRUE(opened) << zone;
        // The first line was posted at 00:00 in a zone 13 hours ahead, which is 11:00 on 23 March
        // in UTC. The second, at 23:59:59 in a zone 10 hours behind, is already 25 March there.
        // Both have to stay on the 24th that the bank wrote.
        for (const auto& l : opened->St.Lines) EXPECT_EQ(l.Date, DayFromDate(2026, 3, 24)) << zone << " " << l.Description;
    }
    // An unset TZ and an empty one do not mean the same, so a variable that was not there before
    // is removed again.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

// Decimal says which mark starts the cents, and the other one only groups digits: "1.234,50" with
// a comma is 1234.50. A minus may stand before or after the number, or be written as brackets.
// Half a cent rounds up, so 0.015 gives 2 cents. Two decimal marks, a lone minus, a letter and a
// number too large for Money give no value, never a wrapped or partial one.
TEST(StatementAmounts, ParseAsBanksWriteThem)
{
    struct Row { const char* Text; char Decimal; std::optional<ledger::Money> Want; };
    const Row rows[] = {
        {"-1,234.50", '.', -MoneyFromCents(123450)}, {"1.234,50", ',', MoneyFromCents(123450)},
        {"12.00-", '.', -MoneyFromCents(1200)},      {"(3.10)", '.', -MoneyFromCents(310)},
        {"$ 5", '.', MoneyFromCents(500)},           {"+0.015", '.', MoneyFromCents(2)},
        {"1.2.3", '.', std::nullopt},                {"-", '.', std::nullopt},
        {"12a", '.', std::nullopt},                  {"99999999999999999999", '.', std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(ParseStatementAmount(r.Text, r.Decimal), r.Want) << r.Text;
}

}  // namespace
