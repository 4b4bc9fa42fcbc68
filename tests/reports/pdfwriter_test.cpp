// The batch run's PDF writer against Qt's PDF printer: real reports of a small ledger,
// printed through both kinds of printer device, give the same text (pdftotext, plain and
// laid out) and pages that render alike (pdftoppm).
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QtTest>
#include <cstdlib>

#include "ledger/ledger.h"
#include "ledgerbuilder.h"
#include "platform/printerdevice.h"
#include "reports/printrun.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

using platform::PrinterDevice;

namespace {

QString Path(const testsupport::TempDir& dir, const char* name) { return QString::fromStdString((dir / name).string()); }

// What a poppler tool prints, or a line that says it failed (and so differs from any PDF's text).
QByteArray Run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        return "failed: " + tool.toUtf8() + " " + args.join(' ').toUtf8() + "\n" + p.readAllStandardError();
    }
    return p.readAllStandardOutput();
}

QByteArray Title(const QString& pdf)
{
    for (const QByteArray& line : Run("pdfinfo", {pdf}).split('\n')) {
        if (line.startsWith("Title:")) return line.mid(6).trimmed();
    }
    return "(no title)";
}

QByteArray Text(const QString& pdf, bool layout)
{
    return layout ? Run("pdftotext", {"-layout", pdf, "-"}) : Run("pdftotext", {pdf, "-"});
}

// Pages of the two files rendered alike, in grey at 100 dpi: no pixel differs by more
// than 96 of 255 and at most one in a hundred by more than 25. A glyph or rule missing,
// added or moved by a pixel gives differences of the full 255; what the limits allow is
// the rasteriser placing a glyph a quarter of a pixel over when its place, equal to a
// hundred-thousandth of a pixel in the two files, falls on a pixel's edge.
QString CompareRenders(const QString& a, const QString& b, int pages, const testsupport::TempDir& dir)
{
    for (int page = 1; page <= pages; ++page) {
        QImage images[2];
        const QString pdfs[2] = {a, b};
        for (int i = 0; i < 2; ++i) {
            const QString stem = Path(dir, i ? "render-b" : "render-a");
            const QString n = QString::number(page);
            Run("pdftoppm", {"-r", "100", "-gray", "-singlefile", "-f", n, "-l", n, pdfs[i], stem});
            images[i] = QImage(stem + ".pgm").convertToFormat(QImage::Format_Grayscale8);
            if (images[i].isNull()) return QString("page %1 of %2 did not render").arg(page).arg(pdfs[i]);
        }
        if (images[0].size() != images[1].size()) return QString("page %1: the page sizes differ").arg(page);
        int worst = 0;
        qint64 off = 0, inked = 0;
        for (int y = 0; y < images[0].height(); ++y) {
            const uchar* p = images[0].constScanLine(y);
            const uchar* q = images[1].constScanLine(y);
            for (int x = 0; x < images[0].width(); ++x) {
                const int d = std::abs(p[x] - q[x]);
                worst = std::max(worst, d);
                if (d > 25) ++off;
                if (p[x] < 128) ++inked;
            }
        }
        const qint64 pixels = qint64(images[0].width()) * images[0].height();
        if (inked == 0) return QString("page %1 is blank").arg(page);
        if (worst > 96 || off * 100 > pixels) {
            return QString("page %1: worst pixel difference %2, %3 of %4 pixels differ by more than 25").arg(page).arg(worst).arg(off).arg(pixels);
        }
    }
    return {};
}

}  // namespace

class PdfWriterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(ledgerbuilder::MakeSized(dir_.Path(), 400, 7, 3));
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext (poppler-utils) is needed");
        QVERIFY2(!QStandardPaths::findExecutable("pdftoppm").isEmpty(), "pdftoppm (poppler-utils) is needed");
    }

    void reportsPrintTheSame_data()
    {
        QTest::addColumn<QList<int>>("reports");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("pagesToRender");
        QTest::newRow("statements, 12 point") << QList<int>{reports::kBalanceSheet, reports::kIncomeStatement} << 12.0 << 2;
        QTest::newRow("listing and ledger, 10 point")
            << QList<int>{reports::kTransactionListing, reports::kGeneralLedger} << 10.0 << 3;
        QTest::newRow("chart and account summary") << QList<int>{reports::kChartOfAccounts, reports::kAccountSummary} << 12.0 << 2;
    }
    void reportsPrintTheSame()
    {
        QFETCH(QList<int>, reports);
        QFETCH(double, points);
        QFETCH(int, pagesToRender);
        testsupport::TempDir out;
        const QString viaQt = Path(out, "qt.pdf"), viaWriter = Path(out, "writer.pdf");
        for (const bool pdfOnly : {false, true}) {
            ledger::Ledger ledger;
            testsupport::Load(ledger, dir_.Path());
            PrinterDevice printer(pdfOnly ? PrinterDevice::Kind::PdfOnly : PrinterDevice::Kind::SystemPrinter);
            printer.SetPdfFile(pdfOnly ? viaWriter : viaQt);  // Qt's PDF printer even where there is a printer
            printer.SetCombineJobs(true);
            QVERIFY(printer.SetFontName("Arial"));
            printer.SetFontSize(points);
            reports::RunRequest request;
            for (int r : reports) request.Reports[static_cast<std::size_t>(r)] = true;
            request.FirstSelIdx = 0;
            request.LastSelIdx = 2;
            request.ReportDate = "March 31, 2026";
            request.TwelvePoint = points == 12;
            request.SummaryAccount = "1030";
            testsupport::ScriptedPrompter prompter;
            reports::PrintRun run(ledger, printer, prompter);
            const reports::RunOutcome outcome = run.Run(request);
            QVERIFY(!outcome.Aborted && !outcome.Stopped && !outcome.PrinterFailed);
            QVERIFY(printer.FinishCombined());
        }
        for (const bool layout : {false, true}) {
            const QByteArray expected = Text(viaQt, layout);
            QVERIFY2(expected.contains(reports::kReportTitles[reports.front()]), expected.left(400).constData());
            QCOMPARE(Text(viaWriter, layout), expected);
        }
        const QString renders = CompareRenders(viaQt, viaWriter, pagesToRender, out);
        QVERIFY2(renders.isEmpty(), qPrintable(renders));
        // Named for its first report, as Qt's printer names it.
        const QByteArray title = Title(viaQt);
        QVERIFY2(title.contains("Statement") || title.contains("Listing") || title.contains("Chart"), title.constData());
        QCOMPARE(Title(viaWriter), title);
    }

    // Text the reports hardly print: the characters a PDF string escapes, Windows-1252
    // letters, styles, a drawn rule, and several pieces of text on one line.
    void drawnPagesPrintTheSame()
    {
        testsupport::TempDir out;
        const QString viaQt = Path(out, "qt.pdf"), viaWriter = Path(out, "writer.pdf");
        for (const bool pdfOnly : {false, true}) {
            PrinterDevice d(pdfOnly ? PrinterDevice::Kind::PdfOnly : PrinterDevice::Kind::SystemPrinter);
            d.SetPdfFile(pdfOnly ? viaWriter : viaQt);
            QVERIFY(d.SetFontName("Arial"));
            d.SetJobName("Caf\xe9 (Reports) \\ 100%");
            for (int page = 0; page < 2; ++page) {
                if (page) d.NewPage();
                for (int line = 0; line < 30; ++line) {
                    d.SetFontSize(line % 3 ? 10 : 12);
                    d.SetBold(line % 5 == 0);
                    d.SetItalic(line % 7 == 0);
                    d.SetCurrentX(600);
                    d.DrawText("Caf\xe9 \xa3" + std::to_string(line) + " (AV) \\ Wa");
                    d.DrawText(" T.Y.");
                    d.SetCurrentX(6000);
                    d.DrawText(line % 2 ? "(1,234.56)" : "------------------------------");
                    d.NewLine();
                }
                d.DrawLine(600, d.CurrentY(), 11000, d.CurrentY());
            }
                QVERIFY(d.EndDoc());
        }
        // Lines of two sizes interleaved: the plain text's reading order hangs on thresholds
        // that glyph places equal to a millionth of a point tip either way; the laid-out
        // text and the text in drawing order are the same.
        for (const bool layout : {false, true}) {
            const QByteArray expected = layout ? Text(viaQt, true) : Run("pdftotext", {"-raw", viaQt, "-"});
            QVERIFY(expected.contains("Caf\xc3\xa9 \xc2\xa3" "12 (AV) \\ Wa T.Y."));
            QCOMPARE(layout ? Text(viaWriter, true) : Run("pdftotext", {"-raw", viaWriter, "-"}), expected);
        }
        const QString renders = CompareRenders(viaQt, viaWriter, 2, out);
        QVERIFY2(renders.isEmpty(), qPrintable(renders));
        QCOMPARE(Title(viaWriter), QByteArray("Caf\xc3\xa9 (Reports) \\ 100%"));
    }

private:
    testsupport::TempDir dir_;
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    PdfWriterTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "pdfwriter_test.moc"
