#include "app/textprint.h"

#include "app/programstart.h"
#include "printfont/fontsloader.h"
#include "printfont/measuredevice.h"
#include "reports/batchoptions.h"
#include "reports/batchrun.h"

namespace app {

namespace {

class TextPrinter : public reports::BatchPrinter {
public:
    ledger::PageDevice& Device() override { return device_; }
    bool Exact() const override { return device_.Exact(); }

private:
    printfont::MeasureDevice device_;
};

}  // namespace

bool IsTextPrint(const QStringList& args)
{
    const auto words = LocalWords(args.mid(1));
    if (!reports::HasBatchOptions(words)) return false;
    // A command line in error, and the window program's own commands, are the window
    // program's to answer.
    const auto parsed = reports::ParseBatchOptions(words);
    return parsed && !parsed->Help && parsed->PdfFile.empty();
}

int RunTextPrint(const QStringList& args)
{
    // The fonts are made ready while the books are read (once the locale is set up).
    printfont::StartLoadingFonts();
    return reports::RunBatchPrint(args, [](const std::filesystem::path&) { return std::make_unique<TextPrinter>(); });
}

}  // namespace app
