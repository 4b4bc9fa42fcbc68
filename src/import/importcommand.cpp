/*
 * Runs a bank statement import from the command line, without a window. Parse turns the arguments
 * into Options; RunImportCommand then locks and loads the ledger, reads the rules and the
 * statement, settles the account of each statement with MapForRun, and has PlanImport work out the
 * entries. The plan is listed line by line before anything is written, and a dry run or a plan
 * with a problem ends there. The listing goes to out and the reasons for stopping go to err.
 */
#include "importcommand.h"

#include <filesystem>
#include <optional>

#include "importsession.h"
#include "ledger/folderlock.h"
#include "ledger/format.h"
#include "ledger/persistence.h"
#include "ledger/regional.h"
#include "ledger/text.h"
#include "statementfile.h"

namespace bankimport {
namespace {

// An empty Rules, Account, Statement or BankAccount means that the option was not given. Dir
// defaults to the current directory.
struct Options {
    std::string File;
    std::string Rules;
    std::string Account;
    std::string Statement;
    std::string BankAccount;
    bool DryRun = false;
    std::string Dir = ".";
};

// Gives nothing for a usage error: an unknown option, a missing value, a second --import, a second
// folder, or no --import at all. Reading starts at 1 because args[0] is the program.
std::optional<Options> Parse(const std::vector<std::string>& args)
{
    Options o;
    bool haveFile = false, haveDir = false, optionsEnd = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves the loop past it, whatever that
        // argument looks like. It fails when the option is the last argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        // After "--" the remaining arguments are taken as folders, so a data folder whose name
        // begins with a dash can still be given.
        if (!optionsEnd && a == "--") { optionsEnd = true; continue; }
        if (!optionsEnd && a == "--import") {
            if (haveFile || !value(o.File)) return std::nullopt;
            haveFile = true;
        } else if (!optionsEnd && a == "--rules") {
            if (!value(o.Rules)) return std::nullopt;
        } else if (!optionsEnd && a == "--account") {
            // An empty value is refused because later code reads an empty account as "not given".
            if (!value(o.Account) || o.Account.empty() || o.Account.size() > 4) return std::nullopt;
        } else if (!optionsEnd && a == "--statement") {
            if (!value(o.Statement) || o.Statement.empty()) return std::nullopt;
        } else if (!optionsEnd && a == "--bank-account") {
            if (!value(o.BankAccount) || o.BankAccount.empty() || o.BankAccount.size() > 4) return std::nullopt;
        } else if (!optionsEnd && a == "--dry-run") {
            o.DryRun = true;
        } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
            // A lone "-" does not get here, since the test asks for more than one character; it is
            // taken as the folder.
            return std::nullopt;
        } else {
            if (haveDir) return std::nullopt;
            o.Dir = a;
            haveDir = true;
        }
    }
    if (!haveFile) return std::nullopt;
    return o;
}

std::string Pad(std::string s, std::size_t n, bool right = false)
{
    // Longer text is returned whole, so a long field pushes its line to the right instead of
    // losing characters.
    if (s.size() >= n) return s;
    return right ? std::string(n - s.size(), ' ') + s : s + std::string(n - s.size(), ' ');
}

// "1 line", "2 lines".
std::string Lines(int n, const char* one = "line", const char* many = "lines")
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool IsEntryAccount(const ledger::Ledger& l, const std::string& acct)
{
    // FindAccount gives 0 for an account that is not in the chart, so 0 must be ruled out before
    // the index is used.
    const int i = l.FindAccount(ledger::PadAcct(acct));
    return i != 0 && l.Coa()[static_cast<std::size_t>(i)].IsEntryAccount();
}

// "checking ...0100 (021000021/100100)"
std::string Named(const StatementAccount& a) { return a.Id.empty() ? a.Shown() : a.Shown() + " (" + a.Id + ")"; }

// A statement named by --statement: its whole id, or its account id, or its last digits.
bool Names(const StatementAccount& a, const std::string& id)
{
    // For the id 021000021/100100 the whole id matches, so does 100100 after the slash, and so
    // does the ending 0100. An ending needs at least four characters; 100 would match too many
    // accounts.
    if (a.Id == id) return true;
    const auto slash = a.Id.rfind('/');
    if (slash != std::string::npos && a.Id.substr(slash + 1) == id) return true;
    return id.size() >= 4 && a.Id.size() >= id.size() && a.Id.compare(a.Id.size() - id.size(), id.size(), id) == 0;
}

// The statements' accounts for this run, or the message that stops it (exit 1).
std::optional<std::string> MapForRun(const Statement& st, const Options& o, StatementMapping& map)
{
    // Narrows the map to the statement named by --statement. The others lose their account and
    // their unknown mark, so they are neither imported nor asked about.
    if (!o.Statement.empty()) {
        bool found = false;
        for (std::size_t i = 0; i < st.Accounts.size(); ++i) {
            // The first match is kept. A second statement that fits the same digits is cleared
            // like the rest.
            if (Names(st.Accounts[i], o.Statement) && !found) {
                found = true;
                continue;
            }
            map.Accounts[i].clear();
            map.Unknown[i] = false;
        }
        if (!found) {
            std::string text = "The file holds no statement " + o.Statement + "; it holds:";
            for (const auto& a : st.Accounts) text += "\n  " + Named(a);
            return text;
        }
    }
    if (!o.BankAccount.empty()) {
        // Collects the statements still taking part. Without --statement that is each one in the
        // file; with it, the cleared ones drop out here because they have neither an account nor
        // an unknown mark.
        std::vector<std::size_t> left;
        for (std::size_t i = 0; i < st.Accounts.size(); ++i)
            if (o.Statement.empty() || !map.Accounts[i].empty() || map.Unknown[i]) left.push_back(i);
        // One account can serve one statement. A file of two statements with --bank-account but no
        // --statement stops here and lists both.
        if (left.size() != 1) {
            std::string text = "--bank-account maps one statement; choose it with --statement ID:";
            for (const auto& a : st.Accounts) text += "\n  " + Named(a);
            return text;
        }
        map.Accounts[left[0]] = o.BankAccount;
        map.Why[left[0]] = "--bank-account";
        // Clearing the mark matters: NeedsAsking() is consulted next, and this statement now has
        // its account.
        map.Unknown[left[0]] = false;
    }
    if (!map.NeedsAsking()) return std::nullopt;
    std::string text = st.Accounts.size() == 1 ? "The statement has no account in the books:"
                                               : "The file holds " + std::to_string(st.Accounts.size()) +
                                                     " statements; each needs its account in the books:";
    for (std::size_t i = 0; i < st.Accounts.size(); ++i)
        text += "\n  " + Named(st.Accounts[i]) + (map.Unknown[i] ? ": no account" : " = " + map.Accounts[i]);
    text += "\nImport one with --statement ID --bank-account ACCT (a liability account for a card), or map them once "
            "with File > Import Bank Statement.";
    return text;
}

}  // namespace

bool IsImportCommand(const std::vector<std::string>& args)
{
    // The search ends at "--", as option reading does in Parse, so a folder named --import after
    // it does not start an import.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--") return false;
        if (args[i] == "--import") return true;
    }
    return false;
}

std::string ImportUsageText()
{
    return "Usage: VOZE --import FILE [--rules FILE] [--account ACCT] [--statement ID] [--bank-account ACCT] "
           "[--dry-run] [DATA_DIR]\n";
}

int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const auto opt = Parse(args);
    if (!opt) {
        err << ImportUsageText();
        return 2;
    }
    ledger::Ledger l;
    l.Dir = opt->Dir;
    // Only an existing ledger takes an import; loading a folder without one would create it.
    for (const char* name : {ledger::kCfgFile, ledger::kCoaFile, ledger::kTrnFile})
        if (!std::filesystem::exists(l.File(name))) {
            err << opt->Dir << " holds no ledger (" << name << " is missing).\n";
            return 1;
        }
    // One writer per folder: a real import holds the books as the window program does, and
    // is refused while another program holds them; a dry run reads between the commits of
    // whoever holds them.
    auto lock = ledger::FolderLock::Take(l.Dir, opt->DryRun ? ledger::FolderLock::Mode::Read : ledger::FolderLock::Mode::Write);
    if (!lock) {
        err << lock.error().Text << (opt->DryRun ? "" : " Nothing was written.") << "\n";
        return 1;
    }
    // A dry run only reads, like the print run; a real import loads as the program does.
    auto loaded = ledger::ReadData(l, nullptr, opt->DryRun ? ledger::LoadMode::ReadOnly : ledger::LoadMode::Recover);
    if (!loaded) {
        err << ledger::ReadDataErrorText(loaded.error()) << "\n";
        return 1;
    }
    for (const auto& n : loaded->Notices) err << n << "\n";

    // The accounts named on the command line must be entry accounts of the chart.
    for (const std::string* acct : {&opt->Account, &opt->BankAccount})
        if (!acct->empty() && !IsEntryAccount(l, *acct)) {
            // This check has to wait until the chart is loaded, yet it still counts as a usage
            // error and returns 2.
            err << "Account " << *acct << " is not an entry account of the chart.\n" << ImportUsageText();
            return 2;
        }

    // Without --rules the rules come from the ledger's own folder. The same path is handed to
    // ImportAndRemember at the end, so what is remembered goes back to the file it was read from.
    const std::filesystem::path rulesFile = opt->Rules.empty() ? l.File(kRulesFile) : std::filesystem::path(opt->Rules);
    auto rules = LoadRules(rulesFile);
    if (!rules) {
        err << ImportErrorText(rules.error()) << "\n";
        return 1;
    }
    const auto order = DateOrderOfPattern(ledger::regional().DatePattern);
    auto opened = OpenStatementFile(opt->File, *rules, order);
    if (!opened) {
        err << ImportErrorText(opened.error()) << "\n";
        return 1;
    }
    const std::string name = std::filesystem::path(opt->File).filename().string();
    // The column dialog cannot be shown here, so a CSV file of an unknown layout ends the run.
    if (opened->IsCsv && !opened->Layout) {
        err << "The columns of " << name
            << " are not known: import it once with File > Import Bank Statement to say which column is what.\n";
        return 1;
    }
    // The map is adjusted for --statement and --bank-account before PlanImport sees it, since the
    // plan is built on these accounts.
    auto map = MapStatements(opened->St, *rules, l.Cfg().BankAccount());
    if (const auto stop = MapForRun(opened->St, *opt, map)) {
        err << *stop << "\nNothing was written.\n";
        return 1;
    }
    auto plan = PlanImport(l, opened->St, *rules, opt->Account, "--account " + opt->Account, &map);
    if (!plan) {
        err << ImportErrorText(plan.error()) << "\n";
        return 1;
    }

    int duplicates = 0, possible = 0, unmatched = 0, unreadable = 0;
    // An entry gets one mark, and the order of the tests decides which: unreadable first, then
    // duplicate, then possible duplicate, then missing account. A duplicate without an account is
    // therefore not counted as unmatched and does not stop the run by that count.
    for (const auto& e : plan->Entries) {
        char mark = e.Included ? '+' : '-';
        std::string why = e.Why;
        if (!e.Readable()) {
            mark = '!';
            ++unreadable;
            err << "Line " << e.Line.LineNo << " of " << name << " cannot be read (" << e.Line.Unreadable
                << "): not imported.\n";
        } else if (e.Matched == Match::Duplicate) {
            mark = '=';
            // For a duplicate the matching record replaces the reason; for a possible one it is
            // added to the reason, as the choice of account still matters there.
            why = e.MatchText();
            ++duplicates;
        } else if (e.Matched == Match::Possible) {
            mark = '~';
            why += ", " + e.MatchText();
            ++possible;
        } else if (e.Account.empty()) {
            mark = '?';
            ++unmatched;
        }
        if (e.OutsidePeriod) why += ", outside the period";
        out << mark << ' ' << ledger::DateText(e.Line.Date) << ' ' << Pad(e.Line.CheckNo, 5) << ' '
            << Pad(e.Description, 21) << ' ' << Pad(ledger::TrimLeft(ledger::FormatAmount(e.Line.Amount)), 14, true) << ' '
            << Pad(e.Account, 4) << "  " << why << "\n";
    }
    std::string notes;
    if (possible) notes += ", " + std::to_string(possible) + (possible == 1 ? " possible duplicate" : " possible duplicates");
    if (unreadable) notes += ", " + std::to_string(unreadable) + " unreadable";
    if (opened->St.LeftOut) notes += ", " + Lines(opened->St.LeftOut) + " after the data left out";
    if (!opened->St.DatesReadAs.empty()) notes += "; dates read as " + opened->St.DatesReadAs;
    // The plan is asked for a problem only when no line is unmatched, so that missing accounts get
    // their own message naming --account and rules.
    const auto problem = unmatched > 0 ? std::nullopt : plan->Problem(l);
    if (unmatched > 0 || problem) {
        // A dry run puts the reason into its listing as well, and still returns 1, so a script
        // learns that the real import would stop.
        if (opt->DryRun)
            out << "would stop: "
                << (unmatched > 0 ? Lines(unmatched) + (unmatched == 1 ? " has no account" : " have no account") : *problem)
                << "\n";
        if (unmatched > 0)
            err << Lines(unmatched) << (unmatched == 1 ? " has" : " have")
                << " no account: give --account ACCT or add rules. Nothing was written.\n";
        else
            err << *problem << " Nothing was written.\n";
        return 1;
    }
    // A statement line becomes two records in the books, so 3 lines are reported as 6 records.
    const int n = plan->IncludedCount();
    out << Lines(n) << " to add (" << Lines(2 * n, "record", "records") << ") into period " << plan->Period << ", total "
        << ledger::TrimLeft(ledger::FormatAmount(plan->IncludedTotal())) << "; " << duplicates << " already in the books"
        << notes << ".\n";
    // Importing the same file again usually ends here: its lines are duplicates, nothing is left
    // to add, and that counts as success.
    if (opt->DryRun || n == 0) return 0;
    auto done = ImportAndRemember(l, *plan, *rules, rulesFile);
    if (!done) {
        err << ImportErrorText(done.error()) << " Nothing was written.\n";
        return 1;
    }
    // By now the lines are in the books. A rules file that could not be saved is reported but
    // leaves the exit status at 0, because a failure status would invite a second import.
    if (done->RulesNotSaved)
        err << ImportErrorText(*done->RulesNotSaved) << " The lines were imported, but " << rulesFile.filename().string()
            << " could not keep them.\n";
    out << "Imported " << Lines(n) << " into period " << plan->Period << ".\n";
    return 0;
}

}  // namespace bankimport
