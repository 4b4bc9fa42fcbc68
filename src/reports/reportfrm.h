#pragma once
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "services/mainservices.h"
#include "reports/periodselection.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace reports {
class PrintRun;
class ViewFrm;
}  // namespace reports

// "Report Printing": which reports, which periods, the report date, the font size, paper
// or screen. Start Printing runs the ticked reports in one print run (reports::PrintRun).
class ReportFrm : public QWidget {
    Q_OBJECT
public:
    explicit ReportFrm(services::MainServices& services, QWidget* parent = nullptr);
    ~ReportFrm() override;

    // For tests and the main window: the controls by their names.
    QCheckBox* Check(int k) const { return check_[static_cast<std::size_t>(k)]; }
    QLabel* Caption(int k) const { return label_[static_cast<std::size_t>(k)]; }
    QListWidget* PeriodLst() const { return periodLst_; }
    QLineEdit* DateTxt() const { return dateTxt_; }
    QComboBox* Combo1() const { return combo1_; }
    QLabel* MsgLbl() const { return msgLbl_; }
    QRadioButton* Op(int i) const { return i == 0 ? op10_ : op12_; }
    QPushButton* CmdPrint() const { return cmdPrint_; }
    QPushButton* CmdCancel() const { return cmdCancel_; }
    QPushButton* CmdExport() const { return cmdExport_; }
    // Asks for the folder the CSV files go into (empty: cancelled); the Qt file dialog
    // unless a test puts its own answer here.
    std::function<QString(const QString& start)> ChooseFolder;
    const reports::PeriodRange& Range() const { return range_; }
    reports::ViewFrm* Preview() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Ticked(int k);
    void PeriodClicked();
    void StartPrinting();
    void CancelClicked();
    void PrinterSetup();
    void ExportClicked();
    void SetRunning(bool running);

    services::MainServices& services_;
    std::array<QCheckBox*, 8> check_{};
    std::array<QLabel*, 8> label_{};
    QGroupBox* frame1_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QListWidget* periodLst_ = nullptr;
    QLabel* lbl1_ = nullptr;
    QLineEdit* dateTxt_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QLabel* msgLbl_ = nullptr;
    QRadioButton* op10_ = nullptr;
    QRadioButton* op12_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdCPnl_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;
    QPushButton* cmdExport_ = nullptr;
    reports::PeriodRange range_;
    reports::PrintRun* run_ = nullptr;  // while a run is going
    bool selecting_ = false;
};
