#pragma once
#include <string>
#include <string_view>

// Text for the terminal and for files read by other programs: the report text (which is
// Windows-1252, like the data files) in the character set of the user's locale.
namespace platform {
// The locale's character set as the C library names it ("UTF-8", "ISO-8859-1"); the
// program's locale must have been taken from the environment (setlocale) before.
std::string LocaleCharset();
// Windows-1252 bytes in the locale's character set; a character the set lacks becomes its
// nearest spelling where the C library knows one, else "?".
std::string AnsiToLocale(std::string ansi);
}  // namespace platform
