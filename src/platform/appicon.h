#pragma once
#include <QIcon>

namespace platform {
// The program's icon: a green ledger book with a "V", drawn at every size.
QIcon AppIcon();
}  // namespace platform
