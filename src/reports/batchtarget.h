#pragma once
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "ledger/fileerror.h"

// Where a print run without windows puts its output (--screen FILE, --pdf FILE), and how
// it gets there without ever destroying what is at that path before the output is whole.
namespace reports {

// A refused or failed target: the exit status (2 a target that may not be used, 1 a
// failure to write) and one line for the user.
struct TargetError {
    int ExitStatus = 1;
    std::string Text;
};

class OutputTarget {
public:
    enum class Kind {
        // An open descriptor: "-", /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N.
        Descriptor,
        // Something that is not a regular file (a device, a FIFO): opened and written to.
        Direct,
        // A regular file, or a name not yet there: written to a new temporary file beside
        // it, which is renamed over it only once complete.
        Replace,
    };

    // Looks at the path given without changing anything. A target that is one of the
    // ledger's files in dataDir (the same file, or a name of the data-file set inside the
    // data directory), or a directory, is refused (exit status 2).
    static std::expected<OutputTarget, TargetError> Resolve(const std::string& given,
                                                            const std::filesystem::path& dataDir);

    Kind What() const { return kind_; }

    // Replace: creates the temporary file beside the target now, so that a missing folder
    // or a folder without write permission is found before any work is done.
    std::expected<std::filesystem::path, TargetError> MakeTemporary();
    // Writes the whole output. Replace: into the temporary file, flushed to the disk, then
    // renamed over the target. Descriptor and Direct: written to as they are.
    std::expected<void, TargetError> Write(std::string_view bytes);
    // Replace: the temporary file, already filled by someone else (the PDF printer), is
    // flushed and renamed over the target. Others: its bytes are copied to the target.
    std::expected<void, TargetError> Commit(const std::filesystem::path& filled);
    // Removes the temporary file of an output that is not used.
    void Discard();

    // "61 - Disk full writing out.txt."
    std::string WriteErrorText(const ledger::FileError& e) const;

private:
    std::expected<void, TargetError> WriteTo(int fd, std::string_view bytes) const;
    std::expected<void, TargetError> Fail(int error) const;

    Kind kind_ = Kind::Replace;
    std::string given_;
    std::filesystem::path final_;
    std::filesystem::path temp_;
    int fd_ = -1;  // Descriptor: the descriptor named
};

// True when the PDF file ends as a complete PDF: its cross-reference table is where the
// trailer says and the last line is %%EOF (a write cut short by a full disk is not).
bool IsCompletePdf(const std::filesystem::path& file);

}  // namespace reports
