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

struct Options {
    std::string File;
    std::string Rules;
    std::string Account;
    bool DryRun = false;
    std::string Dir = ".";
};

std::optional<Options> Parse(const std::vector<std::string>& args)
{
    Options o;
    bool haveFile = false, haveDir = false, optionsEnd = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (!optionsEnd && a == "--") { optionsEnd = true; continue; }
        if (!optionsEnd && a == "--import") {
            if (haveFile || !value(o.File)) return std::nullopt;
            haveFile = true;
        } else if (!optionsEnd && a == "--rules") {
            if (!value(o.Rules)) return std::nullopt;
        } else if (!optionsEnd && a == "--account") {
            if (!value(o.Account) || o.Account.empty() || o.Account.size() > 4) return std::nullopt;
        } else if (!optionsEnd && a == "--dry-run") {
            o.DryRun = true;
        } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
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
    if (s.size() >= n) return s;
    return right ? std::string(n - s.size(), ' ') + s : s + std::string(n - s.size(), ' ');
}

}  // namespace

bool IsImportCommand(const std::vector<std::string>& args)
{
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--") return false;
        if (args[i] == "--import") return true;
    }
    return false;
}

std::string ImportUsageText()
{
    return "Usage: VOZE --import FILE [--rules FILE] [--account ACCT] [--dry-run] [DATA_DIR]\n";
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

    const std::filesystem::path rulesFile = opt->Rules.empty() ? l.File(kRulesFile) : std::filesystem::path(opt->Rules);
    auto rules = LoadRules(rulesFile);
    if (!rules) {
        err << ledger::ErrorText(rules.error()) << "\n";
        return 1;
    }
    const auto order = DateOrderOfPattern(ledger::regional().DatePattern);
    auto opened = OpenStatementFile(opt->File, *rules, order);
    if (!opened) {
        err << ledger::ErrorText(opened.error()) << "\n";
        return 1;
    }
    const std::string name = std::filesystem::path(opt->File).filename().string();
    if (opened->IsCsv && !opened->Layout) {
        err << "The columns of " << name
            << " are not known: import it once with File > Import Bank Statement to say which column is what.\n";
        return 1;
    }
    auto plan = PlanImport(l, opened->St, *rules, opt->Account, "--account " + opt->Account);
    if (!plan) {
        err << ledger::ErrorText(plan.error()) << "\n";
        return 1;
    }

    int duplicates = 0, unmatched = 0;
    for (const auto& e : plan->Entries) {
        char mark = '+';
        std::string why = e.Why;
        if (e.DuplicateOf) {
            mark = '=';
            why = "duplicate of record " + std::to_string(e.DuplicateOf);
            ++duplicates;
        } else if (e.Account.empty()) {
            mark = '?';
            ++unmatched;
        }
        if (e.OutsidePeriod) why += ", outside the period";
        out << mark << ' ' << ledger::DateText(e.Line.Date) << ' ' << Pad(e.Line.CheckNo, 5) << ' '
            << Pad(e.Description, 21) << ' ' << Pad(ledger::TrimLeft(ledger::FormatAmount(e.Line.Amount)), 14, true) << ' '
            << Pad(e.Account, 4) << "  " << why << "\n";
    }
    out << plan->IncludedCount() << " lines to add (" << 2 * plan->IncludedCount() << " records) into period "
        << plan->Period << ", total " << ledger::TrimLeft(ledger::FormatAmount(plan->IncludedTotal())) << "; " << duplicates
        << " already in the books.\n";
    if (unmatched > 0) {
        err << unmatched << " lines have no account: give --account ACCT or add rules. Nothing was written.\n";
        return 1;
    }
    if (const auto problem = plan->Problem(l)) {
        err << *problem << " Nothing was written.\n";
        return 1;
    }
    if (opt->DryRun || plan->IncludedCount() == 0) return 0;
    auto first = ApplyImport(l, *plan);
    if (!first) {
        err << ledger::ErrorText(first.error()) << " Nothing was written.\n";
        return 1;
    }
    out << "Imported " << plan->IncludedCount() << " lines into period " << plan->Period << ".\n";
    return 0;
}

}  // namespace bankimport
