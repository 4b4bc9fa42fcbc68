#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The program's own message window: a notice with Continue, or a Yes/No question with
// No as the default and the Esc answer.
class MsgFrm : public QDialog {
    Q_OBJECT
public:
    MsgFrm(const QString& text, bool ask, int size, QWidget* mainWindow);

    // "1" after Yes, empty otherwise.
    QString Tag() const { return tag_; }

    QLabel* MsgLbl() const { return msgLbl_; }
    QPushButton* CmdYes() const { return cmdYes_; }
    QPushButton* CmdNo() const { return cmdNo_; }
    QPushButton* CmdCont() const { return cmdCont_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Answer(const QString& tag);

    QLabel* msgLbl_;
    QPushButton* cmdYes_;
    QPushButton* cmdNo_;
    QPushButton* cmdCont_;
    QString tag_;
};

namespace dialogs {
// Shows MsgFrm modally; true only when the user chose Yes.
bool MsgFn(QWidget* mainWindow, const QString& text, bool ask, int size);
}  // namespace dialogs
