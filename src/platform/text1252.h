#pragma once
#include <QString>
#include <string>

// The data files hold Windows-1252 text; the windows show Unicode. Converted at the edge.
namespace platform {
QString FromAnsi(const std::string& bytes);
// One Windows-1252 table for the windows and the core (ledger/ansitext.h): a character
// outside the set becomes one "?", the five undefined bytes read as "?".
std::string ToAnsi(const QString& text);
}  // namespace platform
