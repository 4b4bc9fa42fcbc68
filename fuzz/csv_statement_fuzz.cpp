// A bank's CSV file, whatever its bytes: split, layout guessed from the header or the
// data, and read into statement lines.
#include <cstdint>
#include <string_view>

#include "import/csvlayout.h"
#include "import/csvtable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int unterminated = 0;
    const auto table = bankimport::ParseCsv(bytes, unterminated);
    (void)bankimport::LayoutSignature(table);
    for (auto order : {bankimport::DateOrder::Mdy, bankimport::DateOrder::Dmy}) {
        if (auto layout = bankimport::LayoutFromHeader(table, order)) {
            (void)bankimport::ReadCsvStatement(table, *layout);
        }
    }
    // A layout the user might give: the first columns in turn.
    bankimport::CsvLayout l;
    l.HasHeader = false;
    l.DateCol = 0;
    l.DescCol = 1;
    l.AmountCol = 2;
    bankimport::GuessFormats(l, table, bankimport::DateOrder::Mdy);
    (void)bankimport::ReadCsvStatement(table, l);
    return 0;
}
