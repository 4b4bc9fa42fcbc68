#pragma once
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "ledger/fileerror.h"
#include "ledger/ledger.h"
#include "ledger/prompter.h"

// A new client: its name, its folder under the clients folder, the chart and settings it
// starts with, and the desktop entry that opens it.
namespace app::clients {

inline constexpr int kMaxClientName = 8;
inline constexpr const char* kInvalidName = "Invalid entry. Use only numbers and letters.";
inline constexpr const char* kPathUsed = "Path is already used.";
// Overrides the clients folder (tests, or a bookkeeper who keeps clients elsewhere).
inline constexpr const char* kClientsFolderVariable = "VOZE_CLIENTS_DIR";

// 1 to 8 letters A-Z / a-z and digits. The name becomes a folder name, so nothing else
// may pass: no blank, no separator, no dot that could lead out of the clients folder.
bool IsValidClientName(std::string_view name);

// $VOZE_CLIENTS_DIR, else $HOME/VOZE.
std::filesystem::path ClientsFolder();

std::string ClientPrompt(const std::filesystem::path& clientsFolder);

// The folder for the client name inside clientsFolder (created, with the clients folder
// itself when needed), or the message to show: an invalid name, a folder that already
// holds a ledger, or the system's error in the program's form. An existing folder without
// a configuration file is used as it is.
std::expected<std::filesystem::path, std::string> PrepareClientFolder(const std::filesystem::path& clientsFolder,
                                                                      const std::string& name);

// Asks for the name until a folder is ready (beep and message on each refusal); an empty
// answer gives an empty path.
std::filesystem::path AskClientFolder(ledger::Prompter& prompter, const std::filesystem::path& clientsFolder);

// Gives the client folder the current client's chart without balances (unless it has a
// chart already) and its configuration with the periods cleared, the name as company
// name and period 1, as one change unit: an interruption leaves the folder with both
// files or with neither.
ledger::Status SeedClientFolder(const ledger::Ledger& current, const std::filesystem::path& dir,
                                const std::string& name);

// The freedesktop entry for the client: title "VOZE - NAME", started in the client's
// folder (also given on the command line, for launchers that ignore Path), in the
// accounting group of the menu.
std::string DesktopEntryText(const std::string& executable, const std::string& name,
                             const std::filesystem::path& clientDir);
// "voze-smith.desktop"
std::string DesktopEntryFileName(const std::string& name);

}  // namespace app::clients
