#pragma once
#include <string>
#include <string_view>

// Blanks off the ends of a text: the fixed-width fields of the records are padded with
// them. `chars` names what counts as a blank (a space unless told). And the case of a
// text, for comparisons that ignore it.
namespace ledger {

std::string TrimLeft(std::string_view s, std::string_view chars = " ");
std::string TrimRight(std::string_view s, std::string_view chars = " ");
std::string Trim(std::string_view s, std::string_view chars = " ");
// Nothing but blanks (or nothing at all).
bool IsBlank(std::string_view s);
// The ASCII letters in upper or lower case (file names, bank words); other bytes stay.
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);
// The same, one character at a time (ASCII letters only).
constexpr char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Text that enters the books from outside (a bank's file, the rules file, pasted text):
// every control character (below 32, and 127) becomes a blank, runs of blanks fold into
// one and the ends are trimmed, so that no line break or tab reaches a field, the screen
// text, the CSV export or the journal. Cut to the field's width after this, not before.
std::string CleanText(std::string_view s);

}  // namespace ledger
