#pragma once
#include <QString>

namespace platform {
// True when a process of this user runs a program of this name (case-insensitive,
// with or without ".EXE"), e.g. the companion payables program "ZURI".
bool IsProgramRunning(const QString& baseName);
}  // namespace platform
