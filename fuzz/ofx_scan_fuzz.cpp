// An OFX file's tags looked at before libofx sees them, whatever the bytes: the depth and
// entity checks, the statements' accounts, the transactions' FITIDs and dates.
#include <cstdint>
#include <string>
#include <string_view>

#include "import/ofxscan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string refusal;
    if (const auto scan = bankimport::ScanOfx(bytes, refusal)) {
        for (const auto& a : scan->Accounts) (void)a.Shown();
        for (const auto& t : scan->Transactions) (void)bankimport::OfxCalendarDate(t.DatePosted);
    }
    return 0;
}
