// VOZE --import as a script runs it: what it lists, what it writes, and that a refused or
// failed import leaves every file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <sstream>

#include "import/importcommand.h"
#include "import/importrules.h"
#include "ledger/changeunit.h"
#include "ledger/day.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

using namespace testsupport;
using ledger::DayFromDate;
using ledger::MoneyFromCents;

namespace {

// Reads the folder's direct entries into a map from file name to bytes. Two such maps compare
// equal when no file was added, removed or altered, so one comparison covers the books and the
// rules file together.
std::map<std::string, std::string> Files(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> out;
    // The folder's lock, which the import holds while it runs, is not part of the books.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename() != ledger::kFolderLockFile) out[e.path().filename().string()] = ReadBytes(e.path());
    return out;
}

// The three rows take three routes under the setup below: RENT matches a booked record, OFFICE
// DEPOT #55 matches the rule, and INTEREST matches neither, so it needs --account. The tests'
// counts and totals rest on this: the two new rows sum to -19.99 + 3.12 = -16.87.
const char* kStatement =
    "Date,Description,Amount,Check\n"
    "12/06/2026,RENT,-900.00,1040\n"
    "12/09/2026,OFFICE DEPOT #55,-19.99,\n"
    "12/10/2026,INTEREST,3.12,\n";

// November is period 1, December (current) period 2 with the rent booked; bank 1010.
class ImportCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto cfg = ledger::ConfigRecord::Defaults();
        cfg.SetBankAccount("1010");
        // The breaks {2, 4} give the last record number of each period: records 1 and 2 are the
        // November fee, 3 and 4 the December rent. That is why the listing calls the rent a
        // duplicate of record 3, and why imported pairs begin at record 5.
        WriteLedgerFiles(dir_.Path(),
                         {Account("1010", "Checking"), Account("6040", "Office supplies", 6), Account("6999", "Suspense", 6)},
                         {Transaction("FEE", "", DayFromDate(2026, 11, 30), "1010", -MoneyFromCents(500)),
                          Transaction("FEE", "", DayFromDate(2026, 11, 30), "6999", MoneyFromCents(500)),
                          Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "1010", -MoneyFromCents(90000)),
                          Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "6999", MoneyFromCents(90000))},
                         {2, 4}, 2, cfg);
        WriteBytes(dir_ / bankimport::kRulesFile, "rule \"OFFICE DEPOT*\" -> 6040 \"Office Depot\"\n");
        statement_ = (stmtDir_ / "december.csv").string();
        WriteBytes(statement_, kStatement);
        // Taken last, once the books and the rules file are in place; any file written to dir_
        // after this shows as a difference.
        before_ = Files(dir_.Path());
    }
    // The hooks are set through a free function and not on the fixture, so they are cleared here
    // too, in case a test ends before clearing them itself.
    void TearDown() override { ledger::ClearChangeHooks(); }
    // Puts the program name in front, as in a real argument list, and empties both streams first,
    // so out_ and err_ hold the text of the latest run alone. The tests read the result as 0 for
    // done, 1 for refused or failed, and 2 for a wrong command line.
    int Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), "VOZE");
        out_.str({});
        err_.str({});
        return bankimport::RunImportCommand(args, out_, err_);
    }
    // The books and the statements live in separate folders, so a statement written by a test does
    // not appear in the snapshots of dir_.
    TempDir dir_, stmtDir_;
    std::string statement_;
    std::map<std::string, std::string> before_;
    std::ostringstream out_, err_;
};

TEST_F(ImportCommandTest, DryRunListsEveryLineAndWritesNothing)
{
    EXPECT_EQ(Run({"--import", statement_, "--account", "6999", "--dry-run", dir_.Path().string()}), 0) << err_.str();
    // The whole text is compared, column widths included. The duplicate rent is listed but stays
    // out of the sum: two lines make four records, because each line is booked as a pair, and the
    // total is -16.87.
    EXPECT_EQ(out_.str(),
              "= 12/06/26 1040  RENT                         -900.00 6999  duplicate of record 3 (12/06/26 RENT)\n"
              "+ 12/09/26       Office Depot                  -19.99 6040  rule OFFICE DEPOT*\n"
              "+ 12/10/26       INTEREST                        3.12 6999  --account 6999\n"
              "2 lines to add (4 records) into period 2, total -16.87; 1 already in the books; dates read as "
              "month/day/year.\n");
    EXPECT_EQ(Files(dir_.Path()), before_);
}

TEST_F(ImportCommandTest, LinesWithoutAnAccountStopTheImport)
{
    EXPECT_EQ(Run({"--import", statement_, dir_.Path().string()}), 1);
    EXPECT_NE(out_.str().find("? 12/10/26       INTEREST"), std::string::npos) << out_.str();
    // The count is one because the rent is already booked and the rule supplies 6040 for OFFICE
    // DEPOT; INTEREST alone is left without an account. That single line holds back the others as
    // well.
    EXPECT_EQ(err_.str(), "1 line has no account: give --account ACCT or add rules. Nothing was written.\n");
    EXPECT_EQ(out_.str().find("to add"), std::string::npos) << out_.str();
    EXPECT_EQ(Files(dir_.Path()), before_);

    // A dry run says it would stop, rather than what it would add.
    EXPECT_EQ(Run({"--import", statement_, "--dry-run", dir_.Path().string()}), 1);
    // The newline at the front of the searched text makes sure the notice starts a line of its
    // own. The status stays 1 in a dry run, so a script can test for this stop beforehand.
    EXPECT_NE(out_.str().find("\nwould stop: 1 line has no account\n"), std::string::npos) << out_.str();
    EXPECT_EQ(Files(dir_.Path()), before_);
}

TEST_F(ImportCommandTest, ImportWritesThePairsAtTheEndOfThePeriodAndASecondRunAddsNothing)
{
    ASSERT_EQ(Run({"--import", statement_, "--account", "6999", dir_.Path().string()}), 0) << err_.str();
    EXPECT_NE(out_.str().find("Imported 2 lines into period 2.\n"), std::string::npos);
    // The statement's account and the lines imported are remembered beside the rules.
    const std::string rules = ReadBytes(dir_ / bankimport::kRulesFile);
    EXPECT_EQ(rules.find("statement "), std::string::npos) << rules;  // a CSV file names no account
    EXPECT_NE(rules.find("seen 1010 2026-12-10 3.12 \"\" \"INTEREST\"\n"), std::string::npos) << rules;
    const auto trn = ReadTransactions(dir_ / "VOZE.TRN");
    // Four records from the setup plus a pair for each of the two new lines.
    ASSERT_EQ(trn.size(), 8u);
    // In each pair the bank side comes first with the statement's sign, and the other account
    // follows with the sign reversed. The interest of 3.12 is thus +3.12 on 1010 and -3.12 on
    // 6999, and each pair sums to zero.
    const std::vector<std::pair<std::string, ledger::Money>> want = {
        {"1010", -MoneyFromCents(1999)}, {"6040", MoneyFromCents(1999)}, {"1010", MoneyFromCents(312)}, {"6999", -MoneyFromCents(312)}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(trn[4 + i].AcctNo(), want[i].first) << i;
        EXPECT_EQ(trn[4 + i].Amount(), want[i].second) << i;
        EXPECT_EQ(trn[4 + i].TrnDate(), i < 2 ? DayFromDate(2026, 12, 9) : DayFromDate(2026, 12, 10)) << i;
    }
    // The rule's own text replaces the bank's "OFFICE DEPOT #55" in the booked record.
    EXPECT_EQ(trn[5].Description(), "Office Depot");
    // The ledger is loaded from the files, so the breaks checked are those on disk. The four new
    // records extend period 2 from record 4 to record 8, while period 1 still ends at record 2.
    ledger::Ledger l;
    Load(l, dir_.Path());
    EXPECT_EQ(l.Cfg().PeriodBreak(1), 2);
    EXPECT_EQ(l.Cfg().PeriodBreak(2), 8);
    (void)testsupport::LedgerState::TrnFile(l).Close();

    // A fresh snapshot is needed, since before_ no longer describes the books. The second run
    // finds the rent and both imported lines, three in all, and must leave the rules file
    // unchanged too, without a second set of remembered lines.
    const auto after = Files(dir_.Path());
    EXPECT_EQ(Run({"--import", statement_, "--account", "6999", dir_.Path().string()}), 0);
    EXPECT_NE(out_.str().find("0 lines to add (0 records) into period 2, total 0.00; 3 already in the books;"),
              std::string::npos) << out_.str();
    EXPECT_EQ(Files(dir_.Path()), after);
}

TEST_F(ImportCommandTest, AFailingWriteAnywhereLeavesEveryFileAsItWas)
{
    // Each round makes a later call fail, until the import gets through. The books are set up
    // once, so every round relies on the one before having left them unchanged. An import that
    // makes 12 or more hooked calls would exhaust the loop and reach FAIL; raise the bound if the
    // import gains that many.
    for (int call = 1; call <= 12; ++call) {
        ledger::ChangeHooks hooks;
        hooks.FailCall = call;
        hooks.FailErrno = ENOSPC;
        ledger::SetChangeHooks(hooks);
        const int status = Run({"--import", statement_, "--account", "6999", dir_.Path().string()});
        // Cleared straight after the run, before any check can return from the test, so the
        // failure applies to the import alone.
        ledger::ClearChangeHooks();
        if (status == 0) {
            // Past the unit's last write-type call: the import went through whole.
            EXPECT_GT(call, 1);
            EXPECT_EQ(ReadTransactions(dir_ / "VOZE.TRN").size(), 8u);
            return;
        }
        EXPECT_EQ(status, 1) << call;
        EXPECT_NE(err_.str().find("61 - Disk full"), std::string::npos) << call << ": " << err_.str();
        EXPECT_EQ(Files(dir_.Path()), before_) << "failing call " << call;
    }
    FAIL() << "the import never got through";
}

TEST_F(ImportCommandTest, UsageErrorsAndUnreadableStatements)
{
    struct Row { std::vector<std::string> Args; int Status; };
    const std::string d = dir_.Path().string();
    // Status 2 stands for a command line that cannot be accepted, including an account that does
    // not fit the chart. Status 1 stands for a well-formed command whose statement or books cannot
    // be found.
    const Row rows[] = {
        {{"--import"}, 2},
        {{"--import", statement_, "--account"}, 2},
        {{"--import", statement_, "--account", "60401", d}, 2},
        // an account that is not an entry account of the chart is a usage error
        {{"--import", statement_, "--account", "5555", d}, 2},
        {{"--import", statement_, "--bank-account", "5555", d}, 2},
        {{"--import", statement_, "--statement"}, 2},
        {{"--import", statement_, "--bogus", d}, 2},
        {{"--import", statement_, d, d}, 2},
        {{"--import", (stmtDir_ / "missing.csv").string(), "--account", "6999", d}, 1},
        {{"--import", statement_, "--account", "6999", (stmtDir_ / "nobooks").string()}, 1},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Run(r.Args), r.Status) << r.Args.size();
        EXPECT_FALSE(err_.str().empty());
    }
    // With no header row, nothing names the columns, so the file is refused instead of having its
    // layout guessed.
    WriteBytes(dir_ / "odd.csv", "02/12/2026;-45.10;RENT\n");
    EXPECT_EQ(Run({"--import", (dir_ / "odd.csv").string(), "--account", "6999", d}), 1);
    EXPECT_NE(err_.str().find("The columns of odd.csv are not known"), std::string::npos) << err_.str();
    // This file was put in the books' own folder, so it has to go before the snapshots are
    // compared.
    std::filesystem::remove(dir_ / "odd.csv");
    EXPECT_EQ(Files(dir_.Path()), before_);
    // Naming a folder without books must not create any there.
    EXPECT_FALSE(std::filesystem::exists(stmtDir_ / "nobooks" / "VOZE.CFG"));
}

// Two statements in one file (checking and savings) and a card: each needs its account,
// and the command line says which statements there are.
TEST_F(ImportCommandTest, StatementsWithoutAnAccountStopTheRunNamingEach)
{
    const std::string ofx =
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1>"
        "<STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>100100<ACCTTYPE>CHECKING"
        "</BANKACCTFROM><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261210<TRNAMT>-5.00<FITID>K1<NAME>FEE"
        "</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS>"
        "<STMTTRNRS><TRNUID>2<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>200200<ACCTTYPE>SAVINGS"
        "</BANKACCTFROM><BANKTRANLIST><STMTTRN><TRNTYPE>INT<DTPOSTED>20261211<TRNAMT>1.25<FITID>S1<NAME>INTEREST"
        "</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
    const std::string file = (stmtDir_ / "both.ofx").string();
    WriteBytes(file, ofx);
    const std::string d = dir_.Path().string();
    // --account gives the other side of the entries and does not say which books account a
    // statement belongs to, so both statements still count as unmapped.
    EXPECT_EQ(Run({"--import", file, "--account", "6999", d}), 1);
    EXPECT_EQ(err_.str(),
              "The file holds 2 statements; each needs its account in the books:\n"
              "  checking ...0100 (021000021/100100): no account\n"
              "  savings ...0200 (021000021/200200): no account\n"
              "Import one with --statement ID --bank-account ACCT (a liability account for a card), or map them once "
              "with File > Import Bank Statement.\nNothing was written.\n");
    EXPECT_EQ(Run({"--import", file, "--account", "6999", "--bank-account", "1010", d}), 1);
    EXPECT_NE(err_.str().find("--bank-account maps one statement"), std::string::npos) << err_.str();
    EXPECT_EQ(Run({"--import", file, "--account", "6999", "--statement", "300300", d}), 1);
    EXPECT_NE(err_.str().find("The file holds no statement 300300; it holds:"), std::string::npos) << err_.str();
    // Checked before the successful run below, which changes the books and remembers the mapping.
    EXPECT_EQ(Files(dir_.Path()), before_);

    // One statement, mapped for this run: only its line is booked, to that account.
    ASSERT_EQ(Run({"--import", file, "--account", "6999", "--statement", "100100", "--bank-account", "1010", d}), 0)
        << err_.str();
    EXPECT_NE(out_.str().find("1 line to add (2 records)"), std::string::npos) << out_.str();
    const auto trn = ReadTransactions(dir_ / "VOZE.TRN");
    // Four records from the setup and one pair for the checking fee; the savings interest is not
    // booked.
    ASSERT_EQ(trn.size(), 6u);
    EXPECT_EQ(trn[4].AcctNo(), "1010");
    EXPECT_EQ(trn[4].Amount(), -MoneyFromCents(500));
    // Remembered: the checking statement needs no --bank-account the next time, and its
    // line is known by its FITID.
    EXPECT_EQ(Run({"--import", file, "--account", "6999", "--statement", "100100", "--dry-run", d}), 0) << err_.str();
    EXPECT_NE(out_.str().find("imported before (FITID K1)"), std::string::npos) << out_.str();
}

TEST_F(ImportCommandTest, ACardStatementIsNeverTakenForTheBankAccount)
{
    const std::string ofx =
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1"
        "<CCSTMTRS><CURDEF>USD<CCACCTFROM><ACCTID>4111111111114321</CCACCTFROM><BANKTRANLIST>"
        "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261210<TRNAMT>-54.20<FITID>C1<NAME>HARDWARE</STMTTRN>"
        "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\r\n";
    const std::string file = (stmtDir_ / "card.ofx").string();
    WriteBytes(file, ofx);
    // The configured bank account 1010 is not used as a fallback here, as it is for a CSV file: a
    // card must be given its account.
    EXPECT_EQ(Run({"--import", file, "--account", "6999", dir_.Path().string()}), 1);
    EXPECT_NE(err_.str().find("  credit card ...4321 (4111111111114321): no account\n"), std::string::npos) << err_.str();
    // The bank account is not a liability account: refused, nothing written.
    EXPECT_EQ(Run({"--import", file, "--account", "6999", "--bank-account", "1010", dir_.Path().string()}), 1);
    EXPECT_NE(err_.str().find("Account 1010 of the credit card ...4321 statement is not a liability account."),
              std::string::npos) << err_.str();
    EXPECT_EQ(Files(dir_.Path()), before_);
}

// A statement that is not a regular file is refused before it is opened: no hang, exit 1,
// nothing written.
// An account chosen in the window for a kind of CSV file holds for the command line too;
// a file of another kind of the same layout goes to the configured bank account.
TEST_F(ImportCommandTest, ACsvFileOfAKindChosenBeforeGoesToItsAccount)
{
    auto cfg = ledger::ConfigRecord::Defaults();
    cfg.SetBankAccount("1010");
    // Replaces the books from SetUp with a single period of two records and adds 1020, so before_
    // does not apply in this test.
    WriteLedgerFiles(dir_.Path(),
                     {Account("1010", "Checking"), Account("1020", "Savings"), Account("6040", "Office supplies", 6),
                      Account("6999", "Suspense", 6)},
                     {Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "1010", -MoneyFromCents(90000)),
                      Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "6999", MoneyFromCents(90000))},
                     {2}, 1, cfg);
    // The remembered kind pairs a name with a header layout. Savings_2026-12.csv falls under
    // "savings" despite its capital and its date, and this rules text has no OFFICE DEPOT rule.
    WriteBytes(dir_ / bankimport::kRulesFile,
               "statement csv \"savings\" \"header date|description|amount|check\" = 1020\n");
    const auto savings = (stmtDir_ / "Savings_2026-12.csv").string();
    WriteBytes(savings, kStatement);
    ASSERT_EQ(Run({"--import", savings, "--account", "6999", dir_.Path().string()}), 0) << err_.str();
    auto trn = ReadTransactions(dir_ / "VOZE.TRN");
    ASSERT_EQ(trn.size(), 8u);  // the rent is no duplicate in the savings account
    // Two old records and three pairs make eight; zero-based indexes 2, 4 and 6 are the bank sides
    // of those pairs.
    for (std::size_t i : {2, 4, 6}) EXPECT_EQ(trn[i].AcctNo(), "1020") << i;

    const auto checking = (stmtDir_ / "checking_2026-12.csv").string();
    WriteBytes(checking, "Date,Description,Amount,Check\n12/11/2026,FEE,-2.00,\n");
    ASSERT_EQ(Run({"--import", checking, "--account", "6999", dir_.Path().string()}), 0) << err_.str();
    trn = ReadTransactions(dir_ / "VOZE.TRN");
    ASSERT_EQ(trn.size(), 10u);
    // The header is the same but the file name differs, so the remembered kind does not apply and
    // the fee goes to 1010, at the first index after the eight records.
    EXPECT_EQ(trn[8].AcctNo(), "1010");
}

TEST_F(ImportCommandTest, APipeIsRefusedAtOnce)
{
    const auto pipe = stmtDir_ / "bank.csv";
    std::filesystem::remove(pipe);
    // Opening a pipe for reading blocks until something opens it for writing, and nothing here
    // does. The type has to be checked before the open, or this test would hang.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(Run({"--import", pipe.string(), "--account", "6999", dir_.Path().string()}), 1);
    EXPECT_EQ(err_.str(), "The statement is a pipe, not a file in bank.csv.\n");
    // A rules file named on the command line is outside input too.
    EXPECT_EQ(Run({"--import", statement_, "--rules", pipe.string(), "--account", "6999", dir_.Path().string()}), 1);
    EXPECT_EQ(err_.str(), "The rules file is a pipe, not a file in bank.csv.\n");
    EXPECT_EQ(Files(dir_.Path()), before_);
}

// A line that cannot be read is listed and told, and the others are imported.
TEST_F(ImportCommandTest, AnUnreadableLineIsToldAndLeftOut)
{
    // Besides two good rows there is an amount in words and a closing balance without a date. The
    // first is reported as unreadable, the second is counted as a line after the data.
    WriteBytes(statement_, "Date,Description,Amount\n12/09/2026,OFFICE DEPOT #55,-19.99\n12/10/2026,FEE,ten\n"
                           "12/11/2026,INTEREST,3.12\nClosing balance,,1000.00\n");
    ASSERT_EQ(Run({"--import", statement_, "--account", "6999", dir_.Path().string()}), 0) << err_.str();
    EXPECT_EQ(err_.str(), "Line 3 of december.csv cannot be read (the amount \"ten\" cannot be read): not imported.\n");
    EXPECT_NE(out_.str().find("! 12/10/26       FEE"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("2 lines to add (4 records) into period 2, total -16.87; 0 already in the books, 1 "
                              "unreadable, 1 line after the data left out;"),
              std::string::npos)
        << out_.str();
    EXPECT_EQ(ReadTransactions(dir_ / "VOZE.TRN").size(), 8u);
}

}  // namespace
