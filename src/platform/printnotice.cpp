/*
 * Brackets a print run: stale results are cleared from the device before it, and what the device
 * collected during it is turned into a message afterwards. PrepareForPrintRun must therefore come
 * before the jobs and TakePrintNotice after them. The wording itself depends only on the two lists
 * passed in, not on a device.
 */
#include "platform/printnotice.h"

#include <QDir>
#include <QFileInfo>

namespace platform {
namespace {

QString FolderOf(const QString& file) { return QDir::toNativeSeparators(QFileInfo(file).absolutePath()); }

// The list must not be empty, since the first file supplies the folder named for all of them.
QString SavedAs(const QStringList& files, const QString& one, const QString& several)
{
    if (files.size() == 1) return one + " \"" + QFileInfo(files.front()).fileName() + "\" in " + FolderOf(files.front()) + ".";
    return several + QString(" %1 PDF files in ").arg(files.size()) + FolderOf(files.front()) + ".";
}

}  // namespace

QString PrintNoticeText(const QStringList& pdfFiles, const QList<PrintFailure>& failures)
{
    QStringList parts;
    if (!pdfFiles.isEmpty())
        parts << SavedAs(pdfFiles, "There is no printer: the report was saved as",
                         "There is no printer: the reports were saved as");
    // One sentence per printer and reason, in the order they happened.
    QList<QPair<QString, QString>> seen;
    for (const PrintFailure& f : failures) {
        const QPair<QString, QString> key{f.Printer, f.Reason};
        // Failures A, B, A with equal reasons for A give two paragraphs, the first covering both
        // of A's files.
        if (seen.contains(key)) continue;
        seen << key;
        QStringList kept;
        // The scan meets the failure itself too, so there is at least one file for SavedAs.
        for (const PrintFailure& g : failures)
            if (g.Printer == f.Printer && g.Reason == f.Reason) kept << g.File;
        parts << "The printer \"" + f.Printer + "\" did not print " + (kept.size() == 1 ? "the report" : "the reports") +
                     ": " + f.Reason + ". " +
                     SavedAs(kept, "It was saved as", "They were saved as");
    }
    return parts.join("\n\n");
}

void PrepareForPrintRun(ledger::PageDevice& printer, ledger::Ledger& ledger)
{
    auto* device = dynamic_cast<PrinterDevice*>(&printer);
    // For another page device the ledger's printer data is kept as well.
    if (!device) return;
    device->LookUpPrinter();
    (void)device->TakePdfFiles();
    (void)device->TakeFailures();
    // Another printer or paper has other unprintable margins.
    ledger.ForgetPrinter();
}

QString TakePrintNotice(ledger::PageDevice& printer)
{
    auto* device = dynamic_cast<PrinterDevice*>(&printer);
    if (!device) return {};
    const QStringList pdfs = device->TakePdfFiles();
    return PrintNoticeText(pdfs, device->TakeFailures());
}

}  // namespace platform
