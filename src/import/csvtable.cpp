/*
 * Turns the raw bytes of a bank's CSV export into rows of cleaned fields. ParseCsv drops a byte
 * order mark, brings the text to the ANSI code page, lets GuessDelimiter pick the separator and
 * then splits the whole text with it. Both the guess and the final reading go through Split, so
 * quotes are treated alike in the two.
 */
#include "csvtable.h"

#include <algorithm>
#include <array>

#include "ledger/ansitext.h"
#include "ledger/text.h"

namespace bankimport {
namespace {

// Splits text into rows; delimiter inside quotes and quoted line breaks are kept.
std::vector<CsvRow> Split(std::string_view s, char delim, int& unterminatedLine)
{
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    bool quoted = false, fieldStarted = false, any = false;
    int line = 1;
    row.LineNo = 1;
    auto endField = [&] {
        row.Fields.push_back(field);
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        // A row is blank when its single field holds nothing but spaces or tabs. A line such as
        // ",," has three fields and is kept.
        const bool blank = row.Fields.size() == 1 && row.Fields[0].find_first_not_of(" \t") == std::string::npos;
        if (!blank) rows.push_back(std::move(row));
        row = CsvRow{};
        row.LineNo = line;
        any = false;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote stands for one and both characters are consumed:
                // "a ""b""" reads as a "b".
                if (i + 1 < s.size() && s[i + 1] == '"') { field += '"'; ++i; }
                else quoted = false;
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only as the field's first character; in 5" pipe it is plain
        // text.
        if (c == '"' && !fieldStarted) { quoted = true; fieldStarted = true; any = true; continue; }
        if (c == delim) { endField(); any = true; continue; }
        if (c == '\r') continue;
        // The line is counted before endRow(), which gives the new number to the row that follows.
        if (c == '\n') { ++line; endRow(); continue; }
        field += c;
        fieldStarted = true;
        any = true;
    }
    // This must come before endRow(), which replaces row and its line number.
    if (quoted) unterminatedLine = row.LineNo;
    if (any || !field.empty() || !row.Fields.empty()) endRow();
    return rows;
}

}  // namespace

// Candidates are judged by really splitting the text, so separators inside quotes do not count.
// When none gives a row of two fields, the comma stays.
char GuessDelimiter(std::string_view text)
{
    constexpr std::array<char, 3> kDelims = {',', ';', '\t'};
    char best = ',';
    std::size_t bestScore = 0;
    for (char d : kDelims) {
        int unterminated = 0;
        auto rows = Split(text.substr(0, std::min<std::size_t>(text.size(), 8192)), d, unterminated);
        if (rows.size() > 10) rows.resize(10);
        if (rows.empty()) continue;
        // The delimiter that gives the most rows the same number (more than one) of fields
        // wins; a bank's account lines above the header may have fewer.
        std::size_t n = 0, most = 0;
        for (const auto& r : rows) {
            const std::size_t count = r.Fields.size();
            const auto same = static_cast<std::size_t>(
                std::count_if(rows.begin(), rows.end(), [&](const CsvRow& o) { return o.Fields.size() == count; }));
            if (count >= 2 && (same > most || (same == most && count > n))) {
                n = count;
                most = same;
            }
        }
        if (n < 2) continue;
        // Agreement between rows outweighs the number of columns: 9 rows of 3 fields score 9003, 5
        // rows of 12 score 5012. On equal scores the earlier candidate stays.
        const std::size_t score = most * 1000 + n;
        if (score > bestScore) { bestScore = score; best = d; }
    }
    return best;
}

CsvTable ParseCsv(std::string_view bytes, int& unterminatedLine)
{
    unterminatedLine = 0;
    CsvTable t;
    std::string text(bytes);
    // The mark has to go first, or it would become part of the first field.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    t.WasUtf8 = ledger::IsValidUtf8(text);
    if (t.WasUtf8) text = ledger::Utf8ToAnsi(text);
    t.Delimiter = GuessDelimiter(text);
    t.Rows = Split(text, t.Delimiter, unterminatedLine);
    for (auto& r : t.Rows)
        for (auto& f : r.Fields) f = ledger::CleanText(f);  // a quoted line break becomes a blank
    return t;
}

}  // namespace bankimport
