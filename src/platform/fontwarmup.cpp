#include "platform/fontwarmup.h"

#include <QFontMetrics>
#include <fontconfig/fontconfig.h>

namespace platform {

FontWarmUp::FontWarmUp(std::function<void()> work) : worker_(std::move(work)) {}

FontWarmUp::~FontWarmUp() { Wait(); }

void FontWarmUp::Wait()
{
    if (worker_.joinable()) worker_.join();
}

// Safe on any thread: fontconfig keeps the first configuration read and drops one read at
// the same time, so Qt, asking later, takes this one.
void ReadFontConfiguration() { FcInit(); }

// Qt's font database may be asked from any thread (painting text into images on other
// threads is supported); what a font's lookup leaves in it, the list of fonts and each
// family's fallbacks, serves every thread.
void LookUpFonts(const QList<QFont>& fonts)
{
    for (const QFont& font : fonts) QFontMetrics(font).height();
}

}  // namespace platform
