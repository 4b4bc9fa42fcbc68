/*
 * Opens the input box through dialogs::InputBoxFn, as a text prompt in one test and as a list of
 * sorting choices in the other, and compares the string it returns with the expected answer of the
 * row. That call blocks while the box is open, so each test first hands OnModal a callback that
 * inspects the box, types or clicks, and closes it. The callback shares the test's locals by
 * reference and has finished by the time the answer is compared.
 */
#include "dialogs/inputfrm.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "modalhelp.h"

using dialogtest::OnModal;

// Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
// renaming one means renaming the other.
class InputFrmTest : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void sortChoices_data();
    void sortChoices();
};

void InputFrmTest::answers_data()
{
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<int>("maxLen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("finish");  // "enter", "ok", "cancel", "esc"
    QTest::addColumn<QString>("answer");

    QTest::newRow("default upper-cased and trimmed") << "  acme corp " << 0 << "" << "enter" << "ACME CORP";
    QTest::newRow("typing replaces the selected default") << "old name" << 0 << "new co" << "ok" << "NEW CO";
    QTest::newRow("cancel") << "acme" << 0 << "x" << "cancel" << "";
    QTest::newRow("esc") << "acme" << 0 << "" << "esc" << "";
    // Seven letters typed against a limit of 4: only the first four count, and they come back in
    // upper case.
    QTest::newRow("maximum length") << "" << 4 << "abcdefg" << "enter" << "ABCD";
    QTest::newRow("longer default cut to the maximum") << "abcdefg" << 3 << "" << "enter" << "ABC";
    QTest::newRow("no limit") << "" << 0 << QString(60, 'b') << "enter" << QString(60, 'B');
    // The blanks are trimmed away, so this answer is the same empty string that a cancelled box
    // gives.
    QTest::newRow("blank answer") << "" << 0 << "   " << "enter" << "";
}

void InputFrmTest::answers()
{
    QFETCH(QString, defaultText);
    QFETCH(int, maxLen);
    QFETCH(QString, typed);
    QFETCH(QString, finish);
    QFETCH(QString, answer);

    QWidget main;
    main.resize(640, 480);
    main.show();
    // A failed QCOMPARE or QVERIFY inside the lambda returns from the lambda alone; the flag then
    // stays false and fails the test afterwards.
    bool checked = false;
    OnModal<InputFrm>([&](InputFrm* frm) {
        // The prompt and the default, wholly selected, in the text box; no sort frame.
        QCOMPARE(frm->InputLbl()->text(), QString("Name of the new client?"));
        QVERIFY(frm->InputTxt()->isVisible());
        QVERIFY(!frm->Frame1()->isVisible());
        // A maxLen of 0 means no limit, so the whole default is expected; with "abcdefg" and 3 the
        // selection must be "abc".
        QCOMPARE(frm->InputTxt()->selectedText(), defaultText.left(maxLen > 0 ? maxLen : defaultText.size()));
        QCOMPARE(frm->size(), QSize(264, 180));
        if (QTest::currentDataTag() == QByteArray("typing replaces the selected default")) dialogtest::Shot(frm, "inputfrm_text");
        QTest::keyClicks(frm->InputTxt(), typed);
        checked = true;
        if (finish == "enter") QTest::keyClick(frm->InputTxt(), Qt::Key_Return);
        else if (finish == "esc") QTest::keyClick(frm->InputTxt(), Qt::Key_Escape);
        else if (finish == "ok") QTest::mouseClick(frm->CmdOk(), Qt::LeftButton);
        else QTest::mouseClick(frm->CmdCancel(), Qt::LeftButton);
    });
    const QString got = dialogs::InputBoxFn(&main, "Name of the new client?", defaultText, false, maxLen);
    QVERIFY(checked);
    QCOMPARE(got, answer);
}

void InputFrmTest::sortChoices_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<int>("click");      // option clicked, -1 none
    QTest::addColumn<bool>("arrowDown");  // Down arrow on the focused option
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("preselected");  // -1 none
    QTest::addColumn<QString>("answer");

    QTest::newRow("first time, nothing chosen") << "" << -1 << false << false << -1 << "";
    QTest::newRow("remembered choice") << "3" << -1 << false << false << 3 << "3";
    // The answer is the zero-based position of the option as text: option 2, "Date", gives "2".
    QTest::newRow("clicked choice") << "" << 2 << false << false << -1 << "2";
    QTest::newRow("other choice than remembered") << "3" << 0 << false << false << 3 << "0";
    QTest::newRow("arrow to the next choice") << "1" << -1 << true << false << 1 << "2";
    QTest::newRow("cancel") << "3" << 4 << false << true << 3 << "";
    // The options run from 0 to 4, so "7" matches none: nothing is checked and the answer is
    // empty.
    QTest::newRow("unknown remembered") << "7" << -1 << false << false << -1 << "";
}

void InputFrmTest::sortChoices()
{
    QFETCH(QString, remembered);
    QFETCH(int, click);
    QFETCH(bool, arrowDown);
    QFETCH(bool, cancel);
    QFETCH(int, preselected);
    QFETCH(QString, answer);

    QWidget main;
    main.resize(640, 480);
    main.show();
    bool checked = false;
    OnModal<InputFrm>([&](InputFrm* frm) {
        QVERIFY(frm->Frame1()->isVisible());
        QCOMPARE(frm->Frame1()->title(), QString("Sorting Choices:"));
        QVERIFY(!frm->InputTxt()->isVisible());
        const QStringList names = {"Description", "Check Number", "Date", "Account Number", "Amount"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(frm->Op(i)->text(), names[i]);
            // With preselected at -1 the right side is false for each i, so no option may be
            // checked.
            QCOMPARE(frm->Op(i)->isChecked(), i == preselected);
        }
        if (QTest::currentDataTag() == QByteArray("remembered choice")) dialogtest::Shot(frm, "inputfrm_sort");
        // On the round indicator: a short label does not reach the button's middle.
        if (click >= 0) QTest::mouseClick(frm->Op(click), Qt::LeftButton, {}, QPoint(7, frm->Op(click)->height() / 2));
        // Starting from the remembered "1", the key moves the choice to option 2, which Return
        // then confirms.
        if (arrowDown) QTest::keyClick(frm->focusWidget(), Qt::Key_Down);
        checked = true;
        if (cancel) QTest::mouseClick(frm->CmdCancel(), Qt::LeftButton);
        else QTest::keyClick(frm->focusWidget(), Qt::Key_Return);
    });
    const QString got = dialogs::InputBoxFn(&main, "", "", true, 0, remembered);
    QVERIFY(checked);
    QCOMPARE(got, answer);
}

QTEST_MAIN(InputFrmTest)
#include "inputfrm_test.moc"
