#pragma once
#include <QWidget>
#include <array>

#include "services/mainservices.h"
#include "bankrec/bankreclogic.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Bank Reconciliation": the statement balance and adjustments on the left, the period's
// checks and deposits and the outstanding items on the right. The window only moves the
// boxes' texts and the clicks into bankrec::BankRecLogic and shows its state.
class BankRecFrm : public QWidget {
    Q_OBJECT
public:
    explicit BankRecFrm(services::MainServices& services, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool WindowKey(QObject* watched, QKeyEvent* key);
    void AmountFocus(int k, bool in);
    void DescriptionChanged(int k);
    void BankFocusOut();
    void CheckClicked(int row);
    void OutstandingClicked(int row);
    void Print();
    void Reset();

    // Painting the logic's state.
    void ShowLists();
    void ShowMarks();
    void ShowOutstanding();
    void ShowFigures();
    void ShowBoxes();

    services::MainServices& services_;
    bankrec::BankRecLogic logic_;
    std::array<QLabel*, 8> lbl1_{};
    std::array<QLineEdit*, 6> numTxt_{};
    std::array<QLineEdit*, 5> adjTxt_{};
    QLineEdit* bankTxt_ = nullptr;
    QLabel* osLbl_ = nullptr;
    QLabel* recLbl_ = nullptr;
    QLabel* glLbl_ = nullptr;
    QLabel* balLbl_ = nullptr;
    QListWidget* checkLst_ = nullptr;
    QListWidget* osLst_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdReset_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    bool shown_ = false;
    bool closed_ = false;
    bool painting_ = false;  // boxes are being filled from the logic: no change handling
};
