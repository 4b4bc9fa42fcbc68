#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/fileerror.h"

namespace reports {

// The screen text of a print run ("Temp.Txt"): one report line per text line, ended by
// "\n". The byte offset at which every line starts is kept (0-based, the first byte of
// the file is offset 0), so that the preview can seek straight to any line and read only
// what it shows. Lines are collected in memory and written in large blocks.
class ScreenTextWriter {
public:
    ScreenTextWriter() = default;
    ScreenTextWriter(const ScreenTextWriter&) = delete;
    ScreenTextWriter& operator=(const ScreenTextWriter&) = delete;
    ~ScreenTextWriter();

    // Creates (replaces) the file. A failure leaves the writer closed.
    ledger::Status Create(const std::filesystem::path& file);
    // Writes to a stream the caller owns (standard output); offsets still count bytes.
    void Attach(std::FILE* stream);
    bool IsOpen() const { return file_ != nullptr; }

    // Appends one line. The first write error is kept and reported by Close.
    void WriteLine(std::string_view text);
    ledger::Status Close();

    int LineCount() const { return static_cast<int>(offsets_.size()); }
    const std::vector<std::int64_t>& LineOffsets() const { return offsets_; }

private:
    void Flush();

    std::FILE* file_ = nullptr;
    bool owned_ = false;
    std::filesystem::path path_;
    std::string pending_;
    std::int64_t written_ = 0;
    std::vector<std::int64_t> offsets_;
    int error_ = 0;
};

// Reads single lines of a screen text file at recorded offsets.
class ScreenTextReader {
public:
    ScreenTextReader() = default;
    ScreenTextReader(const ScreenTextReader&) = delete;
    ScreenTextReader& operator=(const ScreenTextReader&) = delete;
    ~ScreenTextReader();

    bool Open(const std::filesystem::path& file, std::vector<std::int64_t> offsets);
    void Close();
    int LineCount() const { return static_cast<int>(offsets_.size()); }
    // Up to count lines from line first; stops quietly at the end of the file.
    std::vector<std::string> ReadLines(int first, int count);
    // How many lines have been read from the file since it was opened (the preview
    // promises to read only what it shows).
    int LinesRead() const { return linesRead_; }

private:
    std::FILE* file_ = nullptr;
    std::vector<std::int64_t> offsets_;
    int linesRead_ = 0;
};

}  // namespace reports
