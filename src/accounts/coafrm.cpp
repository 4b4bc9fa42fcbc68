#include "accounts/coafrm.h"

#include <QCloseEvent>

CoaFrm::CoaFrm(app::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setWindowTitle("Enter or Change Chart of Accounts");
}

void CoaFrm::closeEvent(QCloseEvent* event)
{
    services_.SetCommandEnabled(app::Command::ChartOfAcct, true);
    event->accept();
}
