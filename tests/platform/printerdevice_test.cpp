#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QDir>
#include <QPdfWriter>
#include <QPrinter>
#include <QtTest>

#include "platform/printerchoice.h"
#include "platform/printerdevice.h"
#include "platform/printnotice.h"
#include "support/templedger.h"

using platform::PrinterDevice;

namespace {

struct Style {
    double points;
    bool bold, italic;
};

void Apply(PrinterDevice& d, const Style& s)
{
    d.SetFontSize(s.points);
    d.SetBold(s.bold);
    d.SetItalic(s.italic);
}

// The width in twips of text on the device's PDF page, measured afresh with Qt (1200
// device pixels an inch, 1440 twips an inch).
int Reference(const Style& s, const QString& text)
{
    QFont f("Liberation Sans");
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setPixelSize(qRound(s.points * 1200 / 72.0));
    QPdfWriter w(QString{});
    w.setResolution(1200);
    return qRound(QFontMetricsF(f, &w).horizontalAdvance(text) / (1200 / 1440.0));
}

}  // namespace

class PrinterDeviceTest : public QObject {
    Q_OBJECT
    testsupport::TempDir config_;

private slots:
    void initTestCase()
    {
        QVERIFY(QFontDatabase::hasFamily("Liberation Sans"));
        // No print system answers here, whatever the machine has: the device prints to
        // PDF files (the CUPS tests are in tests/printing).
        qputenv("CUPS_SERVER", QByteArray::fromStdString((config_.Path() / "no-scheduler.sock").string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.Path().string()));
    }

    // Each font and size measures as itself, also right after another one was used, and
    // drawing moves the position by the width of the text in the font it was drawn in.
    void widthsFollowTheFont_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("text");
        QTest::newRow("10 point") << 10.0 << false << false << "Total costs 1,234.56";
        QTest::newRow("12 point") << 12.0 << false << false << "Total costs 1,234.56";
        QTest::newRow("bold") << 10.0 << true << false << "Total costs 1,234.56";
        QTest::newRow("italic") << 10.0 << false << true << "Page 12 of the listing";
        QTest::newRow("bold italic 12") << 12.0 << true << true << "Retained earnings";
    }
    void widthsFollowTheFont()
    {
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, text);
        const Style style{points, bold, italic};
        const Style other{points, !bold, italic};  // differs in weight only
        const std::string s = text.toStdString();
        testsupport::TempDir dir;
        PrinterDevice d(PrinterDevice::Kind::PdfOnly);
        QVERIFY(d.SetFontName("Arial"));
        d.SetPdfFile(QString::fromStdString((dir / "w.pdf").string()));
        QVERIFY(d.SetFontName("Arial"));

        Apply(d, other);
        const int otherWidth = d.TextWidth(s);
        QCOMPARE(otherWidth, Reference(other, text));
        Apply(d, style);
        QCOMPARE(d.TextWidth(s), Reference(style, text));
        QVERIFY(d.TextWidth(s) != otherWidth);

        // Drawn, then the font changes before the position is asked for.
        d.SetCurrentX(1000);
        d.DrawText(s);
        Apply(d, other);
        QCOMPARE(d.CurrentX(), 1000 + Reference(style, text));
        // Drawn twice in a row: the line continues after each.
        d.SetCurrentX(0);
        d.DrawText(s);
        d.DrawText(s);
        QCOMPARE(d.CurrentX(), 2 * otherWidth);
        d.NewLine();
        QCOMPARE(d.CurrentX(), 0);
        QVERIFY(d.EndDoc());
    }

    void withoutAPrintSystem_data()
    {
        QTest::addColumn<QString>("printer");  // chosen in Printer Setup
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("paperId");
        QTest::addColumn<QString>("notice");  // how the message begins
        QTest::newRow("nothing chosen") << "" << "" << false << int(QPageSize::Letter)
                                        << "There is no printer: the report was saved as \"Balance Sheet ";
        QTest::newRow("paper chosen for the PDF files") << "" << "A4" << true << int(QPageSize::A4)
                                                        << "There is no printer: the report was saved as \"Balance Sheet ";
        // A printer chosen and out of reach: a failure of that printer, kept as a PDF.
        QTest::newRow("a chosen printer out of reach")
            << "Office" << "" << false << int(QPageSize::Letter)
            << "The printer \"Office\" did not print the report: the print system does not answer (";
    }

    // With no print system the jobs become PDF files in the reports folder, on the paper
    // and in the orientation chosen; the message says where, and names a chosen printer
    // that could not be reached.
    void withoutAPrintSystem()
    {
        QFETCH(QString, printer);
        QFETCH(QString, paper);
        QFETCH(bool, landscape);
        QFETCH(int, paperId);
        QFETCH(QString, notice);
        QVERIFY(platform::SavePrinterChoice({printer, paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait}));
        testsupport::TempDir folder;
        PrinterDevice d;
        d.SetPdfFolder(QString::fromStdString(folder.Path().string()));
        d.LookUpPrinter();
        QVERIFY(d.IsPdfPrinter());
        QVERIFY(d.QueueName().isEmpty());
        QCOMPARE(int(d.QtPrinter()->pageLayout().pageSize().id()), paperId);
        QCOMPARE(d.QtPrinter()->pageLayout().orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        d.SetJobName("Balance Sheet");
        d.DrawText("Total assets");
        QVERIFY(d.EndDoc().has_value());
        const QStringList files = QDir(QString::fromStdString(folder.Path().string())).entryList({"*.pdf"});
        QCOMPARE(files.size(), 1);
        const QString said = platform::TakePrintNotice(d);
        QVERIFY2(said.startsWith(notice), qPrintable(said));
        QVERIFY2(said.endsWith(files[0] + "\" in " + QString::fromStdString(folder.Path().string()) + "."), qPrintable(said));
        QVERIFY(platform::TakePrintNotice(d).isEmpty());  // told once
        QVERIFY(platform::SavePrinterChoice({}));
    }

    // An abandoned job leaves no file behind on a PDF-only device.
    void killDocLeavesNoFile()
    {
        testsupport::TempDir dir;
        const QString file = QString::fromStdString((dir / "killed.pdf").string());
        PrinterDevice d(PrinterDevice::Kind::PdfOnly);
        d.SetPdfFile(file);
        d.DrawText("Half a report");
        QVERIFY(QFile::exists(file));
        d.KillDoc();
        QVERIFY(!QFile::exists(file));
        QCOMPARE(d.CurrentX(), 0);
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    PrinterDeviceTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "printerdevice_test.moc"
