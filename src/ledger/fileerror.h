#pragma once
#include <expected>
#include <string>
#include <string_view>

namespace ledger {

// A failed file operation as the user sees it: "61 - Disk full", then where it happened.
// The numbers are the program's own error numbers, mapped from the system's error.
struct FileError {
    int Number = 0;
    std::string Text;
    std::string Where;  // file name or operation, for the message; may be empty

    // "61 - Disk full"
    std::string Message() const;

    static FileError FromErrno(int err, std::string where = {});
    static FileError Make(int number, std::string text, std::string where = {});
};

// A failure as the messages tell it: the error, then where it happened (a file, a folder
// or an operation): "61 - Disk full in VOZE.CFG.". With `file`, that file stands in
// brackets before the place: "61 - Disk full (VOZE.TRN) in StartNewPeriod.". Without a
// place, "61 - Disk full.".
std::string ErrorText(const FileError& e, std::string_view place, std::string_view file = {});
// The place the error names itself (its Where).
inline std::string ErrorText(const FileError& e) { return ErrorText(e, e.Where); }

template <typename T>
using Result = std::expected<T, FileError>;
using Status = std::expected<void, FileError>;

// Program error numbers used across the file layer.
namespace err {
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIo = 57;
inline constexpr int FileExists = 58;
inline constexpr int BadRecordLength = 59;
inline constexpr int DiskFull = 61;
inline constexpr int PastEnd = 62;
inline constexpr int BadRecordNumber = 63;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
}  // namespace err

}  // namespace ledger
