// Pictures of the program's windows on a real screen, with the desktop's own frames, for
// looking at by eye (run it under an X server with a window manager, e.g. Xvfb + openbox):
//   window_shots <output folder>
// Each picture is the whole screen with one window open over the main window.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "accounts/coafrm.h"
#include "app/openfrm.h"
#include "dialogs/calcfrm.h"
#include "dialogs/inputfrm.h"
#include "dialogs/msgfrm.h"
#include "grid/gridwidget.h"
#include "ledgerbuilder.h"
#include "platform/helpviewer.h"
#include "transactions/trnfrm.h"

namespace {

QString out;

void Screen(const char* name, QWidget* w = nullptr)
{
    QTest::qWait(400);  // the window manager frames and places the window
    QScreen* s = QGuiApplication::primaryScreen();
    const QPixmap all = s->grabWindow(0);
    all.save(out + "/" + name + ".png");
    if (w) all.copy(w->frameGeometry().adjusted(-30, -30, 30, 30)).save(out + "/" + name + "_near.png");
    if (w && qEnvironmentVariableIsSet("SHOTS_XPROP")) {
        std::fflush(stdout);
        QProcess::execute("xprop", {"-id", QString::number(w->winId()), "_MOTIF_WM_HINTS", "WM_NORMAL_HINTS",
                                    "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR"});
    }
    if (w) std::printf("%s: frame %d,%d %dx%d on %d,%d %dx%d\n", name, w->frameGeometry().x(), w->frameGeometry().y(),
                       w->frameGeometry().width(), w->frameGeometry().height(), s->availableGeometry().x(),
                       s->availableGeometry().y(), s->availableGeometry().width(), s->availableGeometry().height());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    if (!ledgerbuilder::MakeDemo(dir.path().toStdString())) return 1;
    OpenFrm frm;
    if (!frm.LoadLedger()) return 1;
    frm.show();
    Screen("main", &frm);

    {
        MsgFrm msg("Are you sure you want to go back to the prior year?", true, 2, &frm);
        msg.show();
        Screen("msgfrm", &msg);
    }
    {
        InputFrm input(&frm, "Display the Current and YTD balance of the account number entered below.", "1030", false,
                       4, {});
        input.show();
        Screen("inputfrm", &input);
    }
    {
        CalcFrm calc(&frm);
        calc.show();
        Screen("calcfrm", &calc);
    }
    frm.Help().ShowTopic(1040);
    Screen("help", &frm.Help());
    frm.Help().close();

    frm.Action(services::Command::ChartOfAcct)->trigger();
    auto* coa = qobject_cast<CoaFrm*>(frm.ChildWindow());
    QTest::qWait(200);
    // A new row at the end: its title type box with the list open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTest::qWait(200);
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Screen("coa_titlelst");
    if (coa) coa->grab().save(out + "/coa_titlelst_form.png");
    frm.CloseChildForm();

    frm.Action(services::Command::Transactions)->trigger();
    QTest::qWait(300);
    if (QWidget* trn = frm.ChildWindow()) trn->grab().save(out + "/trnfrm.png");
    frm.CloseChildForm();
    return 0;
}
