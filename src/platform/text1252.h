#pragma once
#include <QString>
#include <string>

// The data files hold Windows-1252 text; the windows show Unicode. Converted at the edge.
namespace platform {
QString FromAnsi(const std::string& bytes);
std::string ToAnsi(const QString& text);  // characters outside Windows-1252 become "?"
}  // namespace platform
