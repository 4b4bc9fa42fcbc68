#pragma once
#include <QFont>
#include <QWidget>

#include "services/mainservices.h"

class QLabel;

// The splash window, shown at start-up inside the main window and again as the about
// window: the program's name and version over a colour wheel.
class OpenScreen : public QWidget {
    Q_OBJECT
public:
    explicit OpenScreen(services::MainServices& services, QWidget* parent = nullptr);

    // The family of the splash's texts (in three sizes).
    static QFont TextFont();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    services::MainServices& services_;
    QLabel* logo_;
    QLabel* label1_;
    QLabel* label2_;
};
