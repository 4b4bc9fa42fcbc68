/*
 * Shows a message as a notice with one button or as a Yes/No question, and reduces the reply to a
 * tag that is "1" for Yes and empty otherwise. The constructor creates all three buttons and shows
 * those that suit the kind of message. Clicks and letter keys both end in Answer(), which accepts
 * the dialog, while Esc rejects it. MsgFn wraps this in one modal call and turns the tag into a
 * bool.
 */
#include "dialogs/msgfrm.h"
#include "dialogs/modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "dialogs/textfit.h"
#include "dialogs/msgaccessible.h"
#include "platform/twips.h"

using platform::Px;
using platform::TwipsRect;

MsgFrm::MsgFrm(const QString& text, bool ask, int size, QWidget* mainWindow) : QDialog(mainWindow)
{
    dialogs::AnnounceAsAlert(this);
    setWindowTitle("VOZE");
    setObjectName("MsgFrm");
    setWindowFlags(dialogs::FixedWindowFlags());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // Longer texts get more room: the label grows and the buttons move down.
    const int w = size == 0 ? 0 : (size == 1 ? 1800 : 360);
    // Size 1 is the tallest, not the middle step: 0 gives 1200 twips, 2 gives 1560 and 1 gives
    // 3000.
    setFixedSize(Px(3975), Px(1200 + w));

    msgLbl_ = new QLabel(text, this);
    msgLbl_->setObjectName("MsgLbl");
    msgLbl_->setGeometry(TwipsRect(240, 120, 3495, 375 + w));
    msgLbl_->setWordWrap(true);
    msgLbl_->setAlignment(size == 0 ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);

    cmdYes_ = new QPushButton("&Yes", this);
    cmdYes_->setObjectName("CmdYes");
    cmdYes_->setGeometry(TwipsRect(720, 720 + w, 1215, 375));
    cmdNo_ = new QPushButton("&No", this);
    cmdNo_->setObjectName("CmdNo");
    cmdNo_->setGeometry(TwipsRect(2040, 720 + w, 1215, 375));
    cmdCont_ = new QPushButton("&Continue", this);
    cmdCont_->setObjectName("CmdCont");
    // Continue overlaps the places of Yes and No, which works because it is not shown together
    // with them.
    cmdCont_->setGeometry(TwipsRect(1320, 720 + w, 1335, 375));

    auto* image = new QLabel(this);
    image->setObjectName("Image1");
    image->setGeometry(TwipsRect(3420, 660 + w, 480, 480));
    const QIcon icon = style()->standardIcon(ask ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxInformation);
    image->setPixmap(icon.pixmap(Px(480) - 4, Px(480) - 4));
    // Whatever size was asked for, the whole text shows: the box grows to fit it.
    dialogs::FitLabelText(*this, *msgLbl_, {{cmdYes_, 0.5}, {cmdNo_, 0.5}, {cmdCont_, 0.5}, {image, 1}});

    // An auto-default button is pressed by Enter while it has the focus. The focus set below
    // therefore decides what Enter answers at first: No for a question, Continue for a notice.
    for (QPushButton* b : {cmdYes_, cmdNo_, cmdCont_}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    connect(cmdYes_, &QPushButton::clicked, this, [this] { Answer("1"); });
    connect(cmdNo_, &QPushButton::clicked, this, [this] { Answer(""); });
    connect(cmdCont_, &QPushButton::clicked, this, [this] { Answer(""); });

    // These states also steer the keyboard: keyPressEvent ignores the letter of a hidden button.
    cmdCont_->setVisible(!ask);
    cmdYes_->setVisible(ask);
    cmdNo_->setVisible(ask);
    if (ask) {
        setTabOrder(cmdNo_, cmdYes_);
        cmdNo_->setFocus();
    } else {
        cmdCont_->setFocus();
    }

    // Centred on the main window horizontally, a little above the screen's middle.
    const QScreen* screen = mainWindow ? mainWindow->screen() : QApplication::primaryScreen();
    const int screenTop = screen ? screen->geometry().top() : 0;
    const int screenH = screen ? screen->geometry().height() : 768;
    const int mainW = mainWindow ? mainWindow->width() : (screen ? screen->geometry().width() : 1024);
    const int mainX = mainWindow ? mainWindow->geometry().x() : 0;
    const double f = size == 2 ? 0.69 : 0.75;
    // With 1080 pixels of screen and a box 280 high, half the free height is 400 and the factor
    // 0.75 puts the box 300 pixels down. Size 2 sits slightly higher. The height is the one after
    // fitting, so this must follow FitLabelText.
    move(mainX + (mainW - width()) / 2 - Px(60), screenTop + static_cast<int>((screenH - height()) / 2 * f));
    dialogs::KeepOnMainScreen(*this, mainWindow);
}

// No is accepted just like Yes and differs in the tag alone. YesNoCancelFn depends on this: it
// takes a rejected dialog as Cancel and an accepted one with an empty tag as No.
void MsgFrm::Answer(const QString& tag)
{
    tag_ = tag;
    accept();
}

void MsgFrm::keyPressEvent(QKeyEvent* event)
{
    // The buttons do not use plain letters themselves, so these reach the dialog wherever the
    // focus is. Capitals and small letters count alike.
    const QString t = event->text().toUpper();
    if (t == "Y" && cmdYes_->isVisible()) return cmdYes_->click();
    if (t == "N" && cmdNo_->isVisible()) return cmdNo_->click();
    if (t == "C" && cmdCont_->isVisible()) return cmdCont_->click();
    if (event->key() == Qt::Key_Escape) {
        // Esc is the No answer of a question; a notice simply closes.
        tag_.clear();
        reject();
        return;
    }
    // The remaining keys, Enter among them, keep their usual dialog behaviour.
    QDialog::keyPressEvent(event);
}

namespace dialogs {

bool MsgFn(QWidget* mainWindow, const QString& text, bool ask, int size)
{
    // Shows an arrow over any hourglass the caller has on; the restore below must match it.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    MsgFrm frm(text, ask, size, mainWindow);
    ExecModal(frm);
    QApplication::restoreOverrideCursor();
    return !frm.Tag().isEmpty();
}

}  // namespace dialogs
