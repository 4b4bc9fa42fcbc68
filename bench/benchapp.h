#pragma once
#include <QApplication>

// The one application object of the benchmark program, offscreen, for the benchmarks
// that open windows.
inline QApplication& BenchApp()
{
    static int argc = 1;
    static char name[] = "voze_bench";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}
