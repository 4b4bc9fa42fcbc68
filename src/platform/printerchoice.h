#pragma once
#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace platform {

// What Printer Setup keeps: the printer, the paper and the orientation. Empty parts
// follow the system: its default printer, that printer's own paper.
struct PrinterChoice {
    QString Printer;
    QString Paper;  // a page size's key ("Letter", "A4")
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    bool operator==(const PrinterChoice&) const = default;

    // The paper of the key, or an invalid size when none is chosen (or it is unknown).
    QPageSize PaperSize() const;
};

// Kept in the program's settings (platform/settings.h).
PrinterChoice LoadPrinterChoice();
bool SavePrinterChoice(const PrinterChoice& choice);

}  // namespace platform
