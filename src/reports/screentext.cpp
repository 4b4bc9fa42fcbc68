/*
 * Writes report lines to a text file while noting the byte offset of each, and reads any stretch
 * of lines back by seeking to such an offset. The writer gathers lines in pending_ and flushes
 * them in blocks; its offsets survive Close, so they can be handed to a reader afterwards.
 */
#include "reports/screentext.h"

#include <cerrno>

namespace reports {

namespace {
constexpr std::size_t kBlock = 1 << 16;
}

ScreenTextWriter::~ScreenTextWriter() { (void)Close(); }

ledger::Status ScreenTextWriter::Create(const std::filesystem::path& file)
{
    (void)Close();
    offsets_.clear();
    written_ = 0;
    error_ = 0;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return std::unexpected(ledger::FileError::FromErrno(errno, file.filename().string()));
    file_ = f;
    owned_ = true;
    path_ = file;
    offsets_.reserve(1000);
    return {};
}

void ScreenTextWriter::Attach(std::FILE* stream)
{
    (void)Close();
    offsets_.clear();
    written_ = 0;
    error_ = 0;
    file_ = stream;
    owned_ = false;
}

void ScreenTextWriter::WriteLine(std::string_view text)
{
    if (!file_) return;
    // The table of line starts grows in steps of 1000 entries.
    if (offsets_.size() == offsets_.capacity()) offsets_.reserve(offsets_.size() + 1000);
    // Bytes already flushed plus bytes still waiting give the position in the file. After "abc" as
    // the first line, the second starts at 4, since the line end counts too.
    offsets_.push_back(written_ + static_cast<std::int64_t>(pending_.size()));
    pending_.append(text);
    pending_ += '\n';
    if (pending_.size() >= kBlock) Flush();
}

void ScreenTextWriter::Flush()
{
    if (!file_ || pending_.empty()) return;
    if (error_ == 0) {
        const std::size_t n = std::fwrite(pending_.data(), 1, pending_.size(), file_);
        if (n != pending_.size()) error_ = errno ? errno : EIO;
    }
    // Counted even after a failed write, so the offsets stay consistent while the kept error waits
    // for Close.
    written_ += static_cast<std::int64_t>(pending_.size());
    pending_.clear();
}

ledger::Status ScreenTextWriter::Close()
{
    if (!file_) return {};
    Flush();
    if (std::fflush(file_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
    // An attached stream is flushed above but left open for its owner.
    if (owned_ && std::fclose(file_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
    file_ = nullptr;
    const int e = error_;
    // The error is reported once; a second Close returns success.
    error_ = 0;
    if (e != 0) return std::unexpected(ledger::FileError::FromErrno(e, path_.filename().string()));
    return {};
}

ScreenTextReader::~ScreenTextReader() { Close(); }

bool ScreenTextReader::Open(const std::filesystem::path& file, std::vector<std::int64_t> offsets)
{
    Close();
    file_ = std::fopen(file.c_str(), "rb");
    offsets_ = std::move(offsets);
    linesRead_ = 0;
    return file_ != nullptr;
}

void ScreenTextReader::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::vector<std::string> ScreenTextReader::ReadLines(int first, int count)
{
    std::vector<std::string> out;
    if (!file_ || first < 0 || first >= LineCount() || count <= 0) return out;
    if (std::fseek(file_, static_cast<long>(offsets_[static_cast<std::size_t>(first)]), SEEK_SET) != 0) return out;
    std::string line;
    for (int i = 0; i < count && first + i < LineCount(); ++i) {
        line.clear();
        int ch;
        bool any = false;
        while ((ch = std::fgetc(file_)) != EOF) {
            any = true;
            if (ch == '\n') break;
            line += static_cast<char>(ch);
        }
        // No character at all means the end of the file, whereas an empty line still yields its
        // line end. A last line without one is returned too.
        if (!any) break;
        out.push_back(line);
        ++linesRead_;
    }
    return out;
}

}  // namespace reports
