#include "app/changed.h"

#include <QCloseEvent>

ChangeD::ChangeD(app::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setWindowTitle("Change Data Path");
}

void ChangeD::closeEvent(QCloseEvent* event)
{
    services_.SetCommandEnabled(app::Command::ChangePath, true);
    event->accept();
}
