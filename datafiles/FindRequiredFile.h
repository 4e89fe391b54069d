#pragma once
// Where the file manager turns to when a document names a file that is not
// there: the find-file dialog, or an open dialog when there is no name.

#include "platform/rtl/Exception.h"

#include <string>

namespace ovl {

class TMountTable;
class TSearchHistory;

/// The failure of a file search (cancelled, or no name given).
class EFileFindException : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* SRequiredFileNotFound = "Требуемый файл \"%s\" не найден";
inline constexpr const char* SRequiredFileNotGiven = "Требуемое имя файла не задано";

/// What to find and how the browse dialog asks.
struct TRequiredFile {
    std::string FileName;    ///< the missing file; "" asks for one
    std::string DefaultExt;  ///< added to a browsed name without one
    std::string Filter;      ///< "description|masks" pairs of the browse dialog
    std::string OpenTitle;   ///< the browse dialog's title without a name
    std::string SearchTitle; ///< its title when looking for the name
};

/// The full name of the required file. An existing file (a name without
/// wildcards) comes back at once in its letter case on disk; a missing one
/// is searched for in the find-file dialog over Mounts, and its folder is
/// remembered in History; an empty name runs an open dialog. A cancel
/// raises EFileFindException, History untouched.
std::string FindRequiredFile(const TRequiredFile& Required, TSearchHistory& History,
                             const TMountTable& Mounts);

} // namespace ovl
