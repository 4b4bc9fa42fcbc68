#include "platform/text1252.h"

#include "ledger/ansitext.h"

namespace platform {

QString FromAnsi(const std::string& bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    // Every character of Windows-1252 is in the Basic Multilingual Plane: one UTF-16 unit.
    for (unsigned char c : bytes) out += QChar(static_cast<char16_t>(ledger::AnsiToCodePoint(c)));
    return out;
}

std::string ToAnsi(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // By code point, so that a character outside the plane (a surrogate pair) is one "?".
    // An unpaired surrogate is a character of its own and becomes "?" too.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += ledger::CodePointToAnsi(QChar::surrogateToUcs4(ch, text[i + 1]));
            ++i;
            continue;
        }
        out += ledger::CodePointToAnsi(ch.unicode());
    }
    return out;
}

}  // namespace platform
