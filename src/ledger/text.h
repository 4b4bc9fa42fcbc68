#pragma once
#include <string>
#include <string_view>

// Blanks off the ends of a text: the fixed-width fields of the records are padded with
// them. `chars` names what counts as a blank (a space unless told).
namespace ledger {

std::string TrimLeft(std::string_view s, std::string_view chars = " ");
std::string TrimRight(std::string_view s, std::string_view chars = " ");
std::string Trim(std::string_view s, std::string_view chars = " ");
// Nothing but blanks (or nothing at all).
bool IsBlank(std::string_view s);

}  // namespace ledger
