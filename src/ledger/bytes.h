#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Little-endian field access on a record's byte image, and the blank-padded text fields.
namespace ledger::bytes {

inline std::int16_t GetI16(const std::uint8_t* p)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}
inline void PutI16(std::uint8_t* p, std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u & 0xFF);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}
inline std::int32_t GetI32(const std::uint8_t* p)
{
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | p[i];
    return static_cast<std::int32_t>(u);
}
inline void PutI32(std::uint8_t* p, std::int32_t v)
{
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i, u >>= 8) p[i] = static_cast<std::uint8_t>(u & 0xFF);
}
inline std::int64_t GetI64(const std::uint8_t* p)
{
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
    return static_cast<std::int64_t>(u);
}
inline void PutI64(std::uint8_t* p, std::int64_t v)
{
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i, u >>= 8) p[i] = static_cast<std::uint8_t>(u & 0xFF);
}

// The field as stored: exactly width bytes, blank padding included.
inline std::string GetPadded(const std::uint8_t* p, std::size_t width)
{
    return std::string(reinterpret_cast<const char*>(p), width);
}
// The field as read back: trailing blanks removed.
inline std::string GetText(const std::uint8_t* p, std::size_t width)
{
    std::size_t n = width;
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(reinterpret_cast<const char*>(p), n);
}
// Pads with blanks to width, or cuts at width.
inline void PutText(std::uint8_t* p, std::size_t width, std::string_view s)
{
    const std::size_t n = s.size() < width ? s.size() : width;
    std::memcpy(p, s.data(), n);
    std::memset(p + n, ' ', width - n);
}

// A stream of little-endian fields and length-prefixed texts, for the program's own files
// (the change journal, the history): appended with Put..., read back with a Reader whose
// every call says whether the bytes held what was asked.
inline void Put64(std::string& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PutText(std::string& out, std::string_view s)
{
    Put32(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    bool U64(std::uint64_t& v)
    {
        if (b_.size() - at_ < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(static_cast<unsigned char>(b_[at_ + i])) << (8 * i);
        at_ += 8;
        return true;
    }
    bool I64(std::int64_t& v)
    {
        std::uint64_t u = 0;
        if (!U64(u)) return false;
        v = static_cast<std::int64_t>(u);
        return true;
    }
    bool U32(std::uint32_t& v)
    {
        if (b_.size() - at_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(b_[at_ + i])) << (8 * i);
        at_ += 4;
        return true;
    }
    bool Byte(std::uint8_t& c)
    {
        if (at_ >= b_.size()) return false;
        c = static_cast<std::uint8_t>(b_[at_++]);
        return true;
    }
    // A text written by PutText, of at most `most` bytes.
    bool Text(std::string& s, std::uint32_t most = 1u << 20)
    {
        std::uint32_t n = 0;
        if (!U32(n) || n > most || b_.size() - at_ < n) return false;
        s.assign(b_.substr(at_, n));
        at_ += n;
        return true;
    }
    // n bytes, kept in keep when it is given.
    bool Skip(std::uint64_t n, std::string* keep)
    {
        if (b_.size() - at_ < n) return false;
        if (keep) keep->assign(b_.substr(at_, static_cast<std::size_t>(n)));
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    std::size_t At() const { return at_; }

private:
    std::string_view b_;
    std::size_t at_ = 0;
};

}  // namespace ledger::bytes
