#include "reports/batchprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "ledger/fileops.h"
#include "ledger/format.h"
#include "ledger/persistence.h"
#include "ledger/regional.h"
#include "platform/printerdevice.h"
#include "platform/regionalsettings.h"
#include "platform/text1252.h"
#include "reports/batchoptions.h"
#include "reports/periodselection.h"
#include "reports/printrun.h"
#include "reports/reporttext.h"

namespace reports {

namespace {

// Tells on standard error what the windows would show; answers the sort question with
// the order given on the command line.
class BatchPrompter : public ledger::Prompter {
public:
    explicit BatchPrompter(char sort) : sort_(sort) {}
    bool MsgFn(const std::string& text, bool, int) override
    {
        std::fprintf(stderr, "VOZE: %s\n", platform::FromAnsi(text).toLocal8Bit().constData());
        return false;
    }
    std::string InputBoxFn(const std::string&, const std::string&, bool, int) override
    {
        return sort_ == ' ' ? std::string{} : std::string(1, sort_);
    }

private:
    char sort_;
};

int UsageError(const std::string& text)
{
    std::fprintf(stderr, "VOZE: %s\n\n%s", text.c_str(), BatchUsage().c_str());
    return 2;
}

int Failure(const std::string& text)
{
    std::fprintf(stderr, "VOZE: %s\n", text.c_str());
    return 1;
}

}  // namespace

bool IsBatchPrint(const QStringList& args)
{
    const QStringList rest = args.mid(1);
    return rest.contains("--print") || rest.contains("--help");
}

int RunBatchPrint(const QStringList& args)
{
    std::vector<std::string> words;
    for (const QString& a : args.mid(1)) words.push_back(a.toLocal8Bit().toStdString());
    auto parsed = ParseBatchOptions(words);
    if (!parsed) return UsageError(parsed.error());
    const BatchOptions& o = *parsed;
    if (o.Help) {
        std::fputs(BatchUsage().c_str(), stdout);
        return 0;
    }
    platform::UseSystemRegionalSettings();

    ledger::Ledger ledger;
    const QString dir = QDir(o.DataDir.empty() ? QDir::currentPath() : QString::fromLocal8Bit(o.DataDir)).absolutePath();
    ledger.Dir = dir.toLocal8Bit().toStdString();
    // Only an existing ledger is read; loading a folder without one would create files.
    for (const char* name : {ledger::kCfgFile, ledger::kCoaFile, ledger::kTrnFile})
        if (!ledger::fileops::Exists(ledger.File(name)))
            return Failure(dir.toStdString() + " holds no ledger (" + name + " is missing).");
    auto loaded = ledger::ReadData(ledger, nullptr);
    if (!loaded) return Failure(ledger::ReadDataErrorText(loaded.error()));
    for (const auto& notice : loaded->Notices) Failure(notice);

    const int current = ledger.CurrentPeriod();
    const int first = o.FirstPeriod ? o.FirstPeriod : current;
    const int last = o.FirstPeriod ? o.LastPeriod : current;
    if (last > current)
        return UsageError("This ledger has periods 1 to " + std::to_string(current) + "; --periods asks for " +
                          std::to_string(last) + ".");
    if (o.Reports[kAccountSummary]) {
        const int idx = ledger.FindAccount(ledger::PadAcct(o.Account));
        if (idx == 0 || !ledger.Coa[static_cast<std::size_t>(idx)].IsEntryAccount())
            return UsageError("--account " + o.Account + " is not an entry account of the chart.");
    }

    // Batch runs print to PDF files or the screen only: no printer discovery.
    platform::PrinterDevice printer(platform::PrinterDevice::Kind::PdfOnly);
    const bool toPdf = !o.PdfFile.empty();
    const QString pdfFile = QFileInfo(QString::fromLocal8Bit(o.PdfFile)).absoluteFilePath();
    const QString partFile = pdfFile + ".part";
    if (toPdf) {
        printer.SetPdfFile(partFile);
        printer.SetCombineJobs(true);
    } else {
        printer.SetPdfFile({});  // widths from the PDF printer, so that the text is the same everywhere
    }
    printer.SetJobName("VOZE Reports");
    // A configured font this printer lacks falls back to Arial for this run only: the
    // ledger is not written.
    if (!printer.SetFontName(Trim(ledger.Cfg.FontName()))) ledger.Cfg.SetFontName("Arial");
    if (auto s = ledger::SetupPrinterFont(ledger, printer); !s) return Failure(ledger::PrinterErrorText());
    const int size = o.FontSize ? o.FontSize : (ledger.Cfg.PrinterFontSize() == 12 ? 12 : 10);
    printer.SetFontSize(size);

    RunRequest request;
    request.Reports = o.Reports;
    request.ToScreen = !toPdf;
    request.AskSort = o.Sort != ' ';
    request.FirstSelIdx = first - 1;
    request.LastSelIdx = last - 1;
    request.TwelvePoint = size == 12;
    request.SummaryAccount = o.Account;
    request.ReportDate = o.HasDate ? o.Date
                                   : ProposedReportDate(ledger, RangeOfPeriods(ledger, first - 1, last - 1).LastRec, Today());
    if (!toPdf) {
        if (o.ScreenFile == "-") request.ScreenStream = stdout;
        else request.ScreenFile = o.ScreenFile;
    }

    BatchPrompter prompter(o.Sort);
    PrintRun run(ledger, printer, prompter);
    const RunOutcome out = run.Run(request);
    if (out.PrinterFailed) return Failure(ledger::PrinterErrorText());
    if (toPdf) {
        const auto finished = printer.FinishCombined();
        if (out.Stopped || out.Aborted || !finished) {
            QFile::remove(partFile);
            if (!finished) return Failure(finished.error().Message() + " writing " + o.PdfFile + ".");
            return 1;
        }
        if (!QFile::exists(partFile)) {
            std::fprintf(stderr, "VOZE: the reports printed nothing; no PDF was written.\n");
            return 0;
        }
        QFile::remove(pdfFile);
        if (!QFile::rename(partFile, pdfFile)) return Failure("Cannot write " + o.PdfFile + ".");
        return 0;
    }
    return out.Stopped || out.Aborted ? 1 : 0;
}

}  // namespace reports
