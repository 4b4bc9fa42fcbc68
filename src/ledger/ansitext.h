#pragma once
#include <string>
#include <string_view>

// The ledger's texts are Windows-1252 bytes, as the data files hold them; files for and
// from other programs (exports, bank statements, the import rules) are UTF-8.
namespace ledger {

// The one Windows-1252 table, a character at a time. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as "?"; a character outside the set, even
// one that needs two UTF-16 units, becomes one "?".
char32_t AnsiToCodePoint(unsigned char b);
char CodePointToAnsi(char32_t c);

bool IsValidUtf8(std::string_view s);
// Characters outside Windows-1252 become "?".
std::string Utf8ToAnsi(std::string_view s);
std::string AnsiToUtf8(std::string_view s);

}  // namespace ledger
