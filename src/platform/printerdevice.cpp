#include "platform/printerdevice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "platform/text1252.h"

namespace platform {

PrinterDevice::PrinterDevice()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    pdf_ = info.isNull();
    if (pdf_) UsePdf();
    else {
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        // Qt keeps its own first page size (A4) whenever the printer offers it; the
        // reports belong on the paper the printer is set up with.
        printer_->setPageSize(info.defaultPageSize());
    }
    pdfFolder_ = QDir::home().filePath("VOZE-Reports");
    if (!SetFontName("Arial")) font_ = QFont("Arial");
    font_.setPointSizeF(12);
}

PrinterDevice::~PrinterDevice()
{
    if (painter_ && painter_->isActive()) painter_->end();
}

void PrinterDevice::UsePdf()
{
    pdf_ = true;
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setPageSize(QPageSize(QPageSize::Letter));
    // A quarter inch all round, like the unprintable margins of a laser printer: the
    // reports' right-hand columns reach to three eighths of an inch from the edge.
    printer_->setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
}

void PrinterDevice::SetJobName(const std::string& name) { jobName_ = FromAnsi(name); }

QStringList PrinterDevice::TakePdfFiles()
{
    QStringList out;
    out.swap(pdfFiles_);
    return out;
}

void PrinterDevice::SetPdfFile(const QString& file)
{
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
    if (!QFontDatabase::hasFamily(family) && (standIn.isEmpty() || !QFontDatabase::hasFamily(standIn))) return false;
    font_.setFamily(QFontDatabase::hasFamily(family) ? family : standIn);
    fontName_ = family;
    return true;
}

std::string PrinterDevice::FontName() const { return ToAnsi(fontName_.isEmpty() ? font_.family() : fontName_); }
void PrinterDevice::SetFontSize(double points) { font_.setPointSizeF(points); }
double PrinterDevice::FontSize() const { return font_.pointSizeF(); }
void PrinterDevice::SetBold(bool on) { font_.setBold(on); }
void PrinterDevice::SetItalic(bool on) { font_.setItalic(on); }

double PrinterDevice::DevPerTwipX() const { return printer_->logicalDpiX() / 1440.0; }
double PrinterDevice::DevPerTwipY() const { return printer_->logicalDpiY() / 1440.0; }

QFont PrinterDevice::DeviceFont() const
{
    QFont f = font_;
    // Point sizes are physical; the printer's resolution turns them into device pixels.
    f.setPixelSize(qMax(1, qRound(font_.pointSizeF() * printer_->logicalDpiY() / 72.0)));
    return f;
}

int PrinterDevice::TextWidth(const std::string& text) const
{
    const QFontMetricsF fm(DeviceFont(), printer_.get());
    return qRound(fm.horizontalAdvance(FromAnsi(text)) / DevPerTwipX());
}

int PrinterDevice::TextHeight(const std::string&) const
{
    const QFontMetricsF fm(DeviceFont(), printer_.get());
    return qRound(fm.height() / DevPerTwipY());
}

int PrinterDevice::ScaleWidth() const
{
    return qRound(printer_->pageLayout().paintRectPixels(printer_->resolution()).width() / DevPerTwipX());
}

int PrinterDevice::ScaleHeight() const
{
    return qRound(printer_->pageLayout().paintRectPixels(printer_->resolution()).height() / DevPerTwipY());
}

bool PrinterDevice::EnsureStarted()
{
    if (painter_ && painter_->isActive()) {
        if (pendingNewPage_) {
            // The next job of a combined document starts on a fresh sheet.
            pendingNewPage_ = false;
            printer_->newPage();
        }
        return true;
    }
    pendingNewPage_ = false;
    if (pdf_) {
        QString file = pdfFixedFile_;
        if (file.isEmpty()) {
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
                if (reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                    file = candidate;
                    break;
                }
                if (!reserve.exists()) break;  // the folder cannot be written to
            }
            if (file.isEmpty()) return false;
            pdfFiles_ << file;
        }
        printer_->setOutputFileName(file);
        lastPdf_ = file;
    }
    printer_->setDocName(jobName_);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        if (pdf_ && pdfFixedFile_.isEmpty() && !pdfFiles_.isEmpty() && pdfFiles_.back() == lastPdf_) {
            QFile::remove(pdfFiles_.takeLast());  // the name taken for it stays free
        }
        return false;
    }
    page_ = 1;
    return true;
}

void PrinterDevice::DrawText(const std::string& text)
{
    if (!EnsureStarted()) return;
    const QFont f = DeviceFont();
    painter_->setFont(f);
    const QFontMetricsF fm(f, printer_.get());
    const QString s = FromAnsi(text);
    painter_->drawText(QPointF(x_ * DevPerTwipX(), y_ * DevPerTwipY() + fm.ascent()), s);
    x_ += qRound(fm.horizontalAdvance(s) / DevPerTwipX());
}

void PrinterDevice::NewLine()
{
    y_ += TextHeight("X");
    x_ = 0;
}

void PrinterDevice::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!EnsureStarted()) return;
    painter_->drawLine(QPointF(x1 * DevPerTwipX(), y1 * DevPerTwipY()), QPointF(x2 * DevPerTwipX(), y2 * DevPerTwipY()));
}

void PrinterDevice::NewPage()
{
    if (!EnsureStarted()) return;
    printer_->newPage();
    ++page_;
    x_ = 0;
    y_ = 0;
}

ledger::Status PrinterDevice::EndDoc()
{
    x_ = y_ = 0;
    page_ = 1;
    if (combine_) {
        if (painter_ && painter_->isActive()) pendingNewPage_ = true;
        return {};
    }
    return EndPainter();
}

ledger::Status PrinterDevice::EndPainter()
{
    pendingNewPage_ = false;
    if (!painter_) return {};
    const bool ok = painter_->end();
    painter_.reset();
    if (!ok) return std::unexpected(ledger::FileError::Make(482, "Printer error"));
    return {};
}

ledger::Status PrinterDevice::FinishCombined()
{
    x_ = y_ = 0;
    page_ = 1;
    return EndPainter();
}

void PrinterDevice::KillDoc()
{
    pendingNewPage_ = false;
    if (painter_) {
        printer_->abort();
        painter_->end();
        painter_.reset();
    }
    x_ = y_ = 0;
    page_ = 1;
}

void PrinterDevice::PrintingOffset(int& x, int& y) const
{
    const QRect paper = printer_->pageLayout().fullRectPixels(printer_->resolution());
    const QRect paint = printer_->pageLayout().paintRectPixels(printer_->resolution());
    x = paint.left() - paper.left();
    y = paint.top() - paper.top();
}

int PrinterDevice::ResolutionX() const { return printer_->resolution(); }

}  // namespace platform
