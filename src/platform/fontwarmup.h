#pragma once
#include <QFont>
#include <QList>
#include <functional>
#include <thread>

namespace platform {

// Font work done ahead on a thread of its own while the window program connects to the
// display and builds its main window, which need no text until the window is shown: the
// main window's first text then finds it done. The destructor waits for the thread.
class FontWarmUp {
public:
    explicit FontWarmUp(std::function<void()> work);
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    void Wait();

private:
    std::thread worker_;
};

// The system's font configuration read: fontconfig's files and caches, a few milliseconds.
// Needs no QGuiApplication.
void ReadFontConfiguration();

// Qt's list of the system's fonts made and the fallback families of these fonts looked up,
// which Qt keeps for every thread; the fonts themselves are opened again where they are
// drawn. After the QGuiApplication is made.
void LookUpFonts(const QList<QFont>& fonts);

}  // namespace platform
