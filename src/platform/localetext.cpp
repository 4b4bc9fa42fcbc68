#include "platform/localetext.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

#include "platform/text1252.h"

namespace platform {

std::string LocaleCharset()
{
    const char* set = ::nl_langinfo(CODESET);
    return set && *set ? set : "ANSI_X3.4-1968";
}

std::string AnsiToLocale(std::string_view ansi)
{
    const QByteArray utf8 = FromAnsi(std::string(ansi)).toUtf8();
    const std::string set = LocaleCharset();
    if (set == "UTF-8" || set == "utf8") return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    iconv_t cd = ::iconv_open((set + "//TRANSLIT").c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    std::string out;
    out.reserve(ansi.size());
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    char buf[4096];
    while (inLeft > 0) {
        char* o = buf;
        std::size_t oLeft = sizeof buf;
        const std::size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<std::size_t>(o - buf));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A character the set cannot hold: "?" for it, and on with the next one.
            out += '?';
            std::size_t skip = 1;
            while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
            in += skip;
            inLeft -= skip;
        }
    }
    char* o = buf;
    std::size_t oLeft = sizeof buf;
    ::iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buf, static_cast<std::size_t>(o - buf));
    ::iconv_close(cd);
    return out;
}

}  // namespace platform
