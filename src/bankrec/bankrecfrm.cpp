#include "bankrec/bankrecfrm.h"

#include <QCloseEvent>

BankRecFrm::BankRecFrm(app::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setWindowTitle("Bank Reconciliation");
}

void BankRecFrm::closeEvent(QCloseEvent* event)
{
    services_.SetCommandEnabled(app::Command::BankRec, true);
    event->accept();
}
