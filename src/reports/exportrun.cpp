/*
 * Reads the command line of an export and produces the text to be written, for one chosen kind or
 * for a set of reports at once. Parsing checks what can be judged without a ledger; what depends
 * on the books, such as the current period or the chart, is checked when the text is made. Both
 * ways of exporting first find the record bounds of the periods, then read that range, and only
 * then build text from it. Nothing here writes a file: texts and failures go back to the caller.
 */
#include "reports/exportrun.h"

#include <charconv>

#include "ledger/text.h"
#include "reports/batchoptions.h"
#include "reports/journalexport.h"
#include "reports/rangefigures.h"

namespace reports {

namespace {


// A missing account names the record to look at; other errors are taken as a failure to read the
// transaction file.
std::string RangeErrorText(const RangeError& e)
{
    if (e.What == RangeError::MissingAccount)
        return "Add account number " + e.AcctNo + " to COA before exporting (record " + std::to_string(e.Record) + ").";
    return e.Error.Message() + " reading VOZE.TRN.";
}

}  // namespace

std::string ExportUsage()
{
    return "Usage: VOZE --export KIND [--periods FIRST[-LAST]] [--account ACCT] [--force] --to FILE [DATA_DIR]\n"
           "\n"
           "Writes the books of the ledger in DATA_DIR (default: the current directory) for\n"
           "other programs. The ledger is only read.\n"
           "\n"
           "  KIND             CSV: transactions, chart, trial, balance, income, ledger;\n"
           "                   journal: the whole year for ledger-cli and hledger\n"
           "  --periods F[-L]  the periods to cover (default: the current period)\n"
           "  --account ACCT   only this account (transactions, ledger)\n"
           "  --to FILE        the file to write (- = standard output); never a ledger file's\n"
           "                   name, nor a new file in a folder that holds a ledger\n"
           "  --force          export books the check calls damaged, as far as they can be\n"
           "                   read (with the warning), to rescue what is there\n"
           "\n"
           "Exit status: 0 done, 1 the books could not be exported (damaged books too, without\n"
           "--force; a failure to write), 2 a usage error or a refused --to FILE.\n";
}

std::expected<ExportOptions, std::string> ParseExportOptions(const std::vector<std::string>& args)
{
    ExportOptions o;
    bool sawKind = false, sawTo = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the parsing at once, so it works without --export and --to. A bad argument
        // before it is still reported first.
        if (a == "--help" || a == "-h") {
            o.Help = true;
            return o;
        }
        if (a == "--force") {
            o.Force = true;
            continue;
        }
        if (a == "--export" || a == "--periods" || a == "--account" || a == "--to") {
            if (i + 1 >= args.size()) return std::unexpected(a + " needs a value.");
            // Takes the next argument as the value whatever it looks like, which is how "--to -"
            // reaches standard output. An option given twice keeps its last value.
            const std::string& v = args[++i];
            if (a == "--export") {
                const auto kind = ExportKindNamed(v);
                if (!kind) return std::unexpected("Unknown export \"" + v + "\".");
                o.Kind = *kind;
                sawKind = true;
            } else if (a == "--periods") {
                const auto dash = v.find('-');
                // Without a dash, substr takes the whole value, so "3" sets both ends to 3; "3-5"
                // gives 3 and 5.
                auto f = OptionNumber(v.substr(0, dash), "The first period");
                if (!f) return std::unexpected(f.error());
                o.FirstPeriod = o.LastPeriod = *f;
                if (dash != std::string::npos) {
                    auto l = OptionNumber(v.substr(dash + 1), "The last period");
                    if (!l) return std::unexpected(l.error());
                    o.LastPeriod = *l;
                }
                // Ensures that a period given is at least 1, so 0 in the options can mean "not
                // given". The upper limit depends on the ledger and is checked in ExportText.
                if (o.FirstPeriod < 1 || o.LastPeriod < o.FirstPeriod)
                    return std::unexpected("--periods needs FIRST or FIRST-LAST with 1 <= FIRST <= LAST.");
            } else if (a == "--account") {
                // An empty value is refused, because an empty Account stands for all accounts.
                if (v.empty() || v.size() > 4) return std::unexpected("An account number has 1 to 4 characters.");
                o.Account = v;
            } else {
                o.To = v;
                // An empty file name counts as none and leads to the message that --to is missing.
                sawTo = !v.empty();
            }
            continue;
        }
        // A lone "-" is not an option and is taken as the data directory.
        if (a.size() > 1 && a.front() == '-') return std::unexpected("Unknown option " + a + ".");
        if (!o.DataDir.empty()) return std::unexpected("Only one data directory can be given.");
        o.DataDir = a;
    }
    // Checked after the loop, since the options may come in any order.
    if (!sawKind) return std::unexpected("--export KIND is missing.");
    if (!sawTo) return std::unexpected("--to FILE is missing.");
    // FirstPeriod is nonzero only when --periods was given.
    if (o.Kind == ExportKind::Journal && (o.FirstPeriod || !o.Account.empty()))
        return std::unexpected("The journal is always the whole year: no --periods or --account.");
    if (!o.Account.empty() && o.Kind != ExportKind::Transactions && o.Kind != ExportKind::Ledger)
        return std::unexpected("--account goes with the transactions and ledger exports only.");
    return o;
}

std::expected<std::string, ExportFailure> ExportText(const ledger::Ledger& l, const ExportOptions& o, int thisYear)
{
    // The journal ignores the period options and reads from record 1 to the last one.
    if (o.Kind == ExportKind::Journal) {
        auto year = ReadRange(l, 1, l.TrnCount());
        if (!year) return std::unexpected(ExportFailure{1, RangeErrorText(year.error())});
        return JournalExport(l, *year, FirstDayOfYear(*year, thisYear));
    }
    const int current = l.CurrentPeriod();
    // LastPeriod is used only together with FirstPeriod; without --periods both ends are the
    // current period.
    const int first = o.FirstPeriod ? o.FirstPeriod : current;
    const int last = o.FirstPeriod ? o.LastPeriod : current;
    // Status 2, as the request is at fault and not the books. Testing the last period is enough,
    // because parsing keeps the first from exceeding it.
    if (last > current)
        return std::unexpected(ExportFailure{2, "This ledger has periods 1 to " + std::to_string(current) +
                                                    "; --periods asks for " + std::to_string(last) + "."});
    if (!o.Account.empty()) {
        // The account is padded to the form the chart is searched by. Index 0 means not found and
        // must be tested before the chart is read at that index.
        const int idx = l.FindAccount(ledger::PadAcct(o.Account));
        if (idx == 0 || !l.Coa()[static_cast<std::size_t>(idx)].IsEntryAccount())
            return std::unexpected(ExportFailure{2, "--account " + o.Account + " is not an entry account of the chart."});
    }
    // Used only to turn periods into record numbers; the figures come from ReadRange.
    const RangeFigures bounds = EmptyRange(l, first, last);
    auto range = ReadRange(l, bounds.FirstRec, bounds.LastRec);
    if (!range) return std::unexpected(ExportFailure{1, RangeErrorText(range.error())});
    return CsvExport(l, o.Kind, *range, o.Account);
}

std::expected<std::vector<ExportFile>, std::string> ReportExports(const ledger::Ledger& l,
                                                                  const std::array<bool, kReportCount>& reports,
                                                                  int firstPeriod, int lastPeriod,
                                                                  const std::string& summaryAccount)
{
    // The range is read once and serves every file, so all the reports show the same figures. The
    // periods are used as given, without the check ExportText makes.
    const RangeFigures bounds = EmptyRange(l, firstPeriod, lastPeriod);
    auto range = ReadRange(l, bounds.FirstRec, bounds.LastRec);
    if (!range) return std::unexpected(RangeErrorText(range.error()));
    struct Each {
        ReportIndex Index;
        ExportKind Kind;
        const char* Name;
    };
    // The files come out in this order, whatever the order of the report numbers. The Account
    // Summary has no CSV kind of its own: it is the transaction table kept to one account.
    static constexpr Each kEach[] = {
        {kTransactionListing, ExportKind::Transactions, "Transaction Listing"},
        {kGeneralLedger, ExportKind::Ledger, "General Ledger"},
        {kIncomeStatement, ExportKind::Income, "Income Statement"},
        {kBalanceSheet, ExportKind::Balance, "Balance Sheet"},
        {kChartOfAccounts, ExportKind::Chart, "Chart of Accounts"},
        {kAccountSummary, ExportKind::Transactions, "Account Summary"},
    };
    std::vector<ExportFile> files;
    for (const auto& e : kEach) {
        if (!reports[static_cast<std::size_t>(e.Index)]) continue;
        std::string name = e.Name;
        std::string account;
        if (e.Index == kAccountSummary) {
            // At most the first four characters count, and trailing blanks go so that they do not
            // end up in the file name. CsvExport pads the number again.
            account = ledger::TrimRight(summaryAccount.substr(0, 4));
            name += " " + account;
        }
        // account is empty except for the Account Summary, so the other files cover all accounts.
        files.push_back({name + ".csv", CsvExport(l, e.Kind, *range, account)});
    }
    return files;
}

}  // namespace reports
