#include "platform/settings.h"

namespace platform {

std::unique_ptr<QSettings> ProgramSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "VOZE", "VOZE");
}

}  // namespace platform
