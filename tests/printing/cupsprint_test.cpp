// Printing to a real print system: a CUPS scheduler of the test's own with a PDF queue
// as the default printer. The Reports window and the reconciliation print through it,
// and what the queue received must read as the same report printed to a PDF file. A
// PostScript queue runs the system's real filter chain; a queue rejecting jobs, a
// scheduler gone, a default printer and a paper changed between runs, and Printer Setup
// are checked as the user meets them.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "bankrec/bankrecfrm.h"
#include "cupsscheduler.h"
#include "ledger/persistence.h"
#include "ledgerbuilder.h"
#include "platform/printerchoice.h"
#include "platform/printerdevice.h"
#include "platform/regionalsettings.h"
#include "reports/batchprint.h"
#include "reports/printsetupfrm.h"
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

// The pages of a PostScript or PDF file drawn at 50 dpi in grey, by ghostscript or
// poppler: the two renderers a printer's file and the program's own PDF meet.
QList<QImage> Pages(const QString& file, const QString& folder, const QString& prefix)
{
    QProcess p;
    if (file.endsWith(".ps"))
        p.start("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r50", "-dTextAlphaBits=4",
                       "-dGraphicsAlphaBits=4",
                       "-sOutputFile=" + folder + "/" + prefix + "-%03d.png", file});
    else
        p.start("pdftoppm", {"-r", "50", "-gray", "-png", file, folder + "/" + prefix});
    QList<QImage> out;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return out;
    for (const QFileInfo& f : QDir(folder).entryInfoList({prefix + "-*.png"}, QDir::Files, QDir::Name))
        out << QImage(f.absoluteFilePath()).convertToFormat(QImage::Format_Grayscale8);
    return out;
}

// How far two renders of a page differ: both are averaged over blocks of 5 x 5 pixels
// (a tenth of an inch), which hides how the two renderers smooth the edges of glyphs
// and a pixel's shift; of the blocks inked on either page, the share whose ink differs
// clearly. 0 for the same page, near 1 for another one.
double Mismatch(const QImage& a, const QImage& b)
{
    const QSize blocks(std::min(a.width(), b.width()) / 5, std::min(a.height(), b.height()) / 5);
    const QImage sa = a.scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb = b.scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    long inked = 0, differ = 0;
    for (int y = 0; y < blocks.height(); ++y) {
        const uchar* ra = sa.constScanLine(y);
        const uchar* rb = sb.constScanLine(y);
        for (int x = 0; x < blocks.width(); ++x) {
            if (ra[x] > 245 && rb[x] > 245) continue;
            ++inked;
            if (std::abs(int(ra[x]) - int(rb[x])) > 48) ++differ;
        }
    }
    return inked ? double(differ) / double(inked) : 0.0;
}

// pdfinfo's "Page size" line of a PDF file.
QString PageSizeOf(const QString& pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    if (!p.waitForFinished(30000)) return {};
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Page size:")) return line.mid(10).simplified();
    return {};
}

}  // namespace

// A PostScript printer's description (Debian printer-driver-cups-pdf): the jobs go
// through pdftopdf and pdftops of cups-filters, as to a PostScript laser printer.
const char* const kPostScriptPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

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
    QStringList KeptPdfs() const
    {
        QStringList out;
        for (const QFileInfo& f : QDir(PdfFolder()).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed))
            out << f.absoluteFilePath();
        return out;
    }
    QString OtherFolder() const { return cups_.Folder("other-jobs"); }
    QString PsFolder() const { return cups_.Folder("ps-jobs"); }
    QString BatchPdf(const QString& name, const QString& report)
    {
        const QString pdf = QString::fromStdString((home_.Path() / name.toStdString()).string());
        const int status = reports::RunBatchPrint({"VOZE", "--print", report, "--pdf", pdf,
                                                   QString::fromStdString(books_.Path().string())});
        return status == 0 ? pdf : QString();
    }

    // The Balance Sheet from the Reports window, or the reconciliation from its window,
    // as the user prints them.
    static void PrintFrom(PrintingServices& services, const QString& window)
    {
        if (window == "reports") {
            auto* form = new ReportFrm(services);
            services.ShowChildForm(form);
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QTest::mouseClick(form->Check(3), Qt::LeftButton);  // Balance Sheet
            QVERIFY(form->Check(3)->isChecked());
            QTest::mouseClick(form->CmdPrint(), Qt::LeftButton);
        } else {
            auto* form = new BankRecFrm(services);
            services.ShowChildForm(form);
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QPushButton* print = form->findChild<QPushButton*>("CmdPrint");
            QVERIFY(print);
            QTest::mouseClick(print, Qt::LeftButton);
        }
        QVERIFY(services.fatal.empty());
        services.CloseChildForm();
    }

private slots:
    void initTestCase()
    {
        const QString failed = cups_.Start();
        // Only a scheduler that cannot run here at all is a reason to skip.
        if (!failed.isEmpty() && !cups_.Running()) QSKIP(qPrintable("cupsd cannot start here: " + failed));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // Only our scheduler, and no personal default printer over its default.
        qputenv("CUPS_SERVER", cups_.SocketPath().toLocal8Bit());
        qputenv("CUPS_SERVERROOT", cups_.ServerRoot().toLocal8Bit());
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        qputenv("HOME", QByteArray::fromStdString(home_.Path().string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home_.Path() / ".config").string()));
        // A second pass-through queue, and one that runs the real filters to PostScript.
        QVERIFY(!OtherFolder().isEmpty() && !PsFolder().isEmpty());
        QString failed2 = cups_.AddQueue("VozeOther", cups_.PassThroughPpd(), OtherFolder());
        QVERIFY2(failed2.isEmpty(), qPrintable(failed2));
        QVERIFY2(QFileInfo::exists(kPostScriptPpd), "no PostScript printer description: scripts/install-deps installs it");
        failed2 = cups_.AddQueue("VozePs", kPostScriptPpd, PsFolder());
        QVERIFY2(failed2.isEmpty(), qPrintable(failed2));
        failed2 = cups_.Command("lpadmin", {"-p", "VozePs", "-o", "PageSize=Letter"});
        QVERIFY2(failed2.isEmpty(), qPrintable(failed2));
        platform::UseSystemRegionalSettings();
        QVERIFY(ledgerbuilder::MakeDemo(books_.Path()).has_value());
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), testsupport::CupsScheduler::QueueName());
    }

    void cleanupTestCase()
    {
        platform::SavePrinterChoice({});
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

    // Printer Setup chooses; it prints nothing. OK keeps the choice in the program's
    // settings for the next runs, Cancel keeps the old one.
    void printerSetupKeepsAChoiceAndPrintsNothing()
    {
        PrintingServices services;
        services.Load(books_.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const int before = static_cast<int>(cups_.Jobs().size() + cups_.JobsIn(OtherFolder()).size());
        QStringList printers, papers;
        QString title;
        bool seen = false;
        auto choose = [&](bool ok) {
            QTimer::singleShot(0, [&, ok] {
                auto* dialog = qobject_cast<PrintSetupFrm*>(QApplication::activeModalWidget());
                if (!dialog) return;
                seen = true;
                if (ok && qEnvironmentVariableIsSet("VOZE_SHOTS")) dialog->grab().save("/tmp/printsetup.png");
                title = dialog->windowTitle();
                printers.clear();
                for (int i = 0; i < dialog->PrinterBox()->count(); ++i) printers << dialog->PrinterBox()->itemText(i);
                dialog->PrinterBox()->setCurrentIndex(dialog->PrinterBox()->findData("VozeOther"));
                papers.clear();
                for (int i = 0; i < dialog->PaperBox()->count(); ++i) papers << dialog->PaperBox()->itemText(i);
                dialog->PaperBox()->setCurrentIndex(dialog->PaperBox()->findData(ok ? "A4" : "Letter"));
                QTest::mouseClick(ok ? dialog->Landscape() : dialog->Portrait(), Qt::LeftButton);
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
            });
            QTest::mouseClick(ButtonNamed(form, "Printer &Setup"), Qt::LeftButton);
        };
        choose(true);
        QVERIFY(seen);
        QCOMPARE(title, QString("Printer Setup"));
        QCOMPARE(printers.value(0), "The default printer (" + testsupport::CupsScheduler::QueueName() + ")");
        QVERIFY2(printers.contains("VozeOther") && printers.contains(testsupport::CupsScheduler::QueueName()),
                 qPrintable(printers.join(", ")));
        QVERIFY2(papers.value(0).startsWith("The printer's own paper"), qPrintable(papers.join(", ")));
        const platform::PrinterChoice kept{"VozeOther", "A4", QPageLayout::Landscape};
        QCOMPARE(platform::LoadPrinterChoice(), kept);
        // Kept in the configuration folder, not beside the ledger.
        QVERIFY(QFileInfo::exists(QString::fromStdString((home_.Path() / ".config/VOZE/VOZE.ini").string())));
        seen = false;
        choose(false);
        QVERIFY(seen);
        QCOMPARE(platform::LoadPrinterChoice(), kept);
        // Nothing went to any printer or PDF.
        QTest::qWait(300);
        QCOMPARE(static_cast<int>(cups_.Jobs().size() + cups_.JobsIn(OtherFolder()).size()), before);
        QVERIFY(!QFileInfo::exists(PdfFolder()));

        // The next run prints that way.
        platform::PrinterDevice device;
        QCOMPARE(device.QueueName(), QString("VozeOther"));
        QCOMPARE(device.QtPrinter()->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(device.QtPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
        QVERIFY(platform::SavePrinterChoice({}));
        device.LookUpPrinter();
        QCOMPARE(device.QueueName(), testsupport::CupsScheduler::QueueName());
        QCOMPARE(device.QtPrinter()->pageLayout().orientation(), QPageLayout::Portrait);
    }

    // Through pdftopdf and pdftops to a PostScript printer, the pages are the pages of
    // the program's own PDF: rendered, they match within the renderers' differences.
    void theFilterChainPrintsThePagesOfThePdf()
    {
        QVERIFY(platform::SavePrinterChoice({"VozePs", "", QPageLayout::Portrait}));
        PrintingServices services;
        services.Load(books_.Path());
        const int before = static_cast<int>(cups_.JobsIn(PsFolder()).size());
        PrintFrom(services, "reports");
        QVERIFY(platform::SavePrinterChoice({}));
        QTRY_VERIFY2_WITH_TIMEOUT(cups_.JobsIn(PsFolder()).size() > before, qPrintable(cups_.Log()), 60000);
        const QString job = cups_.JobsIn(PsFolder()).at(before);
        QVERIFY2(job.endsWith(".ps"), qPrintable(job + "\n" + cups_.Log()));  // the filters made PostScript of it
        QVERIFY(services.prompter.shown.empty());

        const QString pdf = BatchPdf("balance-ps.pdf", "balance");
        QVERIFY(!pdf.isEmpty());
        const QString other = BatchPdf("chart-ps.pdf", "accounts");
        QVERIFY(!other.isEmpty());
        QTemporaryDir renders;
        const QList<QImage> printed = Pages(job, renders.path(), "printed");
        const QList<QImage> own = Pages(pdf, renders.path(), "own");
        const QList<QImage> wrong = Pages(other, renders.path(), "wrong");
        QVERIFY(!printed.isEmpty() && !wrong.isEmpty());
        QCOMPARE(printed.size(), own.size());
        for (int i = 0; i < printed.size(); ++i) {
            QCOMPARE(printed[i].size(), own[i].size());  // Letter at 50 dpi
            const double m = Mismatch(printed[i], own[i]);
            QVERIFY2(m < 0.05, qPrintable(QString("page %1: %2 of the ink differs").arg(i + 1).arg(m)));
        }
        // The measure tells another report apart.
        QVERIFY(Mismatch(printed[0], wrong[0]) > 0.2);
    }

    // A stopped queue is no failure: it holds the job until it is started again, and
    // nothing is said or kept.
    void aStoppedQueueHoldsTheJob()
    {
        const QString queue = testsupport::CupsScheduler::QueueName();
        QString e = cups_.Command("cupsdisable", {queue});
        QVERIFY2(e.isEmpty(), qPrintable(e));
        PrintingServices services;
        services.Load(books_.Path());
        const int before = static_cast<int>(cups_.Jobs().size());
        const int kept = static_cast<int>(KeptPdfs().size());
        PrintFrom(services, "reports");
        QVERIFY(services.prompter.shown.empty());
        QString waiting;
        e = cups_.Command("lpstat", {"-o", queue}, &waiting);
        QVERIFY2(e.isEmpty() && waiting.contains(queue + "-"), qPrintable(e + waiting));
        QCOMPARE(static_cast<int>(cups_.Jobs().size()), before);
        e = cups_.Command("cupsenable", {queue});
        QVERIFY2(e.isEmpty(), qPrintable(e));
        const QString job = NextJob(before);
        QVERIFY(PdfText(job).contains("Balance Sheet", Qt::CaseInsensitive));
        QCOMPARE(static_cast<int>(KeptPdfs().size()), kept);
    }

    void aRefusedJobIsToldAndKeptAsPdf_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("report");
        QTest::newRow("Reports window") << "reports" << "balance";
        QTest::newRow("bank reconciliation") << "reconciliation" << "";
    }

    // A queue that rejects jobs: the message names the printer and the reason and says
    // where the report went; the report is a PDF in the reports folder; the program goes on.
    void aRefusedJobIsToldAndKeptAsPdf()
    {
        QFETCH(QString, window);
        QFETCH(QString, report);
        const QString queue = testsupport::CupsScheduler::QueueName();
        QString e = cups_.Command("cupsreject", {"-r", "Out of toner", queue});
        QVERIFY2(e.isEmpty(), qPrintable(e));
        PrintingServices services;
        services.Load(books_.Path());
        const int jobsBefore = static_cast<int>(cups_.Jobs().size());
        const QStringList keptBefore = KeptPdfs();
        PrintFrom(services, window);
        e = cups_.Command("cupsaccept", {queue});
        QVERIFY2(e.isEmpty(), qPrintable(e));

        const QStringList kept = KeptPdfs();
        QCOMPARE(kept.size(), keptBefore.size() + 1);
        const QString file = kept.back();
        const auto texts = services.prompter.Texts();
        QCOMPARE(texts.size(), std::size_t(1));
        const QString said = QString::fromStdString(texts.front());
        QVERIFY2(said.startsWith("The printer \"" + queue + "\" did not print the report: it is not accepting jobs (Out of toner)."),
                 qPrintable(said));
        QVERIFY2(said.endsWith("It was saved as \"" + QFileInfo(file).fileName() + "\" in " + PdfFolder() + "."), qPrintable(said));
        QCOMPARE(static_cast<int>(cups_.Jobs().size()), jobsBefore);
        if (!report.isEmpty()) QCOMPARE(PdfText(file), PdfText(BatchPdf("refused.pdf", report)));
        else QVERIFY(PdfText(file).contains("Bank Reconciliation"));
    }

    // One program, two runs: between them the default printer changes, then the paper
    // of the queue; each run prints on the printer and paper of its moment.
    void eachRunTakesThePrinterAndPaperOfItsMoment()
    {
        const QString queue = testsupport::CupsScheduler::QueueName();
        PrintingServices services;
        services.Load(books_.Path());
        const int here = static_cast<int>(cups_.Jobs().size());
        const int there = static_cast<int>(cups_.JobsIn(OtherFolder()).size());
        QString e = cups_.Command("lpadmin", {"-d", "VozeOther"});
        QVERIFY2(e.isEmpty(), qPrintable(e));
        PrintFrom(services, "reports");
        e = cups_.Command("lpadmin", {"-d", queue});
        QVERIFY2(e.isEmpty(), qPrintable(e));
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(cups_.JobsIn(OtherFolder()).size()), there + 1, 60000);
        QCOMPARE(static_cast<int>(cups_.Jobs().size()), here);
        QVERIFY(PageSizeOf(cups_.JobsIn(OtherFolder()).back()).startsWith("612 x 792"));

        e = cups_.Command("lpadmin", {"-p", queue, "-o", "PageSize=A4"});
        QVERIFY2(e.isEmpty(), qPrintable(e));
        PrintFrom(services, "reports");
        e = cups_.Command("lpadmin", {"-p", queue, "-o", "PageSize=Letter"});
        QVERIFY2(e.isEmpty(), qPrintable(e));
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(cups_.Jobs().size()), here + 1, 60000);
        QVERIFY2(PageSizeOf(cups_.Jobs().back()).startsWith("595 x 842"), qPrintable(PageSizeOf(cups_.Jobs().back())));
        QVERIFY(services.prompter.shown.empty());
        QVERIFY(!QFileInfo::exists(PdfFolder()) || KeptPdfs().size() == 2);  // only the refused ones
    }

    // Last: the scheduler ends while the program runs. The next print says that the
    // printer is out of reach and keeps the report as a PDF.
    void aSchedulerGoneIsToldAndThePdfKept()
    {
        PrintingServices services;
        services.Load(books_.Path());
        QCOMPARE(services.device.QueueName(), testsupport::CupsScheduler::QueueName());
        QVERIFY(cups_.Stop());
        const int keptBefore = static_cast<int>(KeptPdfs().size());
        for (const QString window : {"reports", "reconciliation"}) {
            services.prompter.shown.clear();
            PrintFrom(services, window);
            const auto texts = services.prompter.Texts();
            QCOMPARE(texts.size(), std::size_t(1));
            const QString said = QString::fromStdString(texts.front());
            QVERIFY2(said.startsWith("The printer \"" + testsupport::CupsScheduler::QueueName() +
                                     "\" did not print the report: the print system does not answer ("),
                     qPrintable(said));
            QVERIFY2(said.endsWith("\" in " + PdfFolder() + "."), qPrintable(said));
        }
        QCOMPARE(static_cast<int>(KeptPdfs().size()), keptBefore + 2);
    }
};

QTEST_MAIN(CupsPrintTest)
#include "cupsprint_test.moc"
