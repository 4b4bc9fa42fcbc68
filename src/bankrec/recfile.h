#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bankrec/worksheet.h"
#include "ledger/fileerror.h"

// VOZE.REC, the worksheet kept between openings of the reconciliation: one value per
// line, in double quotation marks, ended by CR LF. Lines 1-5 are the adjustment
// descriptions, 6-11 the statement balance and the five adjustment amounts as the boxes
// show them, and every further line one outstanding item exactly as the list shows it.
// The file says nothing about the account or the period it belongs to.
namespace bankrec {

// The bytes of the file for this worksheet.
std::string EncodeWorksheet(const Worksheet& ws);

// The values of the file, in order. A line's value is the text between its first and its
// last quotation mark (so a stray quotation mark inside a value does not shift every
// later line); a line without quotation marks is taken trimmed.
std::vector<std::string> DecodeValues(std::string_view bytes);

// Puts the values into the worksheet: descriptions, amounts, then each further non-empty
// value as an outstanding item (its amount added to the total). A short file fills what
// it has and leaves the rest as it is.
void ApplyValues(const std::vector<std::string>& values, Worksheet& ws);

// Reads the file into the worksheet; a missing file is not an error and changes nothing.
ledger::Status LoadWorksheet(const std::filesystem::path& file, Worksheet& ws);
// Rewrites the file as one change unit (ledger/changeunit.h): an interruption leaves the
// old file or the new one, and a save reported done is on the disk.
ledger::Status SaveWorksheet(const std::filesystem::path& file, const Worksheet& ws);

}  // namespace bankrec
