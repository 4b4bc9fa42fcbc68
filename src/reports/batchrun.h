#pragma once
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ledger/pagedevice.h"

namespace reports {

// The printer of one print run without windows.
class BatchPrinter {
public:
    virtual ~BatchPrinter() = default;
    virtual ledger::PageDevice& Device() = 0;
    // A run to PDF: the combined document of every report, finished.
    virtual ledger::Status FinishPdf() { return {}; }
    // False when the figures it gave may not be the printer's own: the run is then given
    // up, unwritten and unsaid, for a printer that is.
    virtual bool Exact() const { return true; }
};

// Makes the run's printer: for the PDF file named, or, with an empty name, for the
// reports' text (it measures and draws nothing).
using MakeBatchPrinter = std::function<std::unique_ptr<BatchPrinter>(const std::filesystem::path& pdf)>;

// The words of a command line in the locale's bytes, as the option readers take them.
std::vector<std::string> LocalWords(const QStringList& args);

// RunBatchPrint's answer when the printer was not exact.
constexpr int kPrinterNotExact = -1;

// The print run of the command line (VOZE --print ...): its exit status. What it tells
// the user goes to standard error once the run is over.
int RunBatchPrint(const QStringList& args, const MakeBatchPrinter& makePrinter);

}  // namespace reports
