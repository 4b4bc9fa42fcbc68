#include "platform/localetext.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

#include "ledger/ansitext.h"

namespace platform {

std::string LocaleCharset()
{
    const char* set = ::nl_langinfo(CODESET);
    return set && *set ? set : "ANSI_X3.4-1968";
}

std::string AnsiToLocale(std::string ansi)
{
    // A report is mostly plain ASCII, which reads the same in every character set: a
    // year's listings (several megabytes) go out as they are.
    if (std::all_of(ansi.begin(), ansi.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return ansi;
    std::string utf8 = ledger::AnsiToUtf8(ansi);
    const std::string set = LocaleCharset();
    if (set == "UTF-8" || set == "utf8") return utf8;
    iconv_t cd = ::iconv_open((set + "//TRANSLIT").c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
    std::string out;
    out.reserve(ansi.size());
    char* in = utf8.data();
    std::size_t inLeft = utf8.size();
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
