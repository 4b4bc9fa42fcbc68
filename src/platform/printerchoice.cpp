/*
 * Turns the stored printer settings into a PrinterChoice and back, and resolves its paper key to a
 * Qt page size. Everything is stored as strings, and any orientation other than "landscape" loads
 * as portrait.
 */
#include "platform/printerchoice.h"

#include <QPageSize>

#include "platform/settings.h"

namespace platform {

QPageSize PrinterChoice::PaperSize() const
{
    if (Paper.isEmpty()) return {};
    // The key must match exactly, so "a4" finds nothing and gives the invalid size.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
        if (size.key() == Paper) return size;
    }
    return {};
}

PrinterChoice LoadPrinterChoice()
{
    const auto s = ProgramSettings();
    PrinterChoice c;
    c.Printer = s->value("Printer/Name").toString();
    c.Paper = s->value("Printer/Paper").toString();
    c.Orientation = s->value("Printer/Orientation").toString() == "landscape" ? QPageLayout::Landscape : QPageLayout::Portrait;
    return c;
}

bool SavePrinterChoice(const PrinterChoice& choice)
{
    const auto s = ProgramSettings();
    s->setValue("Printer/Name", choice.Printer);
    s->setValue("Printer/Paper", choice.Paper);
    s->setValue("Printer/Orientation", choice.Orientation == QPageLayout::Landscape ? "landscape" : "portrait");
    // Writes the values out now, so the status returned covers that write too.
    s->sync();
    return s->status() == QSettings::NoError;
}

}  // namespace platform
