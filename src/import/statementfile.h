#pragma once
#include <filesystem>
#include <optional>
#include <string>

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
    std::optional<CsvLayout> Layout;  // CSV only; empty: the user must say which column is what
    Statement St;                     // read when the format is known
};

ledger::Result<OpenedStatement> OpenStatementFile(const std::filesystem::path& file, const ImportRules& rules,
                                                  DateOrder localeOrder);
// Reads the CSV rows with a layout (remembered, or one the user gave): lines that cannot
// be read are kept with their reason.
void ReadWithLayout(OpenedStatement& st, const CsvLayout& layout);

}  // namespace bankimport
