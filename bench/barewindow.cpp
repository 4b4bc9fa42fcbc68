// A bare Qt window of the main window's size (9600 x 7200 twips at the top-left corner), the
// yardstick bench/window-start measures the main window's start against.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("VI Razezid Avaded");
    window.move(0, 0);
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
