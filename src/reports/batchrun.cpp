#include "reports/batchrun.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "ledger/fileops.h"
#include "ledger/format.h"
#include "ledger/persistence.h"
#include "ledger/readingload.h"
#include "ledger/regional.h"
#include "ledger/text.h"
#include "platform/localetext.h"
#include "platform/regionalsettings.h"
#include "reports/batchoptions.h"
#include "reports/batchtarget.h"
#include "reports/periodselection.h"
#include "reports/printrun.h"

namespace reports {

namespace {

// What the run tells the user, kept until it is over: a run given up for another printer
// says nothing, so that nothing is said twice.
class Messages {
public:
    void Say(const std::string& line) { text_ += "VOZE: " + line + "\n"; }
    void Add(const std::string& text) { text_ += text; }
    void Flush()
    {
        if (!text_.empty()) std::fputs(text_.c_str(), stderr);
        text_.clear();
    }

private:
    std::string text_;
};

// Tells on standard error what the windows would show; answers the sort question with
// the order given on the command line.
class BatchPrompter : public ledger::Prompter {
public:
    BatchPrompter(char sort, Messages& messages) : sort_(sort), messages_(messages) {}
    bool MsgFn(const std::string& text, bool, int) override
    {
        messages_.Say(platform::AnsiToLocale(text));
        return false;
    }
    std::string InputBoxFn(const std::string&, const std::string&, bool, int) override
    {
        return sort_ == ' ' ? std::string{} : std::string(1, sort_);
    }

private:
    char sort_;
    Messages& messages_;
};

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

class Run {
public:
    Run(const MakeBatchPrinter& make, Messages& messages) : make_(make), messages_(messages) {}
    int operator()(const QStringList& args);

private:
    int UsageError(const std::string& text)
    {
        messages_.Say(text);
        messages_.Add("\n" + BatchUsage());
        return 2;
    }
    int Failure(const std::string& text)
    {
        messages_.Say(text);
        return 1;
    }
    int Refusal(const TargetError& e)
    {
        messages_.Say(e.Text);
        return e.ExitStatus;
    }

    const MakeBatchPrinter& make_;
    Messages& messages_;
};

int Run::operator()(const QStringList& args)
{
    auto parsed = ParseBatchOptions(LocalWords(args.mid(1)));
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
    const std::unique_ptr<BatchPrinter> made = make_(pdfTemp);
    BatchPrinter& batchPrinter = *made;
    ledger::PageDevice& printer = batchPrinter.Device();
    printer.SetJobName("VOZE Reports");
    // A configured font this printer lacks falls back for this run only: the ledger is
    // not written.
    if (!printer.SetFontName(ledger::Trim(ledger.Cfg().FontName()))) {
        ledger::ConfigRecord cfg = ledger.Cfg();
        if (printer.SetFontName("Arial")) cfg.SetFontName("Arial");
        else if (auto fonts = printer.FontList(); fonts && !fonts->empty()) cfg.SetFontName(fonts->front());
        ledger.SetSettings(cfg);
    }
    if (!batchPrinter.Exact()) return kPrinterNotExact;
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

    BatchPrompter prompter(o.Sort, messages_);
    PrintRun run(ledger, printer, prompter);
    const RunOutcome out = run.Run(request);
    if (!batchPrinter.Exact()) {
        dropPdf();
        return kPrinterNotExact;
    }
    // The run stands: what it had to say comes before its text.
    messages_.Flush();
    if (out.PrinterFailed) {
        dropPdf();
        return Failure(ledger::PrinterErrorText());
    }
    if (!toPdf) {
        if (out.Stopped || out.Aborted) return 1;
        if (auto w = target->Write(platform::AnsiToLocale(text.Take())); !w) return Refusal(w.error());
        return 0;
    }
    const auto finished = batchPrinter.FinishPdf();
    if (out.Stopped || out.Aborted || !finished) {
        dropPdf();
        if (!finished) return Failure(target->WriteErrorText(finished.error()));
        return 1;
    }
    const auto written = ledger::fileops::Size(pdfTemp);
    if (written && *written == 0) {
        dropPdf();
        messages_.Say("the reports printed nothing; no PDF was written.");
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

}  // namespace

std::vector<std::string> LocalWords(const QStringList& args)
{
    std::vector<std::string> words;
    for (const QString& a : args) words.push_back(a.toLocal8Bit().toStdString());
    return words;
}

int RunBatchPrint(const QStringList& args, const MakeBatchPrinter& makePrinter)
{
    Messages messages;
    const int status = Run(makePrinter, messages)(args);
    if (status != kPrinterNotExact) messages.Flush();
    return status;
}

}  // namespace reports
