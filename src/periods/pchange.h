#pragma once
#include <QWidget>
#include <memory>

#include "services/mainservices.h"
#include "grid/gridengine.h"
#include "periods/breakeditor.h"
#include "periods/pchangerows.h"

class QLabel;
class QPushButton;
namespace grid {
class GridWidget;
}

// "Change Period Breaks": all transactions of the year in a read-only grid; the status
// names the period of the highlighted one and its place in it. The buttons split the
// period there, combine it with a neighbour or rebuild every break from the dates. The
// logic lives in periods::BreakEditor; this window paints and forwards.
class PChange : public QWidget {
    Q_OBJECT
public:
    explicit PChange(services::MainServices& services, QWidget* parent = nullptr);
    ~PChange() override;

    grid::GridWidget* Grid() const { return grid_; }
    grid::GridEngine& Engine() { return *engine_; }
    const periods::BreakEditor& Breaks() const { return breaks_; }
    QLabel* StatusLbl() const { return statusLbl_; }
    QPushButton* CmdNext() const { return cmdNext_; }
    QPushButton* CmdNew() const { return cmdNew_; }
    QPushButton* CmdPrior() const { return cmdPrior_; }
    QPushButton* CmdReBuild() const { return cmdReBuild_; }
    QPushButton* CmdExit() const { return cmdExit_; }

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowPeriodStatus();
    // Runs one change of the table with the window disabled and the program busy.
    void Change(const std::function<void()>& change);
    void AutoReset();
    bool Key(QKeyEvent* key);

    services::MainServices& services_;
    periods::BreakEditor breaks_;
    periods::PChangeRows rows_;
    std::unique_ptr<grid::GridEngine> engine_;
    grid::GridWidget* grid_ = nullptr;
    QLabel* statusLbl_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdPrior_ = nullptr;
    QPushButton* cmdReBuild_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    bool activated_ = false;
};
