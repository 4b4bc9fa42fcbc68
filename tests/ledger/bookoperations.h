#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ledger/fileerror.h"
#include "ledger/ledger.h"

// The operations that change the books, each on a small fixture, for the matrices that
// interrupt them (a stop from the change unit's hook, a SIGKILL at a system call, a full
// disk) and then check that the data directory holds the state before or after.
namespace bookops {

// Every file of the directory and of its folders ("backup/VOZE.COA"), with its bytes.
using Snap = std::map<std::string, std::string>;
Snap Snapshot(const std::filesystem::path& dir);
void Restore(const std::filesystem::path& dir, const Snap& snap);
std::string Describe(const Snap& s);

inline constexpr const char* kBackupFolder = "backup";
inline constexpr const char* kClientFolder = "client";

struct Operation {
    const char* name;
    bool spare;        // the transaction file holds one freed record after the last
    bool inPlaceOnly;  // what the lost-writes test can model
    std::function<ledger::Status(ledger::Ledger&)> run;
    std::function<void(const std::filesystem::path&)> setup = {};  // more files for the fixture
};
inline void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

const std::vector<Operation>& Operations();
const Operation* Find(const std::string& name);

// The operation's fixture written into dir (which exists and is empty).
void Fixture(const std::filesystem::path& dir, const Operation& op);

// Loads dir as the program does (ReadData, which recovers), closes it again, and runs the
// recovery of each folder that a change unit writes into (the backup folder is recovered
// by the next backup to it, a client folder by the load that opens it). "" on success,
// else what failed.
std::string LoadAndRecover(const std::filesystem::path& dir);

}  // namespace bookops
