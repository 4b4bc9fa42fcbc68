#pragma once
#include <QWidget>
#include <memory>

#include "accounts/coaeditor.h"
#include "services/mainservices.h"
#include "grid/gridengine.h"
#include "grid/gridwidget.h"

class QPushButton;

// "Enter or Change Chart of Accounts": the chart in the grid editor. The behaviour lives
// in accounts::CoaEditor and grid::GridEngine; this window places the controls, turns
// keys, clicks and buttons into their calls and keeps the companion payables program
// from being disturbed (Add, Insert, Delete and editing by click wait while it runs).
class CoaFrm : public QWidget {
    Q_OBJECT
public:
    explicit CoaFrm(services::MainServices& services, QWidget* parent = nullptr);
    ~CoaFrm() override;

    grid::GridWidget* Grid() const { return grid_; }
    grid::GridEngine& Engine() { return *engine_; }
    QPushButton* CmdAdd() const { return cmdAdd_; }
    QPushButton* CmdIns() const { return cmdIns_; }
    QPushButton* CmdDelete() const { return cmdDelete_; }
    QPushButton* CmdTotal() const { return cmdTotal_; }
    QPushButton* CmdExit() const { return cmdExit_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PayablesRunning();
    void Add();
    void ToggleInsert();
    void Delete();
    void FocusAfterDelete(bool deleted);
    void ShowTotal();
    bool HelpOrCalculator(const QKeyEvent& k, int helpContext);
    bool BrowseKey(QKeyEvent* key);
    bool FieldKey(int field, QKeyEvent* key);
    void FieldChanged(int field);
    void FollowMode(grid::Mode mode);

    services::MainServices& services_;
    std::unique_ptr<accounts::CoaEditor> editor_;
    std::unique_ptr<grid::GridEngine> engine_;
    grid::GridWidget* grid_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdIns_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdTotal_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    bool activated_ = false;
    bool closed_ = false;
};
