// The reconciliation worksheet "VOZE.REC", whatever its bytes: its values read and put
// into a worksheet, which is then written again.
#include <cstdint>
#include <string_view>

#include "bankrec/recfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bankrec::Worksheet ws;
    bankrec::ApplyValues(bankrec::DecodeValues(bytes), ws);
    (void)bankrec::Reconcile(ws.Amounts, ws.OutstandingTotal(), "0.00");
    // The items come back as the period's list: every one marked, then cleared again.
    std::vector<std::string> items(ws.Outstanding().begin(), ws.Outstanding().end());
    ws.SetChecks(items);
    for (std::size_t i = 0; i < ws.Checks().size(); ++i) ws.ToggleCheck(i);
    while (!ws.Outstanding().empty()) ws.ClearOutstanding(0);
    (void)bankrec::EncodeWorksheet(ws);
    return 0;
}
