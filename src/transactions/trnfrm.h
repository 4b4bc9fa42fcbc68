#pragma once
#include <QWidget>
#include <memory>
#include <string>

#include "services/mainservices.h"
#include "grid/gridengine.h"
#include "transactions/trneditor.h"

class QLabel;
class QPushButton;
class QFrame;

namespace grid {
class GridWidget;
}

// "Enter or Change Transactions": the current period's transactions in the grid. The
// logic is transactions::TrnEditor on the grid engine; this window paints it and turns
// the user's keys, clicks and buttons into its calls.
class TrnFrm : public QWidget, private transactions::TrnScreen {
    Q_OBJECT
public:
    explicit TrnFrm(services::MainServices& services, QWidget* parent = nullptr);
    ~TrnFrm() override;

    grid::GridWidget* Grid() const { return grid_; }
    grid::GridEngine& Engine() { return *engine_; }
    transactions::TrnEditor& Editor() { return editor_; }
    QPushButton* CmdAdd() const { return cmdAdd_; }
    QPushButton* CmdIns() const { return cmdIns_; }
    QPushButton* CmdDelete() const { return cmdDelete_; }
    QPushButton* CmdTotal() const { return cmdTotal_; }
    QPushButton* CmdFind() const { return cmdFind_; }
    QPushButton* CmdExit() const { return cmdExit_; }
    QLabel* PostTotalLbl() const { return postTotalLbl_; }
    QLabel* Legend() const { return legend_; }

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // TrnScreen
    void ShowTotals() override;
    void ShowLegend() override;
    void ShowLookupBox(bool show) override;
    void ShowSearching(const std::string& m) override;
    void SetBusy(bool busy) override;
    void RedrawCurrentRow() override;

    bool BrowseKey(QKeyEvent* event);
    bool FieldKey(int field, QKeyEvent* event);
    // The prompt line says why the date box refused text (a key's result, or the text
    // Enter could not take); "" puts the field's prompt back after a refusal.
    void SayWhyNoDate(const std::string& text);
    void FieldChanged(int field);
    void FieldFocus(int field);
    bool HelpOrCalculator(const QKeyEvent& k);
    void Refresh(int field);

    services::MainServices& services_;
    transactions::TrnEditor editor_;
    grid::GridWidget* grid_ = nullptr;
    std::unique_ptr<grid::GridEngine> engine_;
    QPushButton *cmdAdd_, *cmdIns_, *cmdDelete_, *cmdTotal_, *cmdFind_, *cmdHelp_, *cmdExit_;
    QFrame* frame1_;
    QLabel *postTotalLbl_, *label2_, *ckTotalLbl_, *legend_;
    std::string findText_;
    bool activated_ = false;
    bool dateWhyShown_ = false;  // the prompt line tells why a date was refused
    bool opened_ = false;
};
