#pragma once
#include <string>
#include <string_view>

// Bank files arrive as UTF-8 or as Windows-1252; the ledger's records hold Windows-1252.
namespace bankimport {

bool IsValidUtf8(std::string_view s);
// Characters outside Windows-1252 become "?".
std::string Utf8ToAnsi(std::string_view s);
std::string AnsiToUtf8(std::string_view s);

}  // namespace bankimport
