#pragma once
#include <string>
#include <string_view>
#include <vector>

// The rows of a delimited text file as banks export it: comma, semicolon or tab, fields
// quoted with '"' (a doubled quote inside stands for one), a quoted field may hold the
// delimiter and line breaks. Text is Windows-1252 after reading (UTF-8 input is converted),
// each field cleaned (ledger::CleanText): no line break or tab stays in a field.
namespace bankimport {

struct CsvRow {
    int LineNo = 0;  // line of the file the row starts on, from 1
    std::vector<std::string> Fields;
};

struct CsvTable {
    char Delimiter = ',';
    bool WasUtf8 = false;
    std::vector<CsvRow> Rows;  // blank lines left out
};

// The delimiter that splits the first lines most evenly (comma, semicolon or tab).
char GuessDelimiter(std::string_view text);
// An unterminated quote is reported by the row's LineNo in unterminatedLine (0 when none).
CsvTable ParseCsv(std::string_view bytes, int& unterminatedLine);

}  // namespace bankimport
