#pragma once
#include <QIcon>

namespace platform {

// The program's icon: a green ledger book with a "V", drawn at every size. Each size is
// drawn when first asked for (a title bar asks for the smallest alone); the icon answers
// every request as one holding all of its sizes would.
QIcon AppIcon();

// A new copy of it that has drawn nothing yet (AppIcon() is one, kept for every window).
QIcon NewAppIcon();

}  // namespace platform
