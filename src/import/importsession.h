#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "importplan.h"
#include "importrules.h"
#include "ledger/fileerror.h"
#include "ledger/ledger.h"
#include "statement.h"

// One import of one bank statement into the open ledger: the statement read, the rules of
// the client's folder, and the plan the preview shows; nothing is written until Apply.
namespace bankimport {

// The rules of the data folder (none when it has no rules file yet).
ledger::Result<ImportRules> LoadRules(const std::filesystem::path& file);
ledger::Status SaveRules(const std::filesystem::path& file, const ImportRules& rules);

// "OFFICE DEPOT #55 SPRINGFIELD" -> "OFFICE DEPOT*": the description up to its first
// number or "#", as a pattern that the next statement's line of the same payee matches.
std::string SuggestedPattern(const std::string& description);

// Writes the plan's records at the end of the current period, all or nothing, and
// returns the record number of the first one written.
ledger::Result<int> ApplyImport(ledger::Ledger& l, const ImportPlan& plan);

// ApplyImport, then the statements' accounts and the lines imported remembered in the
// rules file (after the books: a rules file that could not be written loses only the
// memory, and the next import still finds the lines in the books by their descriptions).
struct ImportDone {
    int First = 0;
    std::optional<ledger::FileError> RulesNotSaved;
};
ledger::Result<ImportDone> ImportAndRemember(ledger::Ledger& l, const ImportPlan& plan, ImportRules& rules,
                                             const std::filesystem::path& rulesFile);

}  // namespace bankimport
