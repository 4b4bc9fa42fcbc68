#include <gtest/gtest.h>

#include "ledger/ansitext.h"
#include "import/statementfile.h"
#include "ledger/day.h"
#include "support/templedger.h"

using namespace bankimport;
using ledger::DayFromDate;
using ledger::MoneyFromCents;

namespace {

struct Expected {
    ledger::Day Date;
    std::string CheckNo;
    std::string Description;  // Windows-1252
    ledger::Money Amount;
};

struct ReadCase {
    const char* Name;
    std::string Bytes;
    std::vector<Expected> Lines;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.Name; }

class StatementRead : public testing::TestWithParam<ReadCase> {};

TEST_P(StatementRead, GivesTheBankLines)
{
    const auto& c = GetParam();
    testsupport::TempDir dir;
    const auto file = dir / "statement.dat";
    testsupport::WriteBytes(file, c.Bytes);
    auto opened = OpenStatementFile(file, ImportRules{}, DateOrder::Mdy);
    ASSERT_TRUE(opened) << ledger::ErrorText(opened.error());
    ASSERT_EQ(opened->St.Lines.size(), c.Lines.size());
    for (std::size_t i = 0; i < c.Lines.size(); ++i) {
        const auto& got = opened->St.Lines[i];
        const auto& want = c.Lines[i];
        EXPECT_EQ(got.Date, want.Date) << "line " << i;
        EXPECT_EQ(got.CheckNo, want.CheckNo) << "line " << i;
        EXPECT_EQ(got.Description, want.Description) << "line " << i;
        EXPECT_EQ(got.Amount, want.Amount) << "line " << i;
    }
}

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

INSTANTIATE_TEST_SUITE_P(
    Formats, StatementRead,
    testing::Values(
        ReadCase{"comma_signed_header",
                 "Date,Description,Amount,Check\n12/02/2026,OFFICE DEPOT #12,-45.10,1044\n12/03/2026,DEPOSIT,1200.00,\n",
                 {{DayFromDate(2026, 12, 2), "1044", "OFFICE DEPOT #12", -MoneyFromCents(4510)},
                  {DayFromDate(2026, 12, 3), "", "DEPOSIT", MoneyFromCents(120000)}}},
        ReadCase{"semicolon_comma_decimal_day_first_debit_credit",
                 "Booking date;Payee;Debit;Credit\n24.12.2026;\"Miete; Dezember\";1.250,00;\n28.12.2026;Kunde;;99,5\n",
                 {{DayFromDate(2026, 12, 24), "", "Miete; Dezember", -MoneyFromCents(125000)},
                  {DayFromDate(2026, 12, 28), "", "Kunde", MoneyFromCents(9950)}}},
        ReadCase{"tab_iso_quotes_crlf",
                 "Date\tMemo\tAmount\r\n2026-12-05\t\"He said \"\"hi\"\"\"\t(12.00)\r\n",
                 {{DayFromDate(2026, 12, 5), "", "He said \"hi\"", -MoneyFromCents(1200)}}},
        ReadCase{"utf8_text_kept_as_windows_1252",
                 "\xEF\xBB\xBF" "Date,Payee,Amount\n12/07/26,Caf\xC3\xA9 \xC2\xA3,-3.50\n",
                 {{DayFromDate(2026, 12, 7), "", "Caf\xE9 \xA3", -MoneyFromCents(350)}}},
        ReadCase{"windows_1252_text",
                 "Date,Payee,Amount\n12/07/26,Caf\xE9,\"1,234.56\"\n",
                 {{DayFromDate(2026, 12, 7), "", "Caf\xE9", MoneyFromCents(123456)}}},
        ReadCase{"ofx_1_sgml", kOfx1,
                 {{DayFromDate(2026, 12, 2), "1044", "OFFICE DEPOT #12", -MoneyFromCents(4510)},
                  {DayFromDate(2026, 12, 3), "", "DEPOSIT", MoneyFromCents(120000)}}},
        ReadCase{"ofx_2_xml", kOfx2, {{DayFromDate(2026, 12, 4), "", "Caf\xE9 Lumi\xE8re", -MoneyFromCents(999)}}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadCase {
    const char* Name;
    std::string Bytes;
    std::string Message;
};
std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.Name; }

class StatementRefused : public testing::TestWithParam<BadCase> {};

TEST_P(StatementRefused, NamesTheLineAndTheFile)
{
    const auto& c = GetParam();
    testsupport::TempDir dir;
    const auto file = dir / "bank.csv";
    testsupport::WriteBytes(file, c.Bytes);
    auto opened = OpenStatementFile(file, ImportRules{}, DateOrder::Mdy);
    ASSERT_FALSE(opened);
    EXPECT_EQ(ledger::ErrorText(opened.error()), c.Message);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, StatementRefused,
    testing::Values(
        BadCase{"too_few_fields", "Date,Description,Amount\n12/02/2026,RENT,-10.00\n12/03/2026,SHORT\n",
                "13 - The line has 2 fields where 3 are needed in line 3 of bank.csv."},
        BadCase{"unreadable_date", "Date,Description,Amount\n12/02/2026,RENT,-10.00\n13/45/2026,X,1.00\n",
                "13 - The date \"13/45/2026\" cannot be read in line 3 of bank.csv."},
        BadCase{"unreadable_amount", "Date,Description,Amount\n12/02/2026,RENT,ten\n",
                "13 - The amount \"ten\" cannot be read in line 2 of bank.csv."},
        BadCase{"unclosed_quote", "Date,Description,Amount\n12/02/2026,\"RENT,-10.00\n",
                "13 - A quoted field is not closed in line 2 of bank.csv."},
        BadCase{"not_a_statement", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10),
                "13 - The file is not a bank statement in bank.csv."},
        BadCase{"truncated_ofx", kOfx1.substr(0, kOfx1.size() / 2),
                "13 - The statement is cut off before its end in bank.csv."},
        BadCase{"ofx_without_statement",
                "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0"
                "<SEVERITY>INFO</STATUS><DTSERVER>20261205<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1></OFX>\r\n",
                "13 - The file holds no bank statement in bank.csv."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StatementLayout, HeaderlessFileWaitsForTheUsersMappingAndReadsWithIt)
{
    testsupport::TempDir dir;
    const auto file = dir / "plain.csv";
    testsupport::WriteBytes(file, "02/12/2026,-45.10,RENT\n03/12/2026,20.00,INTEREST\n");
    auto opened = OpenStatementFile(file, ImportRules{}, DateOrder::Dmy);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->Layout);
    EXPECT_EQ(opened->Signature, "columns 3");

    CsvLayout l;
    l.HasHeader = false;
    l.DateCol = 0;
    l.AmountCol = 1;
    l.DescCol = 2;
    GuessFormats(l, opened->Table, DateOrder::Dmy);
    EXPECT_EQ(l.Order, DateOrder::Dmy);  // nothing over 12: the locale's order holds
    ASSERT_TRUE(ReadWithLayout(*opened, l, "plain.csv"));
    ASSERT_EQ(opened->St.Lines.size(), 2u);
    EXPECT_EQ(opened->St.Lines[0].Date, DayFromDate(2026, 12, 2));
    EXPECT_EQ(opened->St.Lines[1].Description, "INTEREST");

    // Remembered, the same layout opens the next file without asking.
    ImportRules rules;
    rules.Layouts[opened->Signature] = l;
    auto again = OpenStatementFile(file, rules, DateOrder::Mdy);
    ASSERT_TRUE(again && again->Layout);
    EXPECT_EQ(again->St.Lines[0].Date, DayFromDate(2026, 12, 2));
}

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
