/*
 * Prints reports laid out in twips by drawing on one of three targets: a PdfPages document, a
 * QPrinter writing a PDF, or a temporary PDF that is handed to a print queue when the job ends.
 * Text is shaped and measured through a cache per font, and the width of the last text is added to
 * the position only when something needs it. The first drawing call opens the job through
 * EnsureStarted, and EndDoc, FinishCombined or KillDoc closes it. In a combined run EndDoc leaves
 * the job open, so the next report goes into the same document.
 */
#include "platform/printerdevice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextLayout>
#include <utility>

#include "platform/pdfpages.h"
#include "platform/printqueue.h"
#include "platform/text1252.h"

namespace platform {

// Both branches leave a writer or a printer behind, which Device() and every measurement rely on.
// When no printer is found, LookUpPrinter falls back to UsePdf itself.
PrinterDevice::PrinterDevice(Kind kind) : pdfOnly_(kind == Kind::PdfOnly)
{
    pdfFolder_ = QDir::home().filePath("VOZE-Reports");
    if (pdfOnly_) UsePdf();
    else LookUpPrinter();
    if (!SetFontName("Arial")) font_ = QFont("Arial");
    font_.setPointSizeF(12);
}

// Glyphs still gathered are drawn before the painter ends, as they would be lost afterwards. A
// print job left open is not submitted: its temporary file is deleted.
PrinterDevice::~PrinterDevice()
{
    Flush();
    if (pages_) pages_->Finish();
    if (painter_ && painter_->isActive()) painter_->end();
    if (!jobFile_.isEmpty()) QFile::remove(jobFile_);
}

// Does nothing for a PDF-only device, for a fixed output file or while a job is being drawn, since
// replacing the device then would change the measurements in the middle of a page.
void PrinterDevice::LookUpPrinter()
{
    if (pdfOnly_ || !pdfFixedFile_.isEmpty() || Drawing()) return;
    choice_ = LoadPrinterChoice();
    const QueueLookup found = FindQueue(choice_.Printer);
    const QPrinterInfo info = found.Name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(found.Name);
    unreachable_.clear();
    if (info.isNull()) {
        // No printer. When the print system did not answer, the printer used last (or
        // the one chosen) is out of reach: each job says so, and is kept as a PDF.
        if (!found.Unreachable.isEmpty()) {
            // The printer used last goes before the chosen one; the choice counts only when no
            // printer has been found so far. With neither name, unreachable_ stays empty and PDF
            // output is not reported as a failure.
            if (lastQueue_.isEmpty()) lastQueue_ = choice_.Printer;
            if (!lastQueue_.isEmpty()) unreachable_ = "the print system does not answer (" + found.Unreachable + ")";
        }
        queue_.clear();
        UsePdf();
        return;
    }
    // Must come before the device is replaced: it settles the pending text width with the old
    // device's metrics and resolution.
    ForgetFonts();
    queue_ = lastQueue_ = info.printerName();
    pdf_ = false;
    printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Qt keeps its own first page size (A4) whenever the printer offers it; the reports
    // belong on the paper chosen for them, else on the one the printer is set up with.
    QPageSize paper = info.defaultPageSize();
    // The printer's own entry for the chosen paper is taken, matched by id. Paper the printer does
    // not offer leaves its default in place.
    if (const QPageSize chosen = choice_.PaperSize(); chosen.isValid())
        for (const QPageSize& offered : info.supportedPageSizes())
            if (offered.id() == chosen.id()) paper = offered;
    printer_->setPageSize(paper);
    printer_->setPageOrientation(choice_.Orientation);
    KeepResolution();
}

// Hands the list over and leaves it empty, so a failure is reported once.
QList<PrintFailure> PrinterDevice::TakeFailures()
{
    QList<PrintFailure> out;
    out.swap(failures_);
    return out;
}

// What the painter draws on. A print job is painted on jobPrinter_, its temporary PDF, while
// measurements keep using the real printer through Device().
QPagedPaintDevice* PrinterDevice::Target() const
{
    if (jobPrinter_) return jobPrinter_.get();
    return Device();
}

bool PrinterDevice::Drawing() const { return pages_ || (painter_ && painter_->isActive()); }

void PrinterDevice::UsePdf()
{
    ForgetFonts();
    pdf_ = true;
    QPagedPaintDevice* device = nullptr;
    if (pdfOnly_) {
        // It never gets a file: it measures, and PdfPages writes.
        writer_ = std::make_unique<QPdfWriter>(QString());
        writer_->setResolution(1200);  // what QPrinter::HighResolution gives a PDF
        device = writer_.get();
    } else {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        device = printer_.get();
    }
    // Letter, unless Printer Setup chose other paper for the PDF files.
    const QPageSize chosen = pdfOnly_ || !pdfFixedFile_.isEmpty() ? QPageSize() : choice_.PaperSize();
    device->setPageSize(chosen.isValid() ? chosen : QPageSize(QPageSize::Letter));
    if (!pdfOnly_ && pdfFixedFile_.isEmpty()) device->setPageOrientation(choice_.Orientation);
    // A quarter inch all round, like the unprintable margins of a laser printer: the
    // reports' right-hand columns reach to three eighths of an inch from the edge.
    device->setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
    KeepResolution();
}

void PrinterDevice::SetJobName(const std::string& name) { jobName_ = FromAnsi(name); }

QStringList PrinterDevice::TakePdfFiles()
{
    QStringList out;
    out.swap(pdfFiles_);
    return out;
}

// What text and pages are measured on. A PDF-only device has only writer_; the other kind has only
// printer_.
QPagedPaintDevice* PrinterDevice::Device() const
{
    if (writer_) return writer_.get();
    return printer_.get();
}

int PrinterDevice::Resolution() const { return writer_ ? writer_->resolution() : printer_->resolution(); }

// Finishes the current document under its old name before switching. The new name is stored before
// UsePdf runs, because UsePdf reads it: with a fixed file the page is Letter and the paper and
// orientation of Printer Setup are ignored.
void PrinterDevice::SetPdfFile(const QString& file)
{
    Flush();
    if (pages_) pages_->Finish();
    pages_.reset();
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
    pdfFixedFile_ = file;
    UsePdf();
}

ledger::Result<std::vector<std::string>> PrinterDevice::FontList()
{
    std::vector<std::string> out;
    for (const QString& f : QFontDatabase::families()) out.push_back(ToAnsi(f));
    if (out.empty()) return std::unexpected(ledger::FileError::Make(482, "Printer error"));
    return out;
}

bool PrinterDevice::SetFontName(const std::string& name)
{
    const QString family = FromAnsi(name);
    if (family.isEmpty()) return false;
    // The Windows families are found through their metric-compatible stand-ins
    // (Liberation Sans for Arial, ...), which the font configuration names as aliases.
    static const QHash<QString, QString> kStandIns{{"arial", "Liberation Sans"},
                                                    {"times new roman", "Liberation Serif"},
                                                    {"courier new", "Liberation Mono"}};
    const QString standIn = kStandIns.value(family.toLower());
    // Asked again for the font it has (every report sets up its font): nothing to look up.
    if (family == fontName_ && (font_.family() == family || font_.family() == standIn)) return true;
    if (!QFontDatabase::hasFamily(family) && (standIn.isEmpty() || !QFontDatabase::hasFamily(standIn))) return false;
    AdvancePending();
    font_.setFamily(QFontDatabase::hasFamily(family) ? family : standIn);
    fontName_ = family;
    // Makes the next Current() look up the entry for the changed font; the size, bold and italic
    // setters do the same.
    current_ = nullptr;
    return true;
}

std::string PrinterDevice::FontName() const { return ToAnsi(fontName_.isEmpty() ? font_.family() : fontName_); }

void PrinterDevice::SetFontSize(double points)
{
    AdvancePending();
    font_.setPointSizeF(points);
    current_ = nullptr;
}

double PrinterDevice::FontSize() const { return font_.pointSizeF(); }

void PrinterDevice::SetBold(bool on)
{
    AdvancePending();
    font_.setBold(on);
    current_ = nullptr;
}

void PrinterDevice::SetItalic(bool on)
{
    AdvancePending();
    font_.setItalic(on);
    current_ = nullptr;
}

double PrinterDevice::DevPerTwipX() const { return devPerTwipX_; }
double PrinterDevice::DevPerTwipY() const { return devPerTwipY_; }

// There are 1440 twips to an inch, so at 1200 dpi a twip is 1200 / 1440 = 0.833 pixels. It has to
// run after each change of device, because all conversions use these stored factors.
void PrinterDevice::KeepResolution()
{
    devPerTwipX_ = Device()->logicalDpiX() / 1440.0;
    devPerTwipY_ = Device()->logicalDpiY() / 1440.0;
}

// current_, last_, lastFont_ and pendingFont_ all point into fonts_ or its cached texts. They are
// settled or cleared before the entries are destroyed, or they would dangle.
void PrinterDevice::ForgetFonts()
{
    AdvancePending();
    current_ = nullptr;
    last_ = nullptr;
    lastFont_ = nullptr;
    fonts_.clear();
}

// Entries are made on first use and keyed by family, size, bold and italic, so switching back to
// an earlier font finds its metrics and shaped texts again. Each entry is held by pointer, so its
// address stays the same as more are added.
const PrinterDevice::FontEntry& PrinterDevice::Current() const
{
    if (current_) return *current_;
    auto& slot = fonts_[{font_.family(), font_.pointSizeF(), font_.bold(), font_.italic()}];
    if (!slot) slot = std::make_unique<FontEntry>(DeviceFont(), Device());
    current_ = slot.get();
    return *current_;
}

PrinterDevice::FontEntry::KnownText& PrinterDevice::Known(const FontEntry& f, const std::string& text) const
{
    auto& texts = const_cast<FontEntry&>(f).texts;
    // Shortcut for a text that is measured and then drawn. The remembered pointer is used only for
    // the same font entry and the same text, and only while the cache's generation has moved on by
    // at most one since it was found; otherwise the cache is asked again.
    if (last_ && lastFont_ == &f && texts.Generation() <= lastGeneration_ + 1 && text == lastText_) return *last_;
    auto* known = texts.Find(text);
    if (!known) known = &texts.Insert(text, {});
    lastFont_ = &f;
    lastText_ = text;
    last_ = known;
    lastGeneration_ = texts.Generation();
    return *known;
}

int PrinterDevice::Width(const FontEntry& f, const std::string& text) const
{
    auto& known = Known(f, text);
    // A negative width means not measured yet. The result is whole twips: an advance of 1000
    // pixels at 1200 dpi gives 1200.
    if (known.width < 0) known.width = qRound(f.metrics.horizontalAdvance(FromAnsi(text)) / DevPerTwipX());
    return known.width;
}

namespace {

// Laid out the way QPainter::drawText lays out a line: the same font on the same device,
// so the glyphs and their positions are the same.
QList<QGlyphRun> LaidOut(const QString& text, const QFont& deviceFont)
{
    QTextLayout layout(text, deviceFont);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // One column more than the text has characters keeps it all on this line. No second line is
    // created, so anything that wrapped would be missing from the glyph runs.
    line.setNumColumns(text.size() + 1);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return layout.glyphRuns();
}

}  // namespace

// For the painter: shapes a text once per font and keeps the runs with its cache entry.
// ShapedForPdf keeps its own form of the same layout under a separate flag.
const QList<QGlyphRun>& PrinterDevice::Shaped(const std::string& text) const
{
    auto& known = Known(Current(), text);
    if (!known.shaped) {
        known.runs = LaidOut(FromAnsi(text), Current().deviceFont);
        known.shaped = true;
    }
    return known.runs;
}

// Flattens the runs into one glyph array, with a font and a glyph count for each run. Runs of 5
// and 3 glyphs fill places 0 to 4 and 5 to 7, and DrawText cuts the array up again by adding the
// counts.
const PrinterDevice::ShapedText& PrinterDevice::ShapedForPdf(const std::string& text) const
{
    auto& known = Known(Current(), text);
    if (known.shapedForPdf) return known.pdf;
    ShapedText& out = known.pdf;
    for (const QGlyphRun& run : LaidOut(FromAnsi(text), Current().deviceFont)) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) out.glyphs.push_back({glyphs[i], positions[i]});
        out.runs.emplace_back(run.rawFont(), static_cast<std::size_t>(glyphs.size()));
    }
    known.shapedForPdf = true;
    return out;
}

// Moves x_ past the text drawn last, in the font it was drawn in. Waiting until now spares the
// measuring of a text that ends its line, because NewLine drops it. pendingFont_ doubles as the
// flag that an advance is waiting.
void PrinterDevice::AdvancePending() const
{
    if (!pendingFont_) return;
    const FontEntry* f = pendingFont_;
    pendingFont_ = nullptr;
    x_ += Width(*f, pendingAdvance_);
}

int PrinterDevice::CurrentX() const
{
    AdvancePending();
    return x_;
}

// Twelve points at 1200 dpi become 12 * 1200 / 72 = 200 pixels. The size is kept at 1 or more,
// since Qt rejects a pixel size of zero.
QFont PrinterDevice::DeviceFont() const
{
    QFont f = font_;
    // Point sizes are physical; the printer's resolution turns them into device pixels.
    f.setPixelSize(qMax(1, qRound(font_.pointSizeF() * Device()->logicalDpiY() / 72.0)));
    return f;
}

int PrinterDevice::TextWidth(const std::string& text) const { return Width(Current(), text); }

// The height of a line in the current font; the text itself makes no difference.
int PrinterDevice::TextHeight(const std::string&) const { return qRound(Current().metrics.height() / DevPerTwipY()); }

// The width inside the margins, in twips. Portrait Letter with quarter inch margins is 8.5 - 0.5 =
// 8 inches, or 11520.
int PrinterDevice::ScaleWidth() const
{
    return qRound(Device()->pageLayout().paintRectPixels(Resolution()).width() / DevPerTwipX());
}

int PrinterDevice::ScaleHeight() const
{
    return qRound(Device()->pageLayout().paintRectPixels(Resolution()).height() / DevPerTwipY());
}

// Opens the job at the first drawing call, so a report that draws nothing makes no file. On false
// no job is left open, and the next drawing call tries again.
bool PrinterDevice::EnsureStarted()
{
    if (Drawing()) {
        if (pendingNewPage_) {
            // The next job of a combined document starts on a fresh sheet.
            pendingNewPage_ = false;
            // The gathered glyphs belong to the page being left, so they are drawn before the new
            // one begins.
            Flush();
            if (pages_) pages_->NewPage();
            else Target()->newPage();
        }
        return true;
    }
    pendingNewPage_ = false;
    if (pdf_) {
        QString file = pdfFixedFile_;
        if (file.isEmpty()) {
            file = ReservePdfName();
            if (file.isEmpty()) return false;
            // Listed before the file is known to open; the failure paths below take the name off
            // the list and delete the file.
            pdfFiles_ << file;
        }
        if (!writer_) printer_->setOutputFileName(file);
        lastPdf_ = file;
    }
    if (writer_) {
        const QPageLayout layout = writer_->pageLayout();
        // Given the resolution the fonts were measured at, because glyph positions reach PdfPages
        // in device pixels.
        pages_ = std::make_unique<PdfPages>(lastPdf_, layout.fullRect(QPageLayout::Point).size(),
                                            layout.margins(QPageLayout::Point), Resolution(), jobName_);
        pagesFailed_ = false;
        if (!pages_->Ok()) {
            pages_.reset();
            // Deletes only a file reserved in this call. A file fixed by the caller is not in
            // pdfFiles_ and is left alone.
            if (pdfFixedFile_.isEmpty() && !pdfFiles_.isEmpty() && pdfFiles_.back() == lastPdf_) QFile::remove(pdfFiles_.takeLast());
            return false;
        }
        page_ = 1;
        return true;
    }
    if (!pdf_) {
        // The job is written as a PDF of its own, on the printer's page, and handed to
        // the print system when it ends (SubmitOrKeep).
        QTemporaryFile temp(QDir(QDir::tempPath()).filePath("voze-job-XXXXXX.pdf"));
        // The temporary file only supplies a unique name. With automatic removal on, it would be
        // deleted at the end of this block while jobPrinter_ still has to write to it.
        temp.setAutoRemove(false);
        if (!temp.open()) return false;
        jobFile_ = temp.fileName();
        temp.close();
        jobPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        jobPrinter_->setOutputFormat(QPrinter::PdfFormat);
        jobPrinter_->setOutputFileName(jobFile_);
        // Gives the PDF the paper, orientation and margins of the printer the report is measured
        // on.
        jobPrinter_->setPageLayout(printer_->pageLayout());
        jobPrinter_->setDocName(jobName_);
    }
    printer_->setDocName(jobName_);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(Target())) {
        painter_.reset();
        if (jobPrinter_) {
            jobPrinter_.reset();
            QFile::remove(std::exchange(jobFile_, QString()));
        }
        if (pdf_ && pdfFixedFile_.isEmpty() && !pdfFiles_.isEmpty() && pdfFiles_.back() == lastPdf_) {
            QFile::remove(pdfFiles_.takeLast());  // the name taken for it stays free
        }
        return false;
    }
    page_ = 1;
    return true;
}

// Returns the path of a new, empty file, or an empty string when none can be made. Characters
// outside the permitted set are dropped, so "A/R Aging: May" becomes "AR Aging May"; a name with
// nothing left becomes "VOZE". The time follows, and jobs of the same name in the same second get
// " (2)", " (3)" and so on.
QString PrinterDevice::ReservePdfName()
{
    QDir().mkpath(pdfFolder_);
    QString base = jobName_;
    base.replace(QRegularExpression("[^A-Za-z0-9 _-]"), "");
    base = base.trimmed();
    if (base.isEmpty()) base = "VOZE";
    base += " " + QDateTime::currentDateTime().toString("yyyy-MM-dd hh.mm.ss");
    // The name is taken by creating the file: a job never replaces another's PDF.
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = QDir(pdfFolder_).filePath(base + (n == 1 ? QString() : QString(" (%1)").arg(n)) + ".pdf");
        QFile reserve(candidate);
        if (reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return candidate;
        if (!reserve.exists()) break;  // the folder cannot be written to
    }
    return {};
}

// A refused job still returns success if its PDF could be kept; the refusal is then found through
// TakeFailures. An error means the report was neither accepted by the queue nor kept.
ledger::Status PrinterDevice::SubmitOrKeep(bool written)
{
    // The printer object is let go first, so it no longer holds the file when that is submitted,
    // renamed or deleted.
    jobPrinter_.reset();
    const QString file = std::exchange(jobFile_, QString());
    const auto printerError = [] { return std::unexpected(ledger::FileError::Make(482, "Printer error")); };
    if (!written) {
        QFile::remove(file);
        return printerError();
    }
    const QString reason = SubmitJob(queue_, file, jobName_, printer_->pageLayout().pageSize().key());
    if (reason.isEmpty()) {
        QFile::remove(file);
        return {};
    }
    // Refused: the report stays, as a PDF in the reports folder.
    const QString kept = ReservePdfName();
    // QFile::rename does not overwrite, so the empty file that reserved the name has to go first.
    if (kept.isEmpty() || !QFile::remove(kept) || !QFile::rename(file, kept)) {
        QFile::remove(file);
        return printerError();
    }
    lastPdf_ = kept;
    failures_ << PrintFailure{queue_, reason, kept};
    return {};
}

// Draws at the current position and leaves x_ alone, noting the text so that its width can be
// added later. On the painter path nothing is painted yet: glyphs of the same raw font gather in
// one run, even across calls, until Flush.
void PrinterDevice::DrawText(const std::string& text)
{
    // Without this the text would be placed on top of the one drawn before it on the line.
    AdvancePending();
    if (!EnsureStarted()) return;
    const QPointF at(x_ * DevPerTwipX(), y_ * DevPerTwipY());
    if (pages_) {
        // The PDF writer joins the text of a line itself.
        const ShapedText& shaped = ShapedForPdf(text);
        const std::span<const PdfGlyph> glyphs(shaped.glyphs);
        std::size_t from = 0;
        for (const auto& [raw, count] : shaped.runs) {
            // A run that fails does not stop the report; EndPainter turns the flag into an error
            // once the document is finished.
            if (!pages_->DrawGlyphs(raw, glyphs.subspan(from, count), at, Current().font)) pagesFailed_ = true;
            from += count;
        }
        pendingAdvance_ = text;
        pendingFont_ = &Current();
        return;
    }
    for (const QGlyphRun& run : Shaped(text)) {
        // A painter glyph run has a single font, so a change of font draws what has gathered and
        // starts a new run from this one.
        if (unflushedGlyphs_.isEmpty() || unflushed_.rawFont() != run.rawFont()) {
            Flush();
            unflushed_ = run;
        }
        unflushedGlyphs_ += run.glyphIndexes();
        // Positions are made relative to the page here, because the texts gathered in one run
        // start at different places; Flush can then draw them all from the origin.
        for (const QPointF& p : run.positions()) unflushedPositions_.append(p + at);
    }
    pendingAdvance_ = text;
    pendingFont_ = &Current();
}

// Has to run before anything that changes the page or ends the painter. Without an active painter
// the gathered glyphs are dropped.
void PrinterDevice::Flush()
{
    if (unflushedGlyphs_.isEmpty()) return;
    if (painter_ && painter_->isActive()) {
        unflushed_.setGlyphIndexes(unflushedGlyphs_);
        unflushed_.setPositions(unflushedPositions_);
        painter_->drawGlyphRun(QPointF(0, 0), unflushed_);
    }
    unflushedGlyphs_.clear();
    unflushedPositions_.clear();
}

void PrinterDevice::NewLine()
{
    Flush();
    // The step is the height of the font current now, even when the line also holds text in a
    // larger one.
    y_ += TextHeight("X");
    x_ = 0;
    // The next line starts at zero, so the waiting advance is dropped unmeasured; applied later,
    // it would shift the first text of that line.
    pendingFont_ = nullptr;
}

void PrinterDevice::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!EnsureStarted()) return;
    // Keeps the drawing order: text drawn before the line is painted before it.
    Flush();
    const QPointF from(x1 * DevPerTwipX(), y1 * DevPerTwipY()), to(x2 * DevPerTwipX(), y2 * DevPerTwipY());
    if (pages_) pages_->DrawLine(from, to);
    else painter_->drawLine(from, to);
}

// When no job is open yet, EnsureStarted opens it on page 1 and this call then moves to page 2,
// leaving the first sheet blank.
void PrinterDevice::NewPage()
{
    if (!EnsureStarted()) return;
    Flush();
    if (pages_) pages_->NewPage();
    else Target()->newPage();
    ++page_;
    x_ = 0;
    y_ = 0;
    pendingFont_ = nullptr;
}

ledger::Status PrinterDevice::EndDoc()
{
    x_ = y_ = 0;
    pendingFont_ = nullptr;
    page_ = 1;
    Flush();
    if (combine_) {
        // The page break only waits here. EnsureStarted makes it when the next report draws
        // something, so the last report leaves no blank sheet behind it.
        if (Drawing()) pendingNewPage_ = true;
        return {};
    }
    return EndPainter();
}

// Closes whichever target is open and reports how it went. With no job open it succeeds.
ledger::Status PrinterDevice::EndPainter()
{
    Flush();
    pendingNewPage_ = false;
    if (pages_) {
        const bool written = pages_->Finish();
        // Read before pages_ is released, as the error is kept in that object.
        const int error = pages_->WriteError();
        pages_.reset();
        // A file that could not be written says why (a full disk); a font that could not
        // be embedded is the printer's error.
        if (!written && error) return std::unexpected(ledger::FileError::FromErrno(error));
        if (!written || pagesFailed_) return std::unexpected(ledger::FileError::Make(482, "Printer error"));
        return {};
    }
    if (!painter_) return {};
    const bool ok = painter_->end();
    painter_.reset();
    // The painter has let go of the temporary PDF by now, so it can be handed to the queue, or
    // deleted if painting failed.
    if (jobPrinter_) return SubmitOrKeep(ok);
    if (!ok) return std::unexpected(ledger::FileError::Make(482, "Printer error"));
    // Printed to a PDF file because the printer was out of reach: a failure of that printer.
    if (pdf_ && !unreachable_.isEmpty() && pdfFixedFile_.isEmpty() && !pdfFiles_.isEmpty() && pdfFiles_.back() == lastPdf_)
        failures_ << PrintFailure{lastQueue_, unreachable_, pdfFiles_.takeLast()};
    return {};
}

// Ends the document whether or not combine_ is set, and drops a page break still waiting.
ledger::Status PrinterDevice::FinishCombined()
{
    x_ = y_ = 0;
    pendingFont_ = nullptr;
    page_ = 1;
    return EndPainter();
}

// Abandons the job: gathered glyphs are thrown away instead of drawn, and the temporary PDF is
// deleted without being submitted.
void PrinterDevice::KillDoc()
{
    pendingNewPage_ = false;
    unflushedGlyphs_.clear();
    unflushedPositions_.clear();
    if (pages_) {
        // Abandoned: what was written of it goes.
        pages_.reset();
        if (!lastPdf_.isEmpty()) QFile::remove(lastPdf_);
    }
    if (painter_) {
        // The abort goes to the object being painted on, which for a print job is its temporary
        // PDF and not the real printer.
        if (jobPrinter_) jobPrinter_->abort();
        else if (printer_) printer_->abort();
        painter_->end();
        painter_.reset();
    }
    jobPrinter_.reset();
    if (!jobFile_.isEmpty()) QFile::remove(std::exchange(jobFile_, QString()));
    x_ = y_ = 0;
    pendingFont_ = nullptr;
    page_ = 1;
}

// The distance from the corner of the paper to the printable area, in device pixels and not twips.
// A quarter inch margin at 1200 dpi gives 300.
void PrinterDevice::PrintingOffset(int& x, int& y) const
{
    const QRect paper = Device()->pageLayout().fullRectPixels(Resolution());
    const QRect paint = Device()->pageLayout().paintRectPixels(Resolution());
    x = paint.left() - paper.left();
    y = paint.top() - paper.top();
}

int PrinterDevice::ResolutionX() const { return Resolution(); }

}  // namespace platform
