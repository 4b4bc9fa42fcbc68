#pragma once
#include <QWidget>
#include <vector>

#include "services/mainservices.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "General Ledger Configuration": company name, statement headings and footers, the bank
// account of the reconciliation, three print options and the printer font. The edits
// stay in the boxes until Save moves them into Cfg and VOZE.CFG.
class CfgFrm : public QWidget {
    Q_OBJECT
public:
    explicit CfgFrm(services::MainServices& services, QWidget* parent = nullptr);

    // Gives the company name box the focus with its whole text selected, so that a new
    // client's name can be typed over.
    void SelectCompanyName();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Save();
    void BuildFontList();
    void MoveFocus(int step);

    services::MainServices& services_;
    QLineEdit* nameTxt_ = nullptr;
    std::vector<QLineEdit*> texts_;  // NameTxt .. BalFootTxt, BankAcctTxt
    QCheckBox* check_[3] = {};
    QComboBox* fontCbo_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;
    std::vector<QWidget*> tabOrder_;
    bool fontsBuilt_ = false;
};
