#pragma once
#include <QWidget>

#include "app/mainservices.h"

class TrnFrm : public QWidget {
    Q_OBJECT
public:
    explicit TrnFrm(app::MainServices& services, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    app::MainServices& services_;
};
