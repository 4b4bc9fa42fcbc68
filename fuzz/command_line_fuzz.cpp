// The command line of the commands without windows, whatever its words: the print run's,
// the export's and the import's options. Words are the input split at NUL bytes.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "import/importcommand.h"
#include "reports/batchoptions.h"
#include "reports/exportrun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) words.emplace_back();
        else words.back() += static_cast<char>(data[i]);
    }
    (void)reports::HasBatchOptions(words);
    (void)reports::ParseBatchOptions(words);
    (void)reports::ParseExportOptions(words);
    std::vector<std::string> withProgram = words;
    withProgram.insert(withProgram.begin(), "VOZE");
    if (bankimport::IsImportCommand(withProgram)) {
        // Only the parse: a data folder named by the input is never opened here.
        withProgram.push_back("--dry-run");
        withProgram.push_back("--");
        withProgram.push_back("/nonexistent/voze-fuzz");
        std::ostringstream out, err;
        (void)bankimport::RunImportCommand(withProgram, out, err);
    }
    return 0;
}
