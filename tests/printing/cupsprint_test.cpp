// Printing to a real print system: a CUPS scheduler of the test's own with a PDF queue
// as the default printer. The Reports window and the reconciliation print through it,
// and what the queue received must read as the same report printed to a PDF file.
#include <QCheckBox>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "bankrec/bankrecfrm.h"
#include "cupsscheduler.h"
#include "ledger/persistence.h"
#include "ledgerbuilder.h"
#include "platform/printerdevice.h"
#include "platform/regionalsettings.h"
#include "reports/batchprint.h"
#include "reports/reportfrm.h"
#include "support/fakeservices.h"
#include "support/templedger.h"

namespace {

// The fake main window with the program's own printer in place of the fixed-metric one.
class PrintingServices : public testsupport::FakeServices {
public:
    ledger::PageDevice& Printer() override { return device; }
    void Load(const std::filesystem::path& dir)
    {
        ledger.Dir = dir;
        auto r = ledger::ReadData(ledger, &device);
        if (!r) throw std::runtime_error(ledger::ReadDataErrorText(r.error()));
    }
    platform::PrinterDevice device;
};

// The text of a PDF as pdftotext lays it out.
QString PdfText(const QString& file)
{
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return "pdftotext failed on " + file;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QPushButton* ButtonNamed(QWidget* form, const QString& text)
{
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

}  // namespace

class CupsPrintTest : public QObject {
    Q_OBJECT

private:
    testsupport::CupsScheduler cups_;
    testsupport::TempDir home_;
    testsupport::TempDir books_;

    // Waits for the queue's next job file beyond the `before` already there.
    QString NextJob(int before)
    {
        QString file;
        [&] { QTRY_VERIFY2_WITH_TIMEOUT(cups_.Jobs().size() > before, qPrintable(cups_.Log()), 60000); }();
        if (cups_.Jobs().size() > before) file = cups_.Jobs().at(before);
        return file;
    }
    QString PdfFolder() const { return QString::fromStdString((home_.Path() / "VOZE-Reports").string()); }

private slots:
    void initTestCase()
    {
        const QString failed = cups_.Start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // Only our scheduler, and no personal default printer over its default.
        qputenv("CUPS_SERVER", cups_.SocketPath().toLocal8Bit());
        qputenv("CUPS_SERVERROOT", cups_.ServerRoot().toLocal8Bit());
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        qputenv("HOME", QByteArray::fromStdString(home_.Path().string()));
        platform::UseSystemRegionalSettings();
        QVERIFY(ledgerbuilder::MakeDemo(books_.Path()).has_value());
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), testsupport::CupsScheduler::QueueName());
    }

    void cleanupTestCase()
    {
        QVERIFY(cups_.Stop());
        QVERIFY(!QFileInfo::exists(cups_.SocketPath()) || !cups_.Running());
    }

    void theProgramsPrinterIsTheSystemDefault()
    {
        platform::PrinterDevice device;
        QVERIFY(!device.IsPdfPrinter());
        QCOMPARE(device.QtPrinter()->printerName(), testsupport::CupsScheduler::QueueName());
        // The queue's own paper (Letter), not Qt's first choice (A4), which it offers too.
        QCOMPARE(device.QtPrinter()->pageLayout().pageSize().id(), QPageSize::Letter);
    }

    void balanceSheetPrintsThroughTheQueue()
    {
        PrintingServices services;
        services.Load(books_.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const int before = static_cast<int>(cups_.Jobs().size());
        QTest::mouseClick(form->Check(3), Qt::LeftButton);  // Balance Sheet
        QVERIFY(form->Check(3)->isChecked());
        QTest::mouseClick(form->CmdPrint(), Qt::LeftButton);
        QVERIFY(services.fatal.empty());
        const QString job = NextJob(before);
        QVERIFY(!job.isEmpty());
        // The job went to the queue, not to the PDF folder that stands in for a printer.
        QVERIFY(!QFileInfo::exists(PdfFolder()));

        const QString pdf = QString::fromStdString((home_.Path() / "balance.pdf").string());
        QCOMPARE(reports::RunBatchPrint({"VOZE", "--print", "balance", "--pdf", pdf,
                                         QString::fromStdString(books_.Path().string())}),
                 0);
        const QString printed = PdfText(job);
        QVERIFY2(printed.contains("Balance Sheet", Qt::CaseInsensitive), qPrintable(printed));
        QCOMPARE(printed, PdfText(pdf));
    }

    void reconciliationPrintsThroughTheQueue()
    {
        // The same reconciliation once on the queue and once into a PDF file.
        QStringList texts;
        for (bool toQueue : {true, false}) {
            PrintingServices services;
            const QString pdf = QString::fromStdString((home_.Path() / "reconciliation.pdf").string());
            if (!toQueue) services.device.SetPdfFile(pdf);
            services.Load(books_.Path());
            auto* form = new BankRecFrm(services);
            services.ShowChildForm(form);
            QVERIFY(QTest::qWaitForWindowExposed(form));
            const int before = static_cast<int>(cups_.Jobs().size());
            QPushButton* print = form->findChild<QPushButton*>("CmdPrint");
            QVERIFY(print);
            QTest::mouseClick(print, Qt::LeftButton);
            QVERIFY(services.fatal.empty());
            if (toQueue) {
                const QString job = NextJob(before);
                QVERIFY(!job.isEmpty());
                texts << PdfText(job);
            } else {
                QCOMPARE(static_cast<int>(cups_.Jobs().size()), before);
                texts << PdfText(pdf);
            }
            QTest::mouseClick(form->findChild<QPushButton*>("CmdExit"), Qt::LeftButton);
        }
        QVERIFY2(texts[0].contains("Reconciliation", Qt::CaseInsensitive), qPrintable(texts[0]));
        QCOMPARE(texts[0], texts[1]);
        QVERIFY(!QFileInfo::exists(PdfFolder()));
    }

    void printerSetupShowsTheSystemsPrintDialog()
    {
        PrintingServices services;
        services.Load(books_.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QStringList printers;
        QString title;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = true;
            title = dialog->windowTitle();
            if (auto* box = dialog->findChild<QComboBox*>("printers"))
                for (int i = 0; i < box->count(); ++i) printers << box->itemText(i);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QPushButton* setup = ButtonNamed(form, "Printer &Setup");
        QVERIFY(setup);
        QTest::mouseClick(setup, Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(title, QString("Printer Setup"));
        QVERIFY2(printers.contains(testsupport::CupsScheduler::QueueName()), qPrintable(printers.join(", ")));
    }
};

QTEST_MAIN(CupsPrintTest)
#include "cupsprint_test.moc"
