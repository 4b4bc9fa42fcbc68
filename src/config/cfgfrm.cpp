#include "config/cfgfrm.h"

#include <QCloseEvent>

CfgFrm::CfgFrm(app::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setWindowTitle("General Ledger Configuration");
}

void CfgFrm::closeEvent(QCloseEvent* event)
{
    services_.SetCommandEnabled(app::Command::Configure, true);
    event->accept();
}
