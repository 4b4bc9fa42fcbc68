#include "importsession.h"

#include <cctype>

#include "ledger/books.h"
#include "ledger/fileops.h"
#include "ledger/text.h"

namespace bankimport {

ledger::Result<ImportRules> LoadRules(const std::filesystem::path& file)
{
    if (!ledger::fileops::Exists(file)) return ImportRules{};
    auto text = ledger::fileops::ReadAll(file);
    if (!text) {
        auto e = text.error();
        e.Where = file.filename().string();
        return std::unexpected(e);
    }
    return ImportRules::Parse(*text, file.filename().string());
}

ledger::Status SaveRules(const std::filesystem::path& file, const ImportRules& rules)
{
    if (auto s = ledger::fileops::WriteAtomically(file, rules.Encode()); !s) {
        auto e = s.error();
        e.Where = file.filename().string();
        return std::unexpected(e);
    }
    return {};
}

std::string SuggestedPattern(const std::string& description)
{
    std::string stem;
    for (char c : description) {
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '#' || c == '*') break;
        stem += c;
    }
    stem = ledger::TrimRight(stem, " -/");
    if (stem.empty()) return description;
    return stem + "*";
}

ledger::Result<int> ApplyImport(ledger::Ledger& l, const ImportPlan& plan)
{
    if (auto problem = plan.Problem(l))
        return std::unexpected(ledger::FileError::Make(13, *problem, ""));
    const auto records = plan.Records();
    const int position = l.PeriodLast(plan.Period) + 1;
    ledger::Books books(l);
    if (auto s = books.InsertTransactions(plan.Period, position, records, "Imported"); !s) return std::unexpected(s.error());
    return position;
}

}  // namespace bankimport
