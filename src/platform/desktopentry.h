#pragma once
#include <QString>
#include <string>

// The desktop's menu entries, standing in for program-group icons.
namespace platform {

// $XDG_DATA_HOME/applications, else ~/.local/share/applications.
QString ApplicationsFolder();
// Writes (or replaces) the entry fileName ("voze-smith.desktop") in ApplicationsFolder()
// through a temporary file. False when it could not be written.
bool WriteDesktopEntry(const QString& fileName, const std::string& text);

}  // namespace platform
