#pragma once
#include <string>
#include <string_view>

// The ledger's texts are Windows-1252 bytes, as the data files hold them; files for and
// from other programs (exports, bank statements, the import rules) are UTF-8.
namespace ledger {

bool IsValidUtf8(std::string_view s);
// Characters outside Windows-1252 become "?".
std::string Utf8ToAnsi(std::string_view s);
std::string AnsiToUtf8(std::string_view s);

}  // namespace ledger
