// The yardsticks beside the bare window (barewindow.cpp) for bench/window-start, of the main
// window's size at the same place, in plain Qt: `label`, a window that shows one line of
// text; `menus`, a main window with the main window's menu bar (its seven titles, in the
// window) over a grey MDI area, as the program's first frame shows it. What they cost over
// the bare window is what any Qt window with text pays (fontconfig's configuration, Qt's
// font list, the fonts and the text), which the bare window never does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    const bool label = argc > 1 && std::strcmp(argv[1], "label") == 0;
    const bool menus = argc > 1 && std::strcmp(argv[1], "menus") == 0;
    if (!label && !menus) {
        std::fprintf(stderr, "usage: voze_textwindow label|menus\n");
        return 2;
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QLabel line("VI Razezid Avaded");
    QMainWindow main;
    QWidget& window = label ? static_cast<QWidget&>(line) : main;
    if (menus) {
        for (const char* title : {"&File", "Chart of &Accounts", "&Transactions", "&Reports", "&Bank Reconciliation",
                                  "Co&nfigure", "&Help"})
            main.menuBar()->addAction(title);
        auto* mdi = new QMdiArea;
        mdi->setBackground(QColor(128, 128, 128));
        main.setCentralWidget(mdi);
    }
    window.setWindowTitle("VI Razezid Avaded");
    window.move(0, 0);
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
