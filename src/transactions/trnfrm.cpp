#include "transactions/trnfrm.h"

#include <QCloseEvent>

TrnFrm::TrnFrm(app::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setWindowTitle("Enter or Change Transactions");
}

void TrnFrm::closeEvent(QCloseEvent* event)
{
    services_.SetCommandEnabled(app::Command::Transactions, true);
    event->accept();
}
