#pragma once
// The one bridge between the system's UTF-8 strings and Qt's strings, for every
// source that talks to Qt (widgets, the SQL drivers); public headers never
// include it.

#include "platform/rtl/Cp1251.h"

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
    // Straight into the string, without Qt's byte array between: datasets
    // convert every text they fetch. Qt writes '?' for a surrogate without
    // its other half where ours writes U+FFFD, so texts with surrogates keep
    // Qt's form.
    const std::u16string_view units(reinterpret_cast<const char16_t*>(s.utf16()),
                                    static_cast<std::size_t>(s.size()));
    for (const char16_t unit : units)
        if (QChar::isSurrogate(unit))
            return s.toStdString();
    return Utf16ToUtf8(units);
}

} // namespace ovl
