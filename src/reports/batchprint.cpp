#include "reports/batchprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "ledger/fileops.h"
#include "ledger/format.h"
#include "ledger/persistence.h"
#include "ledger/readingload.h"
#include "ledger/regional.h"
#include "ledger/text.h"
#include "platform/localetext.h"
#include "platform/printerdevice.h"
#include "platform/regionalsettings.h"
#include "platform/text1252.h"
#include "reports/batchoptions.h"
#include "reports/batchtarget.h"
#include "reports/periodselection.h"
#include "reports/printrun.h"

namespace reports {

namespace {

// Tells on standard error what the windows would show; answers the sort question with
// the order given on the command line.
class BatchPrompter : public ledger::Prompter {
public:
    explicit BatchPrompter(char sort) : sort_(sort) {}
    bool MsgFn(const std::string& text, bool, int) override
    {
        std::fprintf(stderr, "VOZE: %s\n", platform::AnsiToLocale(text).c_str());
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

int Refusal(const TargetError& e)
{
    std::fprintf(stderr, "VOZE: %s\n", e.Text.c_str());
    return e.ExitStatus;
}

std::vector<std::string> Words(const QStringList& args)
{
    std::vector<std::string> words;
    for (const QString& a : args.mid(1)) words.push_back(a.toLocal8Bit().toStdString());
    return words;
}

// The report text is collected in memory and written to the target in one piece once
// the run is over, in the locale's character set.
class MemoryStream {
public:
    MemoryStream() : file_(::open_memstream(&data_, &size_)) {}
    ~MemoryStream()
    {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    std::FILE* File() const { return file_; }
    std::string Take()
    {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        return std::string(data_ ? data_ : "", size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_ = nullptr;
};

}  // namespace

bool IsBatchPrint(const QStringList& args) { return HasBatchOptions(Words(args)); }

int RunBatchPrint(const QStringList& args)
{
    auto parsed = ParseBatchOptions(Words(args));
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
    // The folder is only read, as one state of the books: an operation cut off there is
    // finished or taken back by the program when it opens the folder, never by a print run.
    auto loaded = ledger::LoadForReading(ledger, ", then print");
    if (!loaded) return Failure(loaded.error());
    for (const auto& notice : loaded->Notices) Failure(notice);

    const int current = ledger.CurrentPeriod();
    const int first = o.FirstPeriod ? o.FirstPeriod : current;
    const int last = o.FirstPeriod ? o.LastPeriod : current;
    if (last > current)
        return UsageError("This ledger has periods 1 to " + std::to_string(current) + "; --periods asks for " +
                          std::to_string(last) + ".");
    if (o.Reports[kAccountSummary]) {
        const int idx = ledger.FindAccount(ledger::PadAcct(o.Account));
        if (idx == 0 || !ledger.Coa()[static_cast<std::size_t>(idx)].IsEntryAccount())
            return UsageError("--account " + o.Account + " is not an entry account of the chart.");
    }

    // The output target is looked at, and its temporary file made, before any work.
    const bool toPdf = !o.PdfFile.empty();
    auto target = OutputTarget::Resolve(toPdf ? o.PdfFile : o.ScreenFile, ledger.Dir);
    if (!target) return Refusal(target.error());
    std::filesystem::path pdfTemp;
    if (toPdf) {
        if (target->What() == OutputTarget::Kind::Replace) {
            auto made = target->MakeTemporary();
            if (!made) return Refusal(made.error());
            pdfTemp = *made;
        } else {
            // A device or a pipe gets the finished PDF, made first in a private file.
            const char* tmpdir = std::getenv("TMPDIR");
            std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/voze-pdf-XXXXXX";
            const int fd = ::mkstemp(pattern.data());
            if (fd < 0) return Failure("Cannot make a temporary file for the PDF in " + pattern.substr(0, pattern.rfind('/')) + ".");
            ::close(fd);
            pdfTemp = pattern;
        }
    }
    auto dropPdf = [&] {
        if (!pdfTemp.empty()) ::unlink(pdfTemp.c_str());
    };

    // Batch runs print to PDF files or the screen only: no printer discovery.
    platform::PrinterDevice printer(platform::PrinterDevice::Kind::PdfOnly);
    if (toPdf) {
        printer.SetPdfFile(QString::fromStdString(pdfTemp.string()));
        printer.SetCombineJobs(true);
    } else {
        printer.SetPdfFile({});  // widths from the PDF printer, so that the text is the same everywhere
    }
    printer.SetJobName("VOZE Reports");
    // A configured font this printer lacks falls back for this run only: the ledger is
    // not written.
    if (!printer.SetFontName(ledger::Trim(ledger.Cfg().FontName()))) {
        ledger::ConfigRecord cfg = ledger.Cfg();
        if (printer.SetFontName("Arial")) cfg.SetFontName("Arial");
        else if (auto fonts = printer.FontList(); fonts && !fonts->empty()) cfg.SetFontName(fonts->front());
        ledger.SetSettings(cfg);
    }
    if (auto s = ledger::SetupPrinterFont(ledger, printer); !s) {
        dropPdf();
        return Failure(ledger::PrinterErrorText());
    }
    const int size = o.FontSize ? o.FontSize : (ledger.Cfg().PrinterFontSize() == 12 ? 12 : 10);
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
    MemoryStream text;
    if (!toPdf) {
        if (!text.File()) return Failure("Not enough memory for the report text.");
        request.ScreenStream = text.File();
    }

    BatchPrompter prompter(o.Sort);
    PrintRun run(ledger, printer, prompter);
    const RunOutcome out = run.Run(request);
    if (out.PrinterFailed) {
        dropPdf();
        return Failure(ledger::PrinterErrorText());
    }
    if (!toPdf) {
        if (out.Stopped || out.Aborted) return 1;
        if (auto w = target->Write(platform::AnsiToLocale(text.Take())); !w) return Refusal(w.error());
        return 0;
    }
    const auto finished = printer.FinishCombined();
    if (out.Stopped || out.Aborted || !finished) {
        dropPdf();
        if (!finished) return Failure(target->WriteErrorText(finished.error()));
        return 1;
    }
    const auto written = ledger::fileops::Size(pdfTemp);
    if (written && *written == 0) {
        dropPdf();
        std::fprintf(stderr, "VOZE: the reports printed nothing; no PDF was written.\n");
        return 0;
    }
    // A PDF cut short (a full disk, a file-size limit) is not put in the target's place.
    if (!written || !IsCompletePdf(pdfTemp)) {
        dropPdf();
        return Failure("Cannot write " + o.PdfFile + ": the PDF could not be written whole (is the disk full?).");
    }
    auto committed = target->Commit(pdfTemp);
    if (target->What() != OutputTarget::Kind::Replace) dropPdf();
    if (!committed) return Refusal(committed.error());
    return 0;
}

}  // namespace reports
