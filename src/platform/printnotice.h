#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "ledger/ledger.h"
#include "platform/printerdevice.h"

namespace platform {

// Before a print run of a window: the printer of the moment is looked up again (a
// PrinterDevice; another page device stays as it is), the printing offsets are taken
// again at the run's printer preparation, and earlier jobs' notices are forgotten.
void PrepareForPrintRun(ledger::PageDevice& printer, ledger::Ledger& ledger);

// What the user is told after a print run: where the PDF files went when there is no
// printer, and which printer refused which report, why, and where the report was kept.
// Empty when every job went to its printer.
QString PrintNoticeText(const QStringList& pdfFiles, const QList<PrintFailure>& failures);

// The same from the device, whose lists it empties (nothing for another page device).
QString TakePrintNotice(ledger::PageDevice& printer);

}  // namespace platform
