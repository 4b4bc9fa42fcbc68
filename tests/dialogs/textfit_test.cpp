// The message box and the input box show the whole of what they say, whatever size their
// caller asked for: for each text of the program (long paths and many lines included) the
// label's text fits the label, the label lies inside the box (or scrolls inside it when
// even the screen is too small) and the buttons stand below it, inside the box.
// VOZE_TEXTFIT_SHOTS=<folder> also saves a picture of each box, for looking at by eye.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QtTest>

#include "dialogs/inputfrm.h"
#include "dialogs/msgfrm.h"
#include "accounts/coacore.h"
#include "accounts/renumbercore.h"
#include "grid/gridengine.h"
#include "periods/breakeditor.h"
#include "periods/prioryear.h"
#include "periods/recurring.h"
#include "periods/yearclose.h"

namespace {

const QString kLongFolder = "/home/bookkeeper/Documents/Clients/Riverside Hardware and Garden Supplies/VOZE-Reports";

QString ManyLines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i) lines << QString("Line %1 of the account balance display: 1030 Checking Account").arg(i);
    return lines.join("\n");
}

// The widest line of the label's text laid out at the label's width, breaking lines where
// the text allows it (blanks, after a "/" or a "-"), as the label draws it.
qreal WidestLine(const QLabel& label)
{
    QString text = label.text();
    text.replace('\n', QChar::LineSeparator);
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal widest = 0, y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

// The label's whole text is inside the box: on the label, which lies inside the box, or on
// a label inside a scroll area that lies inside the box and scrolls to every part of it.
// Returns where what holds the text lies, in the box's coordinates.
QRect CheckTextFits(QWidget& box, QLabel& label, const char* row)
{
    const QString name = QString::fromLatin1(row);
    [&] {
        QVERIFY2(label.heightForWidth(label.width()) <= label.height(), qPrintable(name + ": the text is taller than its label"));
        QVERIFY2(WidestLine(label) <= label.contentsRect().width() + 0.5, qPrintable(name + ": a line is wider than the label"));
    }();
    auto* area = qobject_cast<QScrollArea*>(label.parentWidget() ? label.parentWidget()->parentWidget() : nullptr);
    QWidget* holder = area ? static_cast<QWidget*>(area) : &label;
    const QRect at(holder->mapTo(&box, QPoint(0, 0)), holder->size());
    [&] {
        QVERIFY2(box.rect().contains(at), qPrintable(name + ": the text's place is not inside the box"));
        if (area) {
            const QSize view = area->viewport()->size();
            if (label.height() > view.height())
                QVERIFY2(area->verticalScrollBar()->maximum() >= label.height() - view.height(),
                         qPrintable(name + ": the text does not scroll to its end"));
            if (label.width() > view.width())
                QVERIFY2(area->horizontalScrollBar()->maximum() >= label.width() - view.width(),
                         qPrintable(name + ": the text does not scroll to its right edge"));
        }
    }();
    return at;
}

void CheckBelow(QWidget& box, const QRect& textAt, std::initializer_list<QWidget*> controls, const char* row)
{
    for (QWidget* c : controls) {
        if (!c->isVisible()) continue;
        const QString what = QString::fromLatin1(row) + ": " + c->objectName();
        QVERIFY2(box.rect().contains(c->geometry()), qPrintable(what + " is not inside the box"));
        QVERIFY2(c->geometry().top() > textAt.bottom(), qPrintable(what + " covers the text"));
    }
}

void Shot(QWidget& box, const char* kind, const char* row)
{
    const QString folder = qEnvironmentVariable("VOZE_TEXTFIT_SHOTS");
    if (folder.isEmpty()) return;
    QString file = QString(kind) + " " + row;
    file.replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
    box.grab().save(folder + "/" + file + ".png");
}

}  // namespace

class TextFitTest : public QObject {
    Q_OBJECT
private slots:
    void messageShowsItsWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<int>("size");
        QTest::newRow("one line") << "Delete this transaction?" << true << 0;
        QTest::newRow("no printer, one report") << "There is no printer: the report was saved as \"Balance Sheet "
                                                   "2026-12-26 09.40.03.pdf\" in " + kLongFolder + "."
                                                << false << 0;
        QTest::newRow("no printer, several reports")
            << "There is no printer: the reports were saved as 6 PDF files in " + kLongFolder + "." << false << 0;
        QTest::newRow("path without a blank")
            << "There is no printer: the report was saved as \"Balance Sheet.pdf\" in "
               "/home/bookkeeper/Documents/Clients/Riverside-Hardware-and-Garden-Supplies-of-the-Upper-Valley/VOZE-Reports."
            << false << 0;
        QTest::newRow("path wider than the screen")
            << "61 - Disk full (/" + QString("very-long-folder-name/").repeated(12) + "VOZE.TRN) in SaveAll." << false << 2;
        QTest::newRow("chart copy set aside")
            << "A copy of the chart of accounts, KVGLCOA.TMP, that no interrupted save was using has been kept as "
               "KVGLCOA.TMP.unused-1. The chart of accounts was read from VOZE.COA."
            << false << 2;
        QTest::newRow("chart copy restored")
            << "A save of the chart of accounts was interrupted and VOZE.COA is cut off inside a record: the chart of "
               "accounts has been restored from the copy the save kept, KVGLCOA.TMP. The cut-off VOZE.COA has been "
               "kept as VOZE.COA.unused-1."
            << false << 2;
        QTest::newRow("year close, disk full")
            << "61 - Disk full. Closing the year needs 1,234,567,890 bytes free in the data directory and 102,400 are "
               "free. The year was not closed."
            << false << 2;
        QTest::newRow("not the last period") << periods::kNotLastPeriodText << true << 1;
        QTest::newRow("go back question") << periods::kGoBackQuestion << true << 2;
        QTest::newRow("balance display, many lines") << ManyLines(12) << false << 1;
        // The program's fixed messages, with the ask and size their callers give them.
        struct Fixed {
            const char* Name;
            const char* Text;
            bool Ask;
            int Size;
        };
        const Fixed fixed[] = {
            {"max periods", periods::kMaxPeriodsText, false, 2},
            {"already a start", periods::kAlreadyStartText, false, 2},
            {"last period", periods::kLastPeriodText, false, 0},
            {"first period", periods::kFirstPeriodText, false, 0},
            {"reset question", periods::kResetQuestion, true, 2},
            {"reset on no records", periods::kResetEmptyText, false, 2},
            {"invalid account", periods::kInvalidAccountText, false, 0},
            {"max recurring", periods::kMaxRecurringText, false, 0},
            {"delete in the prior year", accounts::kPriorYearDeleteText, false, 2},
            {"delete an account in use", accounts::kInUseDeleteText, false, 2},
            {"save the typed entry", grid::kSaveEntryQuestion, true, 0},
        };
        for (const Fixed& f : fixed) QTest::newRow(f.Name) << QString::fromLatin1(f.Text) << f.Ask << f.Size;
        QTest::newRow("taller than the screen") << ManyLines(80) << false << 1;
    }
    void messageShowsItsWholeText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ask);
        QFETCH(int, size);
        MsgFrm frm(text, ask, size, nullptr);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        const QRect textAt = CheckTextFits(frm, *frm.MsgLbl(), QTest::currentDataTag());
        CheckBelow(frm, textAt, {frm.CmdYes(), frm.CmdNo(), frm.CmdCont()}, QTest::currentDataTag());
        QCOMPARE(frm.MsgLbl()->text(), text);
        Shot(frm, "message", QTest::currentDataTag());
    }

    // A box whose text fits keeps the size its caller asked for.
    void shortTextsKeepTheirSize()
    {
        for (int size : {0, 1, 2}) {
            MsgFrm frm("Backup completed.", false, size, nullptr);
            QCOMPARE(frm.size(), QSize(265, 80 + (size == 0 ? 0 : (size == 1 ? 120 : 24))));
        }
        InputFrm in(nullptr, "Enter the account number:", "", false, 0, "");
        QCOMPARE(in.size(), QSize(264, 180));
    }

    void inputPromptShowsItsWholeText_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::newRow("profit account") << periods::kProfitAccountPrompt;
        QTest::newRow("total account") << accounts::kTotalPrompt;
        QTest::newRow("backup to a long path")
            << "Back up the data to which folder? The last backup went to " + kLongFolder + "/Backups/2026-12.";
        QTest::newRow("path without a blank")
            << "Copy to /media/bookkeeper/USB-STICK-OF-THE-OFFICE/VOZE-Backups/Riverside-Hardware-and-Garden-Supplies ?";
        QTest::newRow("many lines") << ManyLines(20);
    }
    void inputPromptShowsItsWholeText()
    {
        QFETCH(QString, prompt);
        InputFrm frm(nullptr, prompt, "3900", false, 0, "");
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        auto* label = frm.findChild<QLabel*>("InputLbl");
        QVERIFY(label);
        const QRect textAt = CheckTextFits(frm, *label, QTest::currentDataTag());
        auto* text = frm.findChild<QLineEdit*>("InputTxt");
        CheckBelow(frm, textAt, {text}, QTest::currentDataTag());
        QCOMPARE(text->width(), textAt.width());
        // The buttons keep to the right of the prompt, inside the box.
        for (const char* name : {"CmdOk", "CmdCancel"}) {
            const QRect b = frm.findChild<QPushButton*>(name)->geometry();
            QVERIFY2(frm.rect().contains(b), name);
            QVERIFY2(b.left() > textAt.right(), name);
        }
        Shot(frm, "input", QTest::currentDataTag());
    }
};

QTEST_MAIN(TextFitTest)
#include "textfit_test.moc"
