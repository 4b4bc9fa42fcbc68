#include "periods/pchange.h"

#include <QCloseEvent>

PChange::PChange(app::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setWindowTitle("Change Period Breaks");
}

void PChange::closeEvent(QCloseEvent* event)
{
    services_.SetCommandEnabled(app::Command::PeriodChange, true);
    event->accept();
}
