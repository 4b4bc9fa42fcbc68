/*
 * Asks one question in a small modal window and returns the answer as a string, either typed text
 * or the index of one of five options. The constructor builds the controls for both forms, hides
 * the set that is not wanted, sizes the window and then places it. Ok() reads the answer from the
 * form in use into tag_ and accepts; every other way out leaves tag_ empty. InputBoxFn runs the
 * whole exchange, from building the window to returning the answer trimmed and in capitals.
 */
#include "dialogs/inputfrm.h"
#include "dialogs/modal.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

#include "dialogs/textfit.h"
#include "platform/formlook.h"
#include "platform/twips.h"

using platform::Px;
using platform::TwipsRect;

InputFrm::InputFrm(QWidget* mainWindow, const QString& prompt, const QString& defaultText, bool sortChoice,
                   int maxLen, const QString& rememberedSort)
    : QDialog(mainWindow), sortChoice_(sortChoice)
{
    setObjectName("InputFrm");
    setWindowTitle("VOZE");
    setWindowFlags(dialogs::FixedWindowFlags());
    platform::SetGreyFace(this);
    setFixedSize(Px(3960), Px(2700));

    inputLbl_ = new QLabel(prompt, this);
    inputLbl_->setObjectName("InputLbl");
    inputLbl_->setGeometry(TwipsRect(120, 240, 2655, 1695));
    inputLbl_->setWordWrap(true);
    inputLbl_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    inputTxt_ = new QLineEdit(this);
    inputTxt_->setObjectName("InputTxt");
    // A prompt may hold line breaks and runs of blanks; simplified() makes them single spaces, so
    // the field gets a one-line spoken name.
    inputTxt_->setAccessibleName(QString(prompt).simplified());
    inputTxt_->setGeometry(TwipsRect(120, 2040, 2655, 360));
    // The limit first, so that a longer default is cut to what may be answered.
    inputTxt_->setMaxLength(maxLen > 0 ? maxLen : 32767);

    cmdOk_ = new QPushButton("&OK", this);
    cmdOk_->setObjectName("CmdOk");
    cmdOk_->setGeometry(TwipsRect(2880, 240, 975, 375));
    // As the default button, OK is also pressed by Enter in the text box.
    cmdOk_->setDefault(true);
    cmdCancel_ = new QPushButton("&Cancel", this);
    cmdCancel_->setObjectName("CmdCancel");
    cmdCancel_->setGeometry(TwipsRect(2880, 720, 975, 375));

    frame1_ = new QGroupBox("Sorting Choices:", this);
    frame1_->setObjectName("Frame1");
    frame1_->setGeometry(TwipsRect(120, 120, 2655, 2535));
    static const char* const kChoices[5] = {"Description", "Check Number", "Date", "Account Number", "Amount"};
    for (int i = 0; i < 5; ++i) {
        // Radio buttons with the same parent exclude each other, so giving them all frame1_ as
        // parent means that at most one is checked.
        auto* op = new QRadioButton(kChoices[i], frame1_);
        op->setObjectName(QString("Op%1").arg(i));
        // The rows start at 480, 840, 1200, 1560 and 1920 twips; the last one ends at 2220, inside
        // the frame's height of 2535.
        op->setGeometry(TwipsRect(480, 480 + 360 * i, 2055, 300));
        op_[static_cast<std::size_t>(i)] = op;
    }

    auto* image = new QLabel(this);
    image->setObjectName("Image1");
    image->setGeometry(TwipsRect(3180, 1920, 480, 480));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(Px(480) - 2, Px(480) - 2));

    setTabOrder(inputTxt_, cmdOk_);
    setTabOrder(cmdOk_, cmdCancel_);
    connect(cmdOk_, &QPushButton::clicked, this, &InputFrm::Ok);
    // Esc and the close button do not pass through here; they give an empty answer because nothing
    // but Ok() fills tag_.
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        tag_.clear();
        reject();
    });

    if (sortChoice) {
        // The frame covers prompt and text box; only the options can take the focus.
        inputLbl_->hide();
        inputTxt_->hide();
        bool ok = false;
        // Text that is not a number leaves ok false, and a number such as "7" fails the range
        // test. Either way the first option gets the focus but stays unchecked, so pressing OK at
        // once answers "".
        const int remembered = rememberedSort.trimmed().toInt(&ok);
        QRadioButton* focus = op_[0];
        if (ok && remembered >= 0 && remembered < 5) {
            focus = op_[static_cast<std::size_t>(remembered)];
            focus->setChecked(true);
        }
        focus->setFocus();
    } else {
        // Fitting may change the window's width and height, so it has to come before the centring
        // below, which reads both.
        frame1_->hide();
        // The whole prompt shows: the box grows to fit it, the buttons keep to the right.
        dialogs::FitLabelText(*this, *inputLbl_,
                              {{inputTxt_, 0, true, true}, {image, 1}, {cmdOk_, 1, false}, {cmdCancel_, 1, false}});
        inputTxt_->setText(defaultText);
        // With the default selected, the first character typed replaces it.
        inputTxt_->selectAll();
        inputTxt_->setFocus();
    }

    // Centred on the main window horizontally, somewhat above the screen's middle.
    const QScreen* screen = mainWindow ? mainWindow->screen() : QApplication::primaryScreen();
    const int screenTop = screen ? screen->geometry().top() : 0;
    const int screenH = screen ? screen->geometry().height() : 768;
    // Without a main window the primary screen's width is used, counted from x 0; 1024 by 768 is
    // assumed when there is no screen either.
    const int mainW = mainWindow ? mainWindow->width() : (screen ? screen->geometry().width() : 1024);
    const int mainX = mainWindow ? mainWindow->geometry().x() : 0;
    // For a screen 1080 pixels high and a window 280 high, half the free height is 400, and 0.7 of
    // that puts the window 280 pixels below the screen's top.
    move(mainX + (mainW - width()) / 2 - Px(60), screenTop + static_cast<int>((screenH - height()) / 2 * 0.7));
    dialogs::KeepOnMainScreen(*this, mainWindow);
}

void InputFrm::Ok()
{
    if (sortChoice_) {
        // With no option checked the loop leaves tag_ as it was, which is empty.
        for (int i = 0; i < 5; ++i)
            if (op_[static_cast<std::size_t>(i)]->isChecked()) tag_ = QString::number(i);
    } else {
        tag_ = inputTxt_->text();
    }
    accept();
}

namespace dialogs {

QString InputBoxFn(QWidget* mainWindow, const QString& prompt, const QString& defaultText, bool sortChoice,
                   int maxLen, const QString& rememberedSort)
{
    // Override cursors form a stack: the arrow covers an hourglass the caller may have set, and
    // the restore after the dialog brings it back. The two calls must stay paired.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    InputFrm frm(mainWindow, prompt, defaultText, sortChoice, maxLen, rememberedSort);
    ExecModal(frm);
    QApplication::restoreOverrideCursor();
    // The sort index passes through unchanged, while typed text such as " ab " becomes "AB". An
    // answer of blanks comes out as "", the same as Cancel.
    return frm.Tag().trimmed().toUpper();
}

}  // namespace dialogs
