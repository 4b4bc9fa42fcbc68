// Loaded into a Qt program by libvoze_firstpaint.so (firstpaint.cpp), which bench/window-start
// puts in LD_PRELOAD: ends the program as soon as a widget of the class named in
// VOZE_FIRST_PAINT_OF, or one inside such a widget, has been painted and the display has
// drawn it (OpenFrm: the main window; OpenScreen: the splash inside it), so that the whole
// process's time is the time until that window is first on the screen.
// Qt's core library only: voze-cmd, which starts the window program for some commands, loads
// no more.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// QGuiApplication::sync(), looked up in the program (a window program links Qt's GUI
// library): it waits until the display has carried out every request sent, the painted
// window among them. Without it the display would still be drawing this window while
// the next program started.
void SyncWithDisplay()
{
    using Sync = void (*)();
    if (auto sync = reinterpret_cast<Sync>(::dlsym(RTLD_DEFAULT, "_ZN15QGuiApplication4syncEv"))) sync();
}

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QByteArray windowClass) : windowClass_(std::move(windowClass)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || done_) return false;
        QObject* of = watched;
        while (of && !of->inherits(windowClass_.constData())) of = of->parent();
        if (!of) return false;
        done_ = true;
        // Once this paint is through and on the screen.
        QTimer::singleShot(0, [] {
            SyncWithDisplay();
            ::_exit(0);
        });
        return false;
    }

private:
    QByteArray windowClass_;
    bool done_ = false;
};

void Install()
{
    const QByteArray windowClass = qgetenv("VOZE_FIRST_PAINT_OF");
    if (windowClass.isEmpty()) return;
    QCoreApplication::instance()->installEventFilter(new FirstPaint(windowClass));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
