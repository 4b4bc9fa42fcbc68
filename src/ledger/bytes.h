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

}  // namespace ledger::bytes
