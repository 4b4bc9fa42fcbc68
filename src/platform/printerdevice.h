#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "ledger/pagedevice.h"
#include "platform/printerchoice.h"
#include "platform/pdfpages.h"
#include "platform/recentcache.h"

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

namespace platform {

class PdfPages;

// A print job the printer did not take: the printer's name, the print system's reason,
// and the PDF the report was kept in instead.
struct PrintFailure {
    QString Printer;
    QString Reason;
    QString File;
};

// The program's printer: the printer chosen in Printer Setup, else the system's default
// printer, when there is one; otherwise a PDF printer that writes every print job to its
// own file in PdfFolder(), so that printing always works. Positions are twips from the
// corner of the printable area.
//
// A job for a printer is written as a PDF file of its own and handed to the print system
// when it ends; a job the print system refuses (a queue rejecting jobs, a scheduler gone)
// is kept in PdfFolder() instead and listed by TakeFailures(): a report is never lost.
// LookUpPrinter() asks the print system again for the printer and its paper; the windows
// call it before every print run.
//
// A device made for PDF files only (batch printing) never asks the system for its
// printers and writes its files through the program's own PDF writer (PdfPages,
// pdfpages.h): the same glyphs at the same places and the same text as Qt's PDF printer
// gives, written several times faster. It
// measures with a QPdfWriter that never opens a file, and has no QtPrinter().
class PrinterDevice : public ledger::PageDevice {
public:
    enum class Kind { SystemPrinter, PdfOnly };
    explicit PrinterDevice(Kind kind = Kind::SystemPrinter);
    ~PrinterDevice() override;

    // The printer of the moment: the chosen one (if it still exists) or the default, on
    // the chosen paper (if that printer has it) or its own, in the chosen orientation.
    // Nothing changes for a PDF-only device, a fixed PDF file, or in the middle of a job.
    void LookUpPrinter();
    // The print queue jobs go to; empty while printing to PDF files.
    QString QueueName() const { return queue_; }
    // The jobs refused since the last call, and forgets them.
    QList<PrintFailure> TakeFailures();

    bool IsPdfPrinter() const { return pdf_; }
    QString PdfFolder() const { return pdfFolder_; }
    void SetPdfFolder(const QString& folder) { pdfFolder_ = folder; }
    // Print jobs are named for the system's print queue; without a printer each job's PDF
    // is named after the job and the time it started ("Balance Sheet 2026-12-22
    // 09.40.03.pdf", " (2)" and so on when that name is taken): a job never replaces a file.
    void SetJobName(const std::string& name) override;
    // The PDF files written since the last call, and forgets them.
    QStringList TakePdfFiles();
    // Forces the PDF printer and a fixed output file for the next job (batch printing).
    void SetPdfFile(const QString& file);
    // With combined jobs every ended job is followed by the next one in the same document
    // (from a fresh page, page numbers from 1), until FinishCombined ends the document.
    void SetCombineJobs(bool on) { combine_ = on; }
    ledger::Status FinishCombined();
    QPrinter* QtPrinter() { return printer_.get(); }  // null for a PDF-only device

    ledger::Result<std::vector<std::string>> FontList() override;
    bool SetFontName(const std::string& name) override;
    std::string FontName() const override;
    void SetFontSize(double points) override;
    double FontSize() const override;
    void SetBold(bool on) override;
    void SetItalic(bool on) override;
    int TextWidth(const std::string& text) const override;
    int TextHeight(const std::string& text) const override;
    int ScaleWidth() const override;
    int ScaleHeight() const override;
    int CurrentX() const override;
    int CurrentY() const override { return y_; }
    void SetCurrentX(int twips) override
    {
        x_ = twips;
        pendingFont_ = nullptr;
    }
    void SetCurrentY(int twips) override { y_ = twips; }
    void DrawText(const std::string& text) override;
    void NewLine() override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void NewPage() override;
    int Page() const override { return page_; }
    ledger::Status EndDoc() override;
    void KillDoc() override;
    void PrintingOffset(int& x, int& y) const override;
    int ResolutionX() const override;

private:
    // Text laid out for the PDF writer: its glyphs in order, and the font of each run of them.
    struct ShapedText {
        std::vector<PdfGlyph> glyphs;
        std::vector<std::pair<QRawFont, std::size_t>> runs;  // a font and how many glyphs it draws
    };
    // One font at one size and style on this printer, built once and kept for the job:
    // reports draw the same few fonts thousands of times. Widths and the shaped text of
    // strings drawn again (headings, column titles, rules, "Page") are kept with it, by
    // their text in the ledger's character set.
    struct FontEntry {
        QFont font;
        QFont deviceFont;  // the font resolved for the device once, for every layout
        QFontMetricsF metrics;
        // What is known of a text: an amount is measured (to align it) and then drawn.
        struct KnownText {
            int width = -1;  // twips; -1 until measured
            bool shaped = false;
            QList<QGlyphRun> runs;  // laid out from the top of the line, once shaped
            bool shapedForPdf = false;
            ShapedText pdf;  // the same, for the PDF writer
        };
        // A year's listings draw tens of thousands of different texts per font, many again
        // much later (dates, names): a smaller cache lays the same texts out over and over.
        RecentCache<KnownText> texts{65536};
        explicit FontEntry(const QFont& f, QPaintDevice* device) : font(f), deviceFont(f, device), metrics(f, device) {}
    };
    const FontEntry& Current() const;
    FontEntry::KnownText& Known(const FontEntry& f, const std::string& text) const;
    const QList<QGlyphRun>& Shaped(const std::string& text) const;
    const ShapedText& ShapedForPdf(const std::string& text) const;
    int Width(const FontEntry& f, const std::string& text) const;
    void ForgetFonts();
    void KeepResolution();
    QPagedPaintDevice* Device() const;
    int Resolution() const;

    bool EnsureStarted();
    QString ReservePdfName();
    ledger::Status SubmitOrKeep(bool written);
    QPagedPaintDevice* Target() const;
    bool Drawing() const;
    void UsePdf();
    ledger::Status EndPainter();
    double DevPerTwipX() const;
    double DevPerTwipY() const;
    QFont DeviceFont() const;
    void AdvancePending() const;
    void Flush();

    bool pdfOnly_ = false;
    std::unique_ptr<QPrinter> printer_;   // the system's printer, or Qt's PDF printer
    std::unique_ptr<QPrinter> jobPrinter_;  // the PDF file of a job for the system's printer
    QString jobFile_;
    QString queue_;             // the printer of the moment (empty: PDF files)
    QString lastQueue_;         // the printer found last, named when it is out of reach
    QString unreachable_;       // why the print system did not answer at the last look-up
    PrinterChoice choice_;
    QList<PrintFailure> failures_;
    std::unique_ptr<QPdfWriter> writer_;  // measures instead of the printer on a PDF-only device
    std::unique_ptr<PdfPages> pages_;     // the PDF-only device's document being written
    bool pagesFailed_ = false;            // a font of the job could not be written
    std::unique_ptr<QPainter> painter_;
    bool pdf_ = false;
    QString pdfFolder_;
    QString pdfFixedFile_;
    QString lastPdf_;
    QStringList pdfFiles_;
    QString jobName_ = "VOZE";
    QFont font_;
    QString fontName_;  // the name asked for (a stand-in family may draw it)
    // Keyed by family, points, bold and italic; emptied when the printer changes.
    mutable std::map<std::tuple<QString, double, bool, bool>, std::unique_ptr<FontEntry>> fonts_;
    mutable const FontEntry* current_ = nullptr;
    double devPerTwipX_ = 0, devPerTwipY_ = 0;
    // The text drawn last, whose width CurrentX still has to add: most drawn text is
    // followed by a new position or line, so it is measured only when asked for.
    mutable std::string pendingAdvance_;
    // The text looked up last: an amount is measured, drawn, and its width added.
    mutable const FontEntry* lastFont_ = nullptr;
    mutable std::string lastText_;
    mutable FontEntry::KnownText* last_ = nullptr;
    mutable std::size_t lastGeneration_ = 0;
    mutable const FontEntry* pendingFont_ = nullptr;
    // Glyphs drawn in one font and not yet handed to the painter: the PDF writer costs
    // the same for each piece of text it is given, however short, so the text of a page
    // goes to it in as few pieces as the fonts allow.
    QGlyphRun unflushed_;
    QList<quint32> unflushedGlyphs_;
    QList<QPointF> unflushedPositions_;
    mutable int x_ = 0;
    int y_ = 0;
    int page_ = 1;
    bool combine_ = false;
    bool pendingNewPage_ = false;
};

}  // namespace platform
