/*
 * Carries one import from the stored rules to the booked records and back to the rules file. A
 * caller loads the rules, has a plan made from them, and hands both to ImportAndRemember, which
 * books first and remembers afterwards. The rules file is read and written whole.
 */
#include "importsession.h"

#include <cctype>

#include "boundedread.h"
#include "ledger/books.h"
#include "ledger/fileops.h"
#include "ledger/text.h"

namespace bankimport {

ledger::Result<ImportRules> LoadRules(const std::filesystem::path& file)
{
    std::error_code ec;
    // Only a file known to be absent gives empty rules. If the check itself fails, the read below
    // reports it; empty rules returned here could later be saved over the existing file.
    if (!std::filesystem::exists(file, ec) && !ec) return ImportRules{};  // none yet
    // Outside input like a statement (a --rules FILE may be anything): a regular file, bounded.
    auto text = ReadStatementBytes(file, kMaxStatementBytes, "The rules file");
    if (!text) return std::unexpected(text.error());
    return ImportRules::Parse(*text, file.filename().string());
}

ledger::Result<ImportDone> ImportAndRemember(ledger::Ledger& l, const ImportPlan& plan, ImportRules& rules,
                                             const std::filesystem::path& rulesFile)
{
    // A failure here returns before the rules are touched, so lines that were not booked are not
    // remembered as imported.
    auto first = ApplyImport(l, plan);
    if (!first) return std::unexpected(first.error());
    ImportDone done;
    done.First = *first;
    RememberImport(rules, plan);
    // Not returned as a failure, since the records are already in the ledger and a caller might
    // repeat the import.
    if (auto s = SaveRules(rulesFile, rules); !s) done.RulesNotSaved = s.error();
    return done;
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
        // Also stops at a star, which would act as a wildcard in the pattern.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '#' || c == '*') break;
        stem += c;
    }
    stem = ledger::TrimRight(stem, " -/");
    // A description such as "1234 PAYMENT" leaves no stem, and a lone star would be far too broad,
    // so the whole text is used.
    if (stem.empty()) return description;
    return stem + "*";
}

ledger::Result<int> ApplyImport(ledger::Ledger& l, const ImportPlan& plan)
{
    if (auto problem = plan.Problem(l))
        return std::unexpected(ledger::FileError::Make(0, *problem, ""));
    const auto records = plan.Records();
    // One past the period's last record; this becomes the number of the first record inserted.
    const int position = l.PeriodLast(plan.Period) + 1;
    ledger::Books books(l);
    if (auto s = books.InsertTransactions(plan.Period, position, records, "Imported"); !s) return std::unexpected(s.error());
    return position;
}

}  // namespace bankimport
