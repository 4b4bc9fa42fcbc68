#include "app/commandline.h"

#include <QDir>

namespace app {

void EnterDataDirectory(const QStringList& args)
{
    for (const QString& a : args.mid(1)) {
        if (a.startsWith("-")) continue;
        if (!a.trimmed().isEmpty()) QDir::setCurrent(a);
        return;
    }
}

}  // namespace app
