#pragma once
#include <string>
#include <string_view>

// Texts of the books made safe for a plain-text accounting journal (ledger-cli, hledger):
// whatever the record holds, the text stays on its line and means only itself there.
namespace reports {

enum class JournalPlace {
    Payee,        // after the date and the code: "(", "*", "!" at the start are syntax
    Code,         // inside "( )"
    AccountPart,  // the number or the description inside an account name
    Comment,      // after ";": "word:" is a tag, "[date]" a date
};

// The text (Windows-1252, as the records hold it) as UTF-8 for its place:
// - control characters (tab, line feed, carriage return, NUL, ESC, DEL and the C1 codes)
//   become blanks, runs of blanks one blank, and the ends are trimmed, so no text breaks
//   its line, ends an account name (two blanks) or reaches a terminal as a command;
// - ";" becomes "," outside comments (it starts a comment);
// - Payee: a leading "(", "*" or "!" gets a "-" before it (code, cleared, pending);
// - Code: "(" and ")" become "-";
// - AccountPart: ":" becomes "-" (it separates the levels of an account name);
// - Comment: a blank goes before a ":" that follows no blank (no text becomes a tag such
//   as "ytd:"), "[" and "]" become "(" and ")" (no text becomes a date).
std::string JournalText(std::string_view ansi, JournalPlace place);

}  // namespace reports
