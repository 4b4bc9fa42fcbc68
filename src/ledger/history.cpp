/*
 * Encodes, checks and reads back the history of the books, and works out its shortened form once
 * it has grown enough. Nothing here writes the file: the encoders and ThinHistory hand their bytes
 * to the caller. Old bytes are compressed by PackHistoryBytes, travel as an entry's Packed, and
 * come back through UnpackHistoryBytes if the entry was read with its undo data.
 * EncodeHistoryEntry and ParseEntry must keep the same field order, and HistorySum must not
 * change, or existing files stop being readable. The number of changes kept, the recording switch,
 * the clock and the thinning length are process-wide settings.
 */
#include "history.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <unistd.h>
#include <zlib.h>

#include "bytes.h"
#include "datafiles.h"
#include "fileops.h"

#ifndef VOZE_VERSION_TEXT
#define VOZE_VERSION_TEXT "unknown"
#endif

namespace ledger {
namespace {

// Exactly 8 bytes with no closing zero, so it is copied and compared by sizeof, never as a C
// string. With two 64-bit numbers it makes up the 24 bytes of kHistoryHeaderSize.
constexpr char kMagic[8] = {'V', 'O', 'Z', 'E', 'H', 'S', 'T', '1'};
constexpr char kEntryMagic[4] = {'V', 'H', 'E', '1'};
int g_keep = 100;
bool g_recording = false;
std::int64_t g_clock = 0;
std::int64_t g_thinFrom = 1 << 20;

using bytes::Put32;
using bytes::Put64;
using bytes::PutText;
using Reader = bytes::Reader;


// One entry at the reader's place; false when it is damaged or cut off.
bool ParseEntry(std::string_view whole, HistoryEntry& e, bool withData)
{
    Reader r(whole);
    std::uint64_t time = 0;
    std::uint8_t kind = 0, flags = 0, hasData = 0;
    std::uint32_t period = 0, files = 0;
    // A kind above 3 has no HistoryKind value, so it is refused before the cast.
    if (!r.U64(e.Number) || !r.U64(time) || !r.Byte(kind) || kind > 3 || !r.U64(e.Target) || !r.U32(period) ||
        !r.Byte(flags))
        return false;
    e.Time = static_cast<std::int64_t>(time);
    e.Kind = static_cast<HistoryKind>(kind);
    e.Period = static_cast<int>(period);
    e.YearMark = (flags & 1) != 0;
    if (!r.Text(e.User, 4096) || !r.Text(e.Host, 4096) || !r.Text(e.Version, 4096) || !r.Text(e.Words)) return false;
    // The counts are limited before the loops, so a damaged one cannot make the lists grow without
    // bound.
    if (!r.U32(files) || files > 4096) return false;
    for (std::uint32_t i = 0; i < files; ++i) {
        HistoryFile f;
        std::uint8_t whole = 0, existed = 0, after = 0;
        std::uint32_t ranges = 0;
        if (!r.Text(f.Name, 255) || !r.Byte(whole) || !r.Byte(existed) || !r.I64(f.OldLength) || !r.Byte(after) ||
            !r.I64(f.LengthAfter) || !r.U64(f.AfterSum) || !r.U32(ranges) || ranges > (1u << 20))
            return false;
        // A name must stay a plain file name in the data directory; a slash, "." or ".." would
        // lead elsewhere.
        if (f.Name.empty() || f.Name.find('/') != std::string::npos || f.Name == "." || f.Name == "..") return false;
        f.Whole = whole != 0;
        f.Existed = existed != 0;
        f.ExistsAfter = after != 0;
        for (std::uint32_t k = 0; k < ranges; ++k) {
            HistoryFile::Range g;
            if (!r.I64(g.Offset) || !r.I64(g.Written) || !r.I64(g.Saved) || !r.I64(g.CopyOld) || !r.I64(g.CopyFrom) ||
                !r.I64(g.CopyLength))
                return false;
            // The stretch read back from the file must lie within both the old bytes and the
            // written ones. With Saved 300, CopyOld 100 and CopyLength 250 the entry is refused,
            // because 350 goes past 300.
            if (g.Offset < 0 || g.Written < 0 || g.Saved < 0 || g.CopyOld < 0 || g.CopyFrom < 0 || g.CopyLength < 0 ||
                g.CopyOld + g.CopyLength > g.Saved || g.CopyFrom + g.CopyLength > g.Written)
                return false;
            f.Ranges.push_back(g);
        }
        e.Files.push_back(std::move(f));
    }
    std::uint64_t packed = 0;
    if (!r.Byte(hasData) || !r.U64(e.RawLength) || !r.U64(packed)) return false;
    e.HasUndoData = hasData != 0;
    // Without withData the packed bytes are passed over but not copied; they still count towards
    // the place checked next.
    if (!r.Skip(packed, withData ? &e.Packed : nullptr)) return false;
    // Bytes left over mean that the body does not have the layout read here, so the entry counts
    // as damaged.
    return r.At() == whole.size();
}

std::string Field(const char* name)
{
    const char* v = std::getenv(name);
    // Building a string from a null pointer is undefined, so a variable that is not set becomes
    // the empty text.
    return v ? std::string(v) : std::string();
}

}  // namespace

// The start value h lets a caller carry a sum on over several pieces. The result then depends on
// where the pieces are split, because each call folds its lanes and mixes in its own length;
// whoever compares such sums must split the bytes the same way.
std::uint64_t HistorySum(std::string_view bytes, std::uint64_t h)
{
    // Four lanes of 64-bit words mixed in the manner of FNV, then folded together with
    // the tail: the sums never leave this machine's files.
    std::uint64_t lane[4] = {h, h ^ 0x9E3779B97F4A7C15ULL, h ^ 0xC2B2AE3D27D4EB4FULL, h ^ 0x165667B19E3779F9ULL};
    std::size_t i = 0;
    // Takes whole blocks of 32 bytes, one word per lane; of 70 bytes, 64 go through here and 6
    // through the tail loop. The memcpy reads a word at any alignment.
    for (; i + 32 <= bytes.size(); i += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w = 0;
            std::memcpy(&w, bytes.data() + i + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * 1099511628211ULL;
            lane[k] ^= lane[k] >> 29;
        }
    std::uint64_t out = h;
    for (const std::uint64_t l : lane) out = ((out ^ l) * 1099511628211ULL) ^ (out >> 31);
    for (; i < bytes.size(); ++i) out = (out ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ULL;
    return (out ^ bytes.size()) * 1099511628211ULL;
}

// An empty result for bytes that were not empty means that zlib failed. Level 1 is zlib's fastest
// and starts above 262,144 bytes; level 6 is its usual default.
std::string PackHistoryBytes(std::string_view raw)
{
    if (raw.empty()) return {};
    // compressBound gives the largest size the result can have; compress2 then puts the real one
    // into size, and the text is cut to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    // Large images (a year's transaction file moved by an insert near the front) are
    // packed fast; the small ones of everyday entries as tightly as zlib can.
    const int level = raw.size() > 256 * 1024 ? 1 : 6;
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), level) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

Result<std::string> UnpackHistoryBytes(const HistoryEntry& e)
{
    const FileError damaged = FileError::Make(err::BadRecordLength, "Bad record length", kHistoryFile);
    // Undo data that was thinned out gives the same error as damaged data. So does an entry read
    // without its undo data, since Packed is then empty while RawLength is not.
    if (!e.HasUndoData) return std::unexpected(damaged);
    std::string out;
    // No old bytes is a valid state, as for a change that replaced nothing. PackHistoryBytes
    // stores them as an empty text, which zlib could not unpack.
    if (e.RawLength == 0) return out;
    out.resize(static_cast<std::size_t>(e.RawLength));
    uLongf size = static_cast<uLongf>(e.RawLength);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(e.Packed.data()),
                   static_cast<uLong>(e.Packed.size())) != Z_OK ||
        size != e.RawLength)
        return std::unexpected(damaged);
    return out;
}

std::string EncodeHistoryHeader(std::uint64_t lastNumber, std::uint64_t thinnedLength)
{
    std::string out(kMagic, sizeof kMagic);
    Put64(out, lastNumber);
    Put64(out, thinnedLength);
    return out;
}

// Expects Packed to be filled when HasUndoData is set. Encoding an entry that was read without its
// undo data would keep the flag but lose the bytes.
std::string EncodeHistoryEntry(const HistoryEntry& e)
{
    std::string body;
    Put64(body, e.Number);
    Put64(body, static_cast<std::uint64_t>(e.Time));
    body.push_back(static_cast<char>(e.Kind));
    Put64(body, e.Target);
    Put32(body, static_cast<std::uint32_t>(e.Period));
    body.push_back(static_cast<char>(e.YearMark ? 1 : 0));
    PutText(body, e.User);
    PutText(body, e.Host);
    PutText(body, e.Version);
    PutText(body, e.Words);
    Put32(body, static_cast<std::uint32_t>(e.Files.size()));
    for (const auto& f : e.Files) {
        PutText(body, f.Name);
        body.push_back(static_cast<char>(f.Whole ? 1 : 0));
        body.push_back(static_cast<char>(f.Existed ? 1 : 0));
        Put64(body, static_cast<std::uint64_t>(f.OldLength));
        body.push_back(static_cast<char>(f.ExistsAfter ? 1 : 0));
        Put64(body, static_cast<std::uint64_t>(f.LengthAfter));
        Put64(body, f.AfterSum);
        Put32(body, static_cast<std::uint32_t>(f.Ranges.size()));
        for (const auto& g : f.Ranges) {
            Put64(body, static_cast<std::uint64_t>(g.Offset));
            Put64(body, static_cast<std::uint64_t>(g.Written));
            Put64(body, static_cast<std::uint64_t>(g.Saved));
            Put64(body, static_cast<std::uint64_t>(g.CopyOld));
            Put64(body, static_cast<std::uint64_t>(g.CopyFrom));
            Put64(body, static_cast<std::uint64_t>(g.CopyLength));
        }
    }
    body.push_back(static_cast<char>(e.HasUndoData ? 1 : 0));
    // Both lengths become 0 without undo data, so ParseEntry finds nothing to skip after them.
    Put64(body, e.HasUndoData ? e.RawLength : 0);
    Put64(body, e.HasUndoData ? e.Packed.size() : 0);
    if (e.HasUndoData) body += e.Packed;
    // The entry: its magic, its length, the body, the body's checksum.
    std::string out(kEntryMagic, sizeof kEntryMagic);
    // The frame adds 20 bytes to the body: 4 of magic, 8 of length and 8 of checksum.
    Put64(out, body.size());
    out += body;
    Put64(out, HistorySum(body));
    return out;
}

// A missing file is no error and gives zeros. A file with another beginning gives FileLength -1,
// which also keeps ThinHistory from finding it due.
Result<HistoryHeader> ReadHistoryHeader(const std::filesystem::path& dir)
{
    HistoryHeader h;
    const auto path = dir / kHistoryFile;
    if (!fileops::Exists(path)) return h;
    auto size = fileops::Size(path);
    if (!size) return std::unexpected(size.error());
    h.FileLength = *size;
    auto file = fileops::ReadRange(path, 0, static_cast<std::int64_t>(kHistoryHeaderSize));
    if (!file) return std::unexpected(file.error());
    if (file->size() < kHistoryHeaderSize || std::memcmp(file->data(), kMagic, sizeof kMagic) != 0) {
        // Not a history this program wrote: it is started again after it.
        h.FileLength = -1;
        return h;
    }
    Reader r(std::string_view(*file).substr(sizeof kMagic));
    r.U64(h.LastNumber);
    r.U64(h.ThinnedLength);
    return h;
}

Result<std::vector<HistoryEntry>> ReadHistory(const std::filesystem::path& dir, bool withUndoData)
{
    std::vector<HistoryEntry> out;
    const auto path = dir / kHistoryFile;
    if (!fileops::Exists(path)) return out;
    auto bytes = fileops::ReadAll(path);
    if (!bytes) return std::unexpected(bytes.error());
    const std::string_view b = *bytes;
    if (b.size() < kHistoryHeaderSize || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) return out;
    std::size_t at = kHistoryHeaderSize;
    // 20 bytes are the smallest frame, with an empty body. The place never passes the end of the
    // file, so the unsigned subtraction cannot wrap.
    while (b.size() - at >= sizeof kEntryMagic + 16) {
        if (std::memcmp(b.data() + at, kEntryMagic, sizeof kEntryMagic) != 0) break;
        Reader len(b.substr(at + sizeof kEntryMagic, 8));
        std::uint64_t n = 0;
        len.U64(n);
        const std::size_t start = at + sizeof kEntryMagic + 8;
        // The length is compared with what is left instead of being added to the place, where a
        // damaged value could wrap. With 100 bytes after the length field, a body may have 92, as
        // 8 belong to the checksum.
        if (b.size() - start < 8 || n > b.size() - start - 8) break;
        const std::string_view body = b.substr(start, static_cast<std::size_t>(n));
        Reader sum(b.substr(start + static_cast<std::size_t>(n), 8));
        std::uint64_t s = 0;
        sum.U64(s);
        // The list ends here instead of skipping ahead, because the start of the next entry is
        // known only through this one's length.
        if (s != HistorySum(body)) break;
        HistoryEntry e;
        if (!ParseEntry(body, e, withUndoData)) break;
        out.push_back(std::move(e));
        at = start + static_cast<std::size_t>(n) + 8;
    }
    return out;
}

std::string HistoryUser()
{
    // Tries USER, LOGNAME and the account database in turn, and at last the user id as a number,
    // so an entry always names someone.
    std::string user = Field("USER");
    if (user.empty()) user = Field("LOGNAME");
    if (user.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) user = pw->pw_name;
    return user.empty() ? std::to_string(::getuid()) : user;
}

std::string HistoryHost()
{
    char name[256] = {};
    // One byte less than the buffer holds, so the name ends in a zero even where the system cuts
    // it off.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string HistoryVersion() { return VOZE_VERSION_TEXT; }

void SetHistoryClock(std::int64_t fixed) { g_clock = fixed; }
// 0 stands for the real clock, so it cannot serve as a fixed time.
std::int64_t HistoryNow() { return g_clock != 0 ? g_clock : static_cast<std::int64_t>(std::time(nullptr)); }

bool HistoryRecording() { return g_recording; }
void SetHistoryRecording(bool on) { g_recording = on; }

std::int64_t HistoryThinFrom() { return g_thinFrom; }
void SetHistoryThinFrom(std::int64_t bytes) { g_thinFrom = bytes; }

int HistoryKeepChanges() { return g_keep; }
void SetHistoryKeepChanges(int n) { g_keep = n < 1 ? 1 : n; }

// Only digits are taken: "+5", "5 " and "0" return false and leave the number as it was, while
// SetHistoryKeepChanges raises a 0 to 1. The check inside the loop stops long texts before n can
// overflow.
bool UseHistoryKeepSetting(const char* text)
{
    if (!text || !*text) return true;
    long n = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9' || n > 1000000) return false;
        n = n * 10 + (*c - '0');
    }
    if (n < 1 || n > 1000000) return false;
    g_keep = static_cast<int>(n);
    return true;
}

// Works on a copy in memory and returns the whole new file in Bytes. A file last thinned to 3 MB
// is not due again before it reaches 6 MB, so the work of rewriting it stays in proportion to its
// growth.
Result<ThinnedHistory> ThinHistory(const std::filesystem::path& dir, std::int64_t minLength)
{
    ThinnedHistory out;
    auto header = ReadHistoryHeader(dir);
    if (!header) return std::unexpected(header.error());
    if (header->FileLength < minLength || header->FileLength < 2 * static_cast<std::int64_t>(header->ThinnedLength))
        return out;
    // The undo data must be read too, since every entry is encoded again below.
    auto entries = ReadHistory(dir, true);
    if (!entries) return std::unexpected(entries.error());
    // Kept: the latest HistoryKeepChanges() entries, and every entry from the last year
    // close or backup on.
    const std::size_t n = entries->size();
    std::size_t keepFrom = n > static_cast<std::size_t>(g_keep) ? n - static_cast<std::size_t>(g_keep) : 0;
    // Looks back for the latest such entry. With 250 entries and 100 to keep, keepFrom is 150; a
    // backup at index 120 lowers it to 120, while one at 200 leaves it at 150.
    for (std::size_t i = n; i-- > 0;)
        if (KeepsFromHere((*entries)[i])) {
            keepFrom = std::min(keepFrom, i);
            break;
        }
    bool dropped = false;
    for (std::size_t i = 0; i < keepFrom; ++i) {
        auto& e = (*entries)[i];
        if (!e.HasUndoData) continue;
        // Only the old bytes go; the words and the list of files stay with the entry.
        e.HasUndoData = false;
        e.Packed.clear();
        e.RawLength = 0;
        dropped = true;
    }
    std::string body;
    for (const auto& e : *entries) body += EncodeHistoryEntry(e);
    const std::uint64_t length = kHistoryHeaderSize + body.size();
    out.Due = true;
    (void)dropped;
    // The last number is carried over so that numbering goes on from it. The new length, header
    // included, is what the next call doubles to decide whether it is time again.
    out.Bytes = EncodeHistoryHeader(header->LastNumber, length) + body;
    return out;
}

}  // namespace ledger
