#pragma once
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace dialogtest {

// Runs act on the modal window as soon as it is open (the code under test is blocked in
// exec() meanwhile). act must close the window.
template <class Window>
void OnModal(std::function<void(Window*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(w);
        if (w->isVisible()) w->close();  // a failed check inside act must not leave it open
    });
    timer->start();
}

// Types keys one by one into w as real key events: "\r" Enter, "\b" Backspace, "\x1b" Esc.
inline void TypeKeys(QWidget* w, const QString& keys)
{
    for (QChar c : keys) {
        if (c == '\r') QTest::keyClick(w, Qt::Key_Return);
        else if (c == '\b') QTest::keyClick(w, Qt::Key_Backspace);
        else if (c == QChar(0x1b)) QTest::keyClick(w, Qt::Key_Escape);
        else QTest::keyClick(w, c.toLatin1());
    }
}

// With VOZE_SHOTS set, saves a picture of w as /tmp/<name>.png.
inline void Shot(QWidget* w, const char* name)
{
    if (qEnvironmentVariableIsSet("VOZE_SHOTS")) w->grab().save(QString("/tmp/%1.png").arg(name));
}

}  // namespace dialogtest
