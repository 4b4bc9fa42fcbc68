#pragma once
#include <QWidget>
#include <filesystem>

#include "services/mainservices.h"
#include "import/importplan.h"
#include "import/importrules.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Import Bank Statement": every line of the statement with the account it will go to and
// why, duplicates of what is already in the books left out unless ticked (a possible
// duplicate, which differs only in its description, ticked), unreadable lines with their
// reason, and what the import adds. Space ticks the highlighted line; Enter goes to the
// account box, whose Enter gives the line that account (or, with "For every line without
// a rule" ticked and after asking once, every line without a rule) and comes back. "Make
// Rule" applies the new rule to the lines at once. "Statement Account..." asks again which
// account of the books each statement goes to, and the lines, duplicates and totals follow
// the answer (lines given an account by hand keep it). Import writes all the entries at once
// and remembers the statements' accounts (a CSV file's chosen one for files of its kind and
// layout) and the lines imported; Cancel writes nothing.
class ImportFrm : public QWidget {
    Q_OBJECT
public:
    ImportFrm(services::MainServices& services, std::filesystem::path statementFile, bankimport::Statement statement,
              bankimport::ImportRules rules, bankimport::StatementMapping mapping, QWidget* parent = nullptr);

    const bankimport::ImportPlan& Plan() const { return plan_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlanLines();
    void Fill();
    void ShowTotals();
    void ShowCurrent();
    void ToggleCurrent();
    void TakeAccount();
    void MakeRule();
    void ChooseStatementAccounts();
    // Where the head line says statement s goes, and why.
    QString StatementText(std::size_t s) const;
    void Import();
    int CurrentLine() const;

    services::MainServices& services_;
    std::filesystem::path file_;
    bankimport::Statement statement_;
    bankimport::ImportRules rules_;
    bankimport::StatementMapping mapping_;
    bankimport::ImportPlan plan_;
    QTableWidget* table_ = nullptr;
    QLabel* headLbl_ = nullptr;
    QLabel* totalLbl_ = nullptr;
    QLabel* acctLbl_ = nullptr;
    QLineEdit* acctTxt_ = nullptr;
    QCheckBox* allChk_ = nullptr;
    QLineEdit* patternTxt_ = nullptr;
    QLineEdit* ruleDescTxt_ = nullptr;
    QPushButton* cmdRule_ = nullptr;
    QPushButton* cmdStatement_ = nullptr;
    QPushButton* cmdImport_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool imported_ = false;
};

// File > Import Bank Statement: asks for the file, reads it (asking once which column is
// what for a CSV layout not seen before) and opens the preview.
void ImportStatementCommand(services::MainServices& services);
// The same from a given file, for scripts of the window tests.
void OpenImport(services::MainServices& services, const std::filesystem::path& file);
