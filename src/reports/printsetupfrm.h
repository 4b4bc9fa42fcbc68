#pragma once
#include <QDialog>

#include "platform/printerchoice.h"

class QComboBox;
class QLabel;
class QRadioButton;

// "Printer Setup": which printer the reports go to, on which paper, and which way up.
// OK keeps the choice in the program's settings (not in the ledger's files) for every
// later print run until it is changed; nothing is printed. Cancel keeps the old choice.
class PrintSetupFrm : public QDialog {
    Q_OBJECT
public:
    explicit PrintSetupFrm(QWidget* parent = nullptr);

    QComboBox* PrinterBox() const { return printer_; }
    QComboBox* PaperBox() const { return paper_; }
    QRadioButton* Portrait() const { return portrait_; }
    QRadioButton* Landscape() const { return landscape_; }
    // What the boxes say now.
    platform::PrinterChoice Choice() const;

    void accept() override;

private:
    void FillPapers();

    QComboBox* printer_ = nullptr;
    QComboBox* paper_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QLabel* note_ = nullptr;
    platform::PrinterChoice saved_;
};
