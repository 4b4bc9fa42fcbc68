#pragma once
#include <QDialog>
#include <QString>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The one-line question window; with a sort choice its "Sorting Choices:" frame of five
// options covers the prompt and the text box.
class InputFrm : public QDialog {
    Q_OBJECT
public:
    InputFrm(QWidget* mainWindow, const QString& prompt, const QString& defaultText, bool sortChoice, int maxLen,
             const QString& rememberedSort);

    // The answer as given: the text, or the chosen option's index ("0".."4"); "" after
    // Cancel, Esc, closing the window, or OK with no option chosen.
    QString Tag() const { return tag_; }

    QLabel* InputLbl() const { return inputLbl_; }
    QLineEdit* InputTxt() const { return inputTxt_; }
    QPushButton* CmdOk() const { return cmdOk_; }
    QPushButton* CmdCancel() const { return cmdCancel_; }
    QGroupBox* Frame1() const { return frame1_; }
    QRadioButton* Op(int i) const { return op_.at(static_cast<std::size_t>(i)); }

private:
    void Ok();

    QLabel* inputLbl_;
    QLineEdit* inputTxt_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QGroupBox* frame1_;
    std::array<QRadioButton*, 5> op_{};
    bool sortChoice_;
    QString tag_;
};

namespace dialogs {
// The one-line question window. With sortChoice the "Sorting Choices:" options are shown
// instead of the text box (rememberedSort "0".."4" preselects one, anything else none) and
// the answer is the chosen option's index. maxLen limits the answer (0: no limit). The
// answer comes back trimmed and in upper case; "" on Cancel.
QString InputBoxFn(QWidget* mainWindow, const QString& prompt, const QString& defaultText, bool sortChoice,
                   int maxLen, const QString& rememberedSort = {});
}  // namespace dialogs
