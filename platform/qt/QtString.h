#pragma once
// The one bridge between the system's UTF-8 strings and Qt's strings, for every
// source that talks to Qt (widgets, the SQL drivers); public headers never
// include it.

#include <QString>

#include <string>
#include <string_view>

namespace ovl {

/// The UTF-8 text `s` as a QString.
inline QString ToQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

/// The QString `s` as UTF-8.
inline std::string FromQString(const QString& s)
{
    // Straight into the string, without Qt's byte array between (one
    // allocation, none for a short text): datasets convert every text they
    // fetch. Surrogates, paired or not, are left to Qt's own encoder.
    size_t length = 0;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (QChar::isSurrogate(u))
            return s.toStdString();
        length += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    }
    std::string out(length, '\0');
    char* at = out.data();
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *at++ = char(u);
        } else if (u < 0x800) {
            *at++ = char(0xC0 | (u >> 6));
            *at++ = char(0x80 | (u & 0x3F));
        } else {
            *at++ = char(0xE0 | (u >> 12));
            *at++ = char(0x80 | ((u >> 6) & 0x3F));
            *at++ = char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

} // namespace ovl
