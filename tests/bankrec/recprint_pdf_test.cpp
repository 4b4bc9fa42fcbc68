// The printed reconciliation as a real PDF: the amounts of the figures, the adjustments'
// too, end in one column (read back with pdftotext -bbox, in points from the page's edge).
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "bankrec/checklist.h"
#include "bankrec/recprint.h"
#include "bankrecfixture.h"
#include "ledger/format.h"
#include "platform/printerdevice.h"
#include "support/templedger.h"

using namespace bankrec;
using namespace bankrectest;

namespace {

// Every word of the PDF with the right edge of its box.
QList<QPair<QString, double>> Words(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    QList<QPair<QString, double>> out;
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return out;
    static const QRegularExpression word(R"re(<word xMin="[0-9.]+" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        out << qMakePair(m.captured(2), m.captured(1).toDouble());
    }
    return out;
}

}  // namespace

class RecPrintPdfTest : public QObject {
    Q_OBJECT

private slots:
    void theAdjustmentsEndInTheColumnOfTheOtherAmounts()
    {
        UsDates();
        Worksheet ws;
        ws.SetChecks({ItemText("101", Feb(5), Cents(50000))});
        ws.ToggleCheck(0);
        ws.Descriptions = {"Service charge", "Deposit in transit", "", "", ""};
        ws.Amounts = {"12345.67", "7.5", "1250", "", "", ""};
        PrintInput in;
        in.CompanyName = "Demo Co";
        in.PeriodEnd = "February 28, 2026";
        in.GlText = ledger::FormatAmount(Cents(1234567));
        in.Result = Reconcile(ws.Amounts, ws.OutstandingTotal(), in.GlText);
        testsupport::TempDir dir;
        const QString pdf = QString::fromStdString((dir.Path() / "rec.pdf").string());
        platform::PrinterDevice printer;
        printer.SetPdfFile(pdf);
        printer.SetFontName("Arial");
        int offX = 0, offY = 0;
        printer.PrintingOffset(offX, offY);
        const int twipsX = offX * 1440 / printer.ResolutionX(), twipsY = offY * 1440 / printer.ResolutionX();
        QVERIFY(PrintReconciliation(printer, twipsX, twipsY, ws, in).has_value());

        QMap<QString, double> right;
        for (const auto& [text, x] : Words(pdf))
            if (!right.contains(text)) right[text] = x;
        // Amounts without parentheses: their right edges are the column's.
        const QStringList amounts{"12,345.67", "7.50", "1,250.00", "12,345.67"};
        QVERIFY2(right.contains("7.50") && right.contains("1,250.00"), qPrintable(QStringList(right.keys()).join(' ')));
        const double column = right["12,345.67"];
        for (const QString& a : amounts)
            QVERIFY2(qAbs(right[a] - column) < 0.5, qPrintable(QString("%1 ends at %2, the column at %3").arg(a).arg(right[a]).arg(column)));
        // The column stands where the figures go: the decimal point at 6720
        // twips (336 pt) from the paper's edge, the cents after it.
        QVERIFY2(column > 336 && column < 356, qPrintable(QString::number(column)));
    }
};

QTEST_MAIN(RecPrintPdfTest)
#include "recprint_pdf_test.moc"
