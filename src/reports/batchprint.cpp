#include "reports/batchprint.h"

#include "platform/printerdevice.h"
#include "reports/batchoptions.h"
#include "reports/batchrun.h"

namespace reports {

namespace {

// The program's PDF printer: the reports' text is measured with it, and a run to PDF
// writes its combined document.
class PdfPrinter : public BatchPrinter {
public:
    explicit PdfPrinter(const std::filesystem::path& pdf) : device_(platform::PrinterDevice::Kind::PdfOnly)
    {
        if (pdf.empty()) {
            device_.SetPdfFile({});  // widths from the PDF printer, so that the text is the same everywhere
        } else {
            device_.SetPdfFile(QString::fromStdString(pdf.string()));
            device_.SetCombineJobs(true);
        }
    }
    ledger::PageDevice& Device() override { return device_; }
    ledger::Status FinishPdf() override { return device_.FinishCombined(); }

private:
    platform::PrinterDevice device_;
};

}  // namespace

bool IsBatchPrint(const QStringList& args) { return HasBatchOptions(LocalWords(args.mid(1))); }

int RunBatchPrint(const QStringList& args)
{
    return reports::RunBatchPrint(args, [](const std::filesystem::path& pdf) { return std::make_unique<PdfPrinter>(pdf); });
}

}  // namespace reports
