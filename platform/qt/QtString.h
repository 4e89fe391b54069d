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
    return s.toStdString();
}

} // namespace ovl
