#pragma once
#include <QDialog>
#include <filesystem>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Check the Books": the findings of the book check of a data folder, one per line, each
// with its kind (damage or a note) beside it.
class CheckFrm : public QDialog {
    Q_OBJECT
public:
    CheckFrm(const std::filesystem::path& dir, QWidget* parent = nullptr);

    QLabel* SummaryLbl() const { return summaryLbl_; }
    QPlainTextEdit* FindingsTxt() const { return findingsTxt_; }
    QPushButton* CmdClose() const { return cmdClose_; }

private:
    QLabel* summaryLbl_ = nullptr;
    QPlainTextEdit* findingsTxt_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};
