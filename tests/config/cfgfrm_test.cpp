/*
 * Drives the configuration form with real key and mouse events and checks what it leaves in
 * VOZE.CFG, in the window caption and in the menu command. A test first calls Load, which writes
 * the ledger files and reads them into the fake services, and then Open, which shows the form over
 * that ledger. Controls are found by object name, and the file is read again after the form has
 * closed. The directory, services and form are shared through members and set up anew for each
 * test function and data row, so no test depends on another.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstring>
#include <memory>

#include "config/cfgfrm.h"
#include "support/fakeservices.h"
#include "support/templedger.h"

using namespace testsupport;

namespace {

// The bytes are copied because the offset into the file image may be unaligned; the caller keeps
// offset + 2 within the string.
std::int16_t Int16At(const std::string& bytes, std::size_t offset)
{
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 2);
    return v;
}

}  // namespace

class CfgFrmTest : public QObject {
    Q_OBJECT

private:
    // Holds the ledger files. It has to outlive services_, whose ledger was loaded from it; see
    // cleanup.
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<FakeServices> services_;
    // A plain pointer that is not deleted here. Once a save or cancel has closed the form, the
    // tests ask services_->child and no longer touch this.
    CfgFrm* form_ = nullptr;

    // A ledger with entry accounts 1000 and 1030 and title accounts 100 and 103; the
    // configuration names "Acme Supply" and bank account 1000.
    void Open(const ledger::ConfigRecord& cfg)
    {
        // Load has to come first: the form takes its values from the ledger in services_.
        form_ = new CfgFrm(*services_);
        (void)cfg;
        services_->ShowChildForm(form_);
        // Focus follows the active window, and several tests read QApplication::focusWidget(). A
        // failure in this macro returns from Open alone; the calling test goes on.
        QVERIFY(QTest::qWaitForWindowActive(services_->main.get()));
    }
    // Bank account 1000 takes transactions, so opening the form does not blank it and rewrite the
    // file. The tests that compare the file before and after count on that.
    ledger::ConfigRecord BaseCfg() const
    {
        ledger::ConfigRecord cfg = ledger::ConfigRecord::Defaults();
        cfg.SetCompanyName("Acme Supply");
        cfg.SetBankAccount("1000");
        return cfg;
    }
    // The configuration goes through the file on its way into the ledger, so the form sees values
    // as they come back from the fixed-length record.
    void Load(const ledger::ConfigRecord& cfg)
    {
        WriteLedgerFiles(dir_->Path(),
                         {Account("100", "Assets", 1, 0, 1), Account("1000", "Checking"), Account("1030", "Savings"),
                          Account("103", "Bank title", 1, 0, 2)},
                         {}, {0}, 1, cfg);
        services_->LoadFrom(dir_->Path());
    }
    // A missing control ends the whole run through qFatal, so callers use the result without a
    // null check. The type must fit as well as the name.
    template <typename T>
    T* Find(const char* name) const
    {
        T* w = form_->findChild<T*>(name);
        if (!w) qFatal("no control %s", name);
        return w;
    }
    // Reads the file afresh on each call, so it shows what was saved and not what the ledger holds
    // in memory.
    std::string Cfg() const { return ReadBytes(dir_->Path() / "VOZE.CFG"); }
    void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }

private slots:
    // Qt Test runs this before each test function and each data row, and cleanup after it.
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        services_ = std::make_unique<FakeServices>();
    }
    void cleanup()
    {
        // The services go first, while the directory their ledger came from still exists.
        services_.reset();
        dir_.reset();
    }

    void captionFollowsTypingAndReturnsOnCancel()
    {
        Load(BaseCfg());
        Open(BaseCfg());
        // Taken after opening, so the comparison at the end covers what typing and cancelling do.
        const std::string before = Cfg();
        auto* name = Find<QLineEdit>("NameTxt");
        QCOMPARE(name->text(), QString("Acme Supply"));
        // The cursor goes to the end first, so the typed text is added to the name and does not
        // land inside it or replace it.
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, " Ltd");
        QCOMPARE(services_->caption, std::string("Acme Supply Ltd"));
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(services_->caption, std::string("Acme Supply Lt"));
        Click("CmdCancel");
        // Closing may need a turn of the event loop, so this polls for a while instead of looking
        // once.
        QTRY_VERIFY(!services_->child);
        QCOMPARE(services_->caption, std::string("Acme Supply"));
        QVERIFY(services_->CommandEnabled(services::Command::Configure));
        QCOMPARE(Cfg(), before);
        // The typed name reached the caption but not the record, which is why cancelling has
        // something to return to.
        QCOMPARE(services_->ledger.Cfg().CompanyName(), std::string("Acme Supply"));
    }

    void saveStoresTextsAndShowsTheSavedName()
    {
        Load(BaseCfg());
        Open(BaseCfg());
        // Switched off by hand, so that finding it on at the end proves that closing the form did
        // it.
        services_->SetCommandEnabled(services::Command::Configure, false);
        auto* name = Find<QLineEdit>("NameTxt");
        // Selects the old text so that the typing replaces it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, "  New Name ");
        auto* heading = Find<QLineEdit>("IncL2Txt");
        QTest::keyClick(heading, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(heading, "  For the Month Ending");
        auto* footer = Find<QLineEdit>("BalFootTxt");
        QTest::keyClicks(footer, QString(90, 'x'));  // at most 80 fit
        Click("CmdSave");
        QTRY_VERIFY(!services_->child);
        const std::string cfg = Cfg();
        // The name is stored without its outer blanks, 8 characters and 24 blanks; the heading
        // keeps its two leading ones, 22 characters and 38 blanks.
        QCOMPARE(cfg.substr(0, 32), "New Name" + std::string(24, ' '));
        QCOMPARE(cfg.substr(104, 60), "  For the Month Ending" + std::string(38, ' '));
        QCOMPARE(cfg.substr(364, 80), std::string(80, 'x'));
        QCOMPARE(services_->caption, std::string("New Name"));
        QVERIFY(services_->CommandEnabled(services::Command::Configure));
    }

    void optionsAreStoredWithTwoInverted_data()
    {
        QTest::addColumn<bool>("trnNoDesc");
        QTest::addColumn<bool>("coaNoBal");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<QString>("toggle");  // digits of the boxes to toggle
        QTest::addColumn<QList<int>>("stored");
        // The first two flags mean "without", so ticking their boxes stores 0, while ticking the
        // third stores 1. A set flag is -1 in the first two and 1 in the third.
        QTest::newRow("tick all three") << true << true << false << "012" << QList<int>{0, 0, 1};
        QTest::newRow("clear all three") << false << false << true << "012" << QList<int>{-1, -1, 0};
        QTest::newRow("untouched") << true << false << true << "" << QList<int>{-1, 0, 1};
        // Box 0 starts ticked because its flag is off. One click clears it and stores -1; the
        // other two keep 0.
        QTest::newRow("only the listing") << false << false << false << "0" << QList<int>{-1, 0, 0};
    }
    void optionsAreStoredWithTwoInverted()
    {
        QFETCH(bool, trnNoDesc);
        QFETCH(bool, coaNoBal);
        QFETCH(bool, zero);
        QFETCH(QString, toggle);
        QFETCH(QList<int>, stored);
        ledger::ConfigRecord cfg = BaseCfg();
        cfg.SetTrnListNoDescriptions(trnNoDesc);
        cfg.SetCoaWithoutBalances(coaNoBal);
        cfg.SetPrintZeroBalances(zero);
        Load(cfg);
        Open(cfg);
        QCOMPARE(Find<QCheckBox>("Check0")->isChecked(), !trnNoDesc);
        QCOMPARE(Find<QCheckBox>("Check1")->isChecked(), !coaNoBal);
        QCOMPARE(Find<QCheckBox>("Check2")->isChecked(), zero);
        for (QChar c : toggle) {
            // The digit is both the row's code for the box and the end of the control's name.
            const int i = c.digitValue();
            // The first by its caption, the others from the keyboard.
            if (i == 0) {
                // A click in the middle of the caption has to work like one on the box itself.
                auto* caption = Find<QLabel>("CkLbl0");
                QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(caption->width() / 2, caption->height() / 2));
            } else {
                // The temporary Latin-1 text lives until the end of this statement, long enough
                // for Find, which does not keep the pointer.
                auto* box = Find<QCheckBox>(QString("Check%1").arg(i).toLatin1().constData());
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Space);
            }
        }
        Click("CmdSave");
        QTRY_VERIFY(!services_->child);
        const std::string bytes = Cfg();
        // Both sides of QCOMPARE must have the same type, hence the conversion to int.
        QCOMPARE(int(Int16At(bytes, 38)), stored[0]);
        QCOMPARE(int(Int16At(bytes, 40)), stored[1]);
        QCOMPARE(int(Int16At(bytes, 42)), stored[2]);
    }

    void bankAccountMustBeAnEntryAccount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("entry account") << "1030" << "1030";
        // A title account and an unknown number end the same way as an emptied box: four blanks in
        // the file, and the form still closes.
        QTest::newRow("title account") << "103" << "    ";
        QTest::newRow("unknown") << "999" << "    ";
        QTest::newRow("emptied") << "" << "    ";
    }
    void bankAccountMustBeAnEntryAccount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Load(BaseCfg());
        Open(BaseCfg());
        auto* bank = Find<QLineEdit>("BankAcctTxt");
        QCOMPARE(bank->text(), QString("1000"));
        // Reached from the footer box with Enter: the four characters are selected, so
        // typing replaces them.
        Find<QLineEdit>("BalFootTxt")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), bank);
        QCOMPARE(bank->selectedText(), QString("1000"));
        // Delete removes the selected four characters at once; typing an empty text would leave
        // "1000" in place.
        if (typed.isEmpty()) QTest::keyClick(bank, Qt::Key_Delete);
        else QTest::keyClicks(bank, typed);
        // The box takes any number while typing. The account is judged on saving.
        QCOMPARE(bank->text(), typed);
        Click("CmdSave");
        QTRY_VERIFY(!services_->child);
        QCOMPARE(QString::fromStdString(Cfg().substr(444, 4)), stored);
    }

    void titleBankAccountIsBlankedOnOpening()
    {
        ledger::ConfigRecord cfg = BaseCfg();
        cfg.SetBankAccount("103");
        Load(cfg);
        Open(cfg);
        // The blanking has already reached the disk before the user does anything, yet the box
        // still shows the old number, and no message appears.
        QCOMPARE(Cfg().substr(444, 4), std::string("    "));
        QCOMPARE(Find<QLineEdit>("BankAcctTxt")->text(), QString("103"));
        QVERIFY(services_->prompter.shown.empty());
    }

    void enterPlusAndEscMoveBetweenFields()
    {
        Load(BaseCfg());
        Open(BaseCfg());
        // Gives an empty name when nothing has the focus, so a lost focus fails the comparison
        // instead of crashing.
        auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        QCOMPARE(focused(), QString("NameTxt"));
        struct Step {
            Qt::Key key;
            const char* after;
        };
        // Each step starts where the one before ended, so the order matters. Return, plus and
        // Enter go forward, Escape goes back, and both ends wrap: Escape on the name leads to the
        // help button, and Return there leads to the name again.
        const Step steps[] = {
            {Qt::Key_Return, "IncL1Txt"}, {Qt::Key_Plus, "IncL2Txt"},   {Qt::Key_Enter, "IncFootTxt"},
            {Qt::Key_Escape, "IncL2Txt"}, {Qt::Key_Escape, "IncL1Txt"}, {Qt::Key_Escape, "NameTxt"},
            {Qt::Key_Escape, "CmdHelp"},  {Qt::Key_Return, "NameTxt"},
        };
        const QString heading = Find<QLineEdit>("IncL1Txt")->text();
        for (const Step& s : steps) {
            QWidget* w = QApplication::focusWidget();
            QTest::keyClick(w, s.key);
            QCOMPARE(focused(), QString(s.after));
        }
        QCOMPARE(Find<QLineEdit>("IncL1Txt")->text(), heading);  // "+" is not typed
        // Through the check boxes and the font list to the buttons.
        Find<QLineEdit>("BankAcctTxt")->setFocus();
        // Starts from the bank account, and every Return must reach the next name in this list.
        const char* rest[] = {"Check0", "Check1", "Check2", "FontCbo", "CmdSave", "CmdCancel"};
        for (const char* name : rest) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(focused(), QString(name));
        }
        QVERIFY(services_->child);  // Enter on a button moves on; it does not press it
    }

    void fontListOffersEvenDigitFontsOnFirstOpening_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<std::string>("stored");
        // Names longer than the record's 20 characters are not offered.
        const QStringList offered{"Arial", "Courier New", "Nimbus Mono PS Light"};
        QTest::newRow("configured font qualifies") << "Courier New" << offered << "Courier New"
                                                   << "Courier New" + std::string(9, ' ');
        // With no selection in the opened list, saving stores 20 blanks, so the font configured
        // before is lost.
        QTest::newRow("configured font left out") << "Courier 10CPI" << offered << "" << std::string(20, ' ');
        QTest::newRow("twenty characters fit") << "Nimbus Mono PS Light" << offered << "Nimbus Mono PS Light"
                                               << std::string("Nimbus Mono PS Light");
    }
    void fontListOffersEvenDigitFontsOnFirstOpening()
    {
        QFETCH(QString, configured);
        QFETCH(QStringList, offered);
        QFETCH(QString, selected);
        QFETCH(std::string, stored);
        services_->printer.fonts = {"Arial", "Courier 10CPI", "Courier New", "DejaVu Sans Condensed", "Nimbus Mono PS Light"};
        ledger::ConfigRecord cfg = BaseCfg();
        cfg.SetFontName(configured.toStdString());
        Load(cfg);
        Open(cfg);
        auto* fonts = Find<QComboBox>("FontCbo");
        // Until the list is opened it holds just the configured font, whether or not that font
        // qualifies.
        QCOMPARE(fonts->count(), 1);
        QCOMPARE(fonts->currentText(), configured);
        fonts->setFocus();
        // F4 drops the list down, and this is the moment the printer's fonts are read.
        QTest::keyClick(fonts, Qt::Key_F4);
        QStringList items;
        for (int i = 0; i < fonts->count(); ++i) items << fonts->itemText(i);
        QCOMPARE(items, offered);
        QCOMPARE(fonts->currentText(), selected);
        // Building the list must not leave the busy state on.
        QVERIFY(!services_->busy);
        fonts->hidePopup();
        // A second opening keeps the list as built.
        services_->printer.fonts = {"Arial"};
        QTest::keyClick(fonts, Qt::Key_F4);
        QCOMPARE(fonts->count(), offered.size());
        fonts->hidePopup();
        Click("CmdSave");
        QTRY_VERIFY(!services_->child);
        QCOMPARE(Cfg().substr(484, 20), stored);
    }

    void helpShowsTheDialogsTopic()
    {
        Load(BaseCfg());
        Open(BaseCfg());
        Click("CmdHelp");
        QTest::keyClick(Find<QLineEdit>("IncFootTxt"), Qt::Key_F1);
        // The button and F1 in a text box lead to the same topic, and neither closes the form.
        QCOMPARE(services_->helpShown, (std::vector<int>{1029, 1029}));
        QVERIFY(services_->child);
    }

    void screenshot()
    {
        Load(BaseCfg());
        Open(BaseCfg());
        Find<QLineEdit>("IncFootTxt")->setText("Prepared without audit.");
        // Checks that the picture could be written, not what it shows.
        QVERIFY(form_->grab().save("/tmp/cfgfrm.png"));
    }
};

// Supplies main with a QApplication. The include after it is needed because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_MAIN(CfgFrmTest)
#include "cfgfrm_test.moc"
