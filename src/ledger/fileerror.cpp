/*
 * Turns system error codes into the program's own numbered errors and builds the message text from
 * them. FromErrno picks number and text, Make fills the struct, Message joins the two, and
 * ErrorText adds the file and place.
 */
#include "fileerror.h"

#include <cerrno>

namespace ledger {

std::string FileError::Message() const { return std::to_string(Number) + " - " + Text; }

std::string ErrorText(const FileError& e, std::string_view place, std::string_view file)
{
    std::string text = e.Message();
    if (!file.empty()) text.append(" (").append(file).append(")");
    if (!place.empty()) text.append(" in ").append(place);
    return text + ".";
}

FileError FileError::Make(int number, std::string text, std::string where)
{
    return FileError{number, std::move(text), std::move(where)};
}

FileError FileError::FromErrno(int e, std::string where)
{
    switch (e) {
    case ENOENT: return Make(err::FileNotFound, "File not found", std::move(where));
    // A used-up quota and a file over the size limit are reported like a full disk, so the user
    // sees 61 for all three.
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return Make(err::DiskFull, "Disk full", std::move(where));
    case EACCES:
    case EPERM:
    case EROFS: return Make(err::PermissionDenied, "Permission denied", std::move(where));
    case ENOTDIR: return Make(err::PathNotFound, "Path not found", std::move(where));
    case EIO: return Make(err::DeviceIo, "Device I/O error", std::move(where));
    case EEXIST: return Make(err::FileExists, "File already exists", std::move(where));
    case EMFILE:
    case ENFILE: return Make(err::TooManyFiles, "Too many files", std::move(where));
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case ENODEV:
    case ENXIO: return Make(err::DeviceUnavailable, "Device unavailable", std::move(where));
    // A code not listed above, such as EINVAL, ends as 75; the system's own number is not kept.
    default: return Make(err::PathFileAccess, "Path/File access error", std::move(where));
    }
}

}  // namespace ledger
