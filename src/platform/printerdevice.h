#pragma once
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>

#include "ledger/pagedevice.h"

class QPainter;
class QPrinter;

namespace platform {

// The program's printer: the system's default printer when there is one, otherwise a
// PDF printer that writes every print job to its own file in PdfFolder(), so that
// printing always works. Positions are twips from the corner of the printable area.
class PrinterDevice : public ledger::PageDevice {
public:
    PrinterDevice();
    ~PrinterDevice() override;

    bool IsPdfPrinter() const { return pdf_; }
    QString PdfFolder() const { return pdfFolder_; }
    void SetPdfFolder(const QString& folder) { pdfFolder_ = folder; }
    // The file the current or last PDF job went to.
    QString LastPdfFile() const { return lastPdf_; }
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
    QPrinter* QtPrinter() { return printer_.get(); }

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
    int CurrentX() const override { return x_; }
    int CurrentY() const override { return y_; }
    void SetCurrentX(int twips) override { x_ = twips; }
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
    bool EnsureStarted();
    void UsePdf();
    ledger::Status EndPainter();
    double DevPerTwipX() const;
    double DevPerTwipY() const;
    QFont DeviceFont() const;

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    bool pdf_ = false;
    QString pdfFolder_;
    QString pdfFixedFile_;
    QString lastPdf_;
    QStringList pdfFiles_;
    QString jobName_ = "VOZE";
    QFont font_;
    QString fontName_;  // the name asked for (a stand-in family may draw it)
    int x_ = 0, y_ = 0;
    int page_ = 1;
    bool combine_ = false;
    bool pendingNewPage_ = false;
};

}  // namespace platform
