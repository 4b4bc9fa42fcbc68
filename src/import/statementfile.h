#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "csvlayout.h"
#include "csvtable.h"
#include "importrules.h"
#include "ledger/fileerror.h"
#include "statement.h"

// Opening a bank's file (a regular file, read with a bound: boundedread.h): OFX/QFX, or CSV read with the layout remembered for it, or with
// the one its header names in the usual bank words.
namespace bankimport {

struct OpenedStatement {
    bool IsCsv = false;
    CsvTable Table;                   // CSV only
    std::string Signature;            // CSV only: what the layout is remembered by
    std::string FileKind;             // CSV only: CsvFileKind of the file's name
    std::optional<CsvLayout> Layout;  // CSV only; empty: the user must say which column is what
    Statement St;                     // read when the format is known
};

// "checking" for "Checking_2026-03-31.csv", "export" for "export (2).csv": a CSV file's
// name in lower case without its extension, digits, month names and punctuation (words
// joined by one blank), the same for every month's file of one account at the bank. ""
// when nothing is left: such a name tells no two accounts' files apart.
std::string CsvFileKind(std::string_view fileName);

ledger::Result<OpenedStatement> OpenStatementFile(const std::filesystem::path& file, const ImportRules& rules,
                                                  DateOrder localeOrder);
// Reads the CSV rows with a layout (remembered, or one the user gave): lines that cannot
// be read are kept with their reason.
void ReadWithLayout(OpenedStatement& st, const CsvLayout& layout);

}  // namespace bankimport
