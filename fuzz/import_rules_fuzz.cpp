// The rules file of the bank import, whatever its bytes: read, and when it reads, written
// again and read back to the same rules.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "import/importrules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto rules = bankimport::ImportRules::Parse(text, "VOZEBANK.RUL");
    if (!rules) return 0;
    for (const auto& r : rules->Rules) (void)r.Matches("OFFICE DEPOT #1", -100);
    auto again = bankimport::ImportRules::Parse(rules->Encode(), "VOZEBANK.RUL");
    if (!again || again->Rules != rules->Rules || again->Layouts != rules->Layouts) std::abort();
    return 0;
}
