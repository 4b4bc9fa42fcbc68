#include "reports/reportfrm.h"

#include <QCloseEvent>

ReportFrm::ReportFrm(app::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setWindowTitle("Report Printing");
}

void ReportFrm::closeEvent(QCloseEvent* event)
{
    services_.SetCommandEnabled(app::Command::Reports, true);
    event->accept();
}
