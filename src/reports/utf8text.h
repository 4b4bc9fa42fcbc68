#pragma once
#include <string>
#include <string_view>

namespace reports {

// The ledger's texts are Windows-1252 bytes; files for other programs are UTF-8.
std::string Utf8FromAnsi(std::string_view ansi);

}  // namespace reports
