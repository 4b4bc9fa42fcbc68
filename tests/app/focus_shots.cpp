// Pictures of the focus marks for looking at by eye, drawn offscreen on the demo ledger:
// the grids with the current-row box and the scroll bar holding the keys, the prompt line,
// a focused check box of the Reports and Configuration windows, and the reconciliation's
// current outstanding item. Run it at 100 % and with QT_SCALE_FACTOR=2 for 200 %:
//   focus_shots <output folder>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <cstdio>

#include "accounts/coafrm.h"
#include "bankrec/bankrecfrm.h"
#include "config/cfgfrm.h"
#include "grid/gridwidget.h"
#include "ledgerbuilder.h"
#include "reports/reportfrm.h"
#include "support/fakeservices.h"
#include "support/templedger.h"
#include "transactions/trnfrm.h"

namespace {

// Set once in main before the first picture; Save puts every file here, so the folder must already
// exist.
QString out;

// The short wait lets pending focus changes and repaints run before the window is drawn into the
// image. The path is printed so that the pictures are easy to find.
void Save(testsupport::FakeServices& s, const char* name)
{
    QTest::qWait(50);
    const QString file = out + "/" + name + ".png";
    s.main->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

// The main window is made 20 pixels larger than the form each way before the form is shown in it.
// It is then activated, because Qt reports a focus widget only in an active window, and the
// pictures are about focus.
void Host(testsupport::FakeServices& s, QWidget* form)
{
    s.main->resize(form->width() + 20, form->height() + 20);
    s.ShowChildForm(form);
    QApplication::setActiveWindow(s.main.get());
    (void)QTest::qWaitForWindowActive(s.main.get());
    QTest::qWait(50);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    testsupport::TempDir dir;
    if (!ledgerbuilder::MakeDemo(dir.Path())) return 1;
    {
        // Each block makes its own services and loads the same demo folder again, so no open
        // window carries over from one group of pictures to the next.
        testsupport::FakeServices s;
        s.LoadFrom(dir.Path());
        auto* trn = new TrnFrm(s);
        Host(s, trn);
        // The key goes to the grid's scroll bar, since that is the widget holding the keys while
        // browsing.
        QTest::keyClick(trn->Grid()->ScrollBar(), Qt::Key_Up);
        Save(s, "trnfrm_browse");
        QTest::keyClick(trn->Grid()->ScrollBar(), Qt::Key_Plus);
        Save(s, "trnfrm_insert");
        // Escape goes to whichever widget has the focus now, which after the insert key need not
        // be the scroll bar. It comes before the focus moves to the button for the next picture.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        trn->CmdTotal()->setFocus(Qt::TabFocusReason);
        Save(s, "trnfrm_button");
    }
    {
        testsupport::FakeServices s;
        s.LoadFrom(dir.Path());
        Host(s, new CoaFrm(s));
        Save(s, "coafrm_browse");
    }
    {
        testsupport::FakeServices s;
        s.LoadFrom(dir.Path());
        auto* rep = new ReportFrm(s);
        Host(s, rep);
        Save(s, "reportfrm_open");
        // Printed before the focus is moved by hand below, so it shows where the window itself
        // puts it. There may be no focus widget, hence the test.
        if (QWidget* f = QApplication::focusWidget())
            std::printf("Reports opens with the focus on %s %s\n", f->metaObject()->className(), qPrintable(f->accessibleName()));
        rep->Check(2)->setFocus(Qt::TabFocusReason);
        Save(s, "reportfrm_check");
        rep->PeriodLst()->setFocus(Qt::TabFocusReason);
        Save(s, "reportfrm_periods");
    }
    {
        testsupport::FakeServices s;
        s.LoadFrom(dir.Path());
        auto* cfg = new CfgFrm(s);
        Host(s, cfg);
        // Found by its object name; renaming the check box in the form would make this a null
        // pointer.
        cfg->findChild<QCheckBox*>("Check1")->setFocus(Qt::TabFocusReason);
        Save(s, "cfgfrm_check");
    }
    {
        testsupport::FakeServices s;
        s.LoadFrom(dir.Path());
        auto* rec = new BankRecFrm(s);
        Host(s, rec);
        auto* checks = rec->findChild<QListWidget*>("CheckLst");
        checks->setFocus(Qt::TabFocusReason);
        // Up comes before Space in each round, so the key acts on the row just reached.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(checks, Qt::Key_Up);
            QTest::keyClick(checks, Qt::Key_Space);
        }
        Save(s, "bankrec_checks");
        auto* os = rec->findChild<QListWidget*>("OSLst");
        os->setFocus(Qt::TabFocusReason);
        QTest::keyClick(os, Qt::Key_Down);
        Save(s, "bankrec_outstanding");
    }
    return 0;
}
