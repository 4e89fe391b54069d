#pragma once
// Temporary folders, unique temporary names and files that vanish on close.
//
// A file "deleted when closed" loses its name at once (it is unlinked while
// open): its bytes live until the last descriptor closes, and nothing is
// left behind when the process dies.

#include "platform/io/FileStream.h"

#include <memory>
#include <string>

namespace ovl {

/// The folder for temporary files: $TMPDIR when set and not empty, else
/// /tmp; without a trailing "/".
std::string GetTempFolder();

/// Creates a new empty file "<folder>/<ppp><XXXX><extension>" and returns
/// its full name: ppp is the first three characters of `prefix` (fewer when
/// it is shorter), XXXX four upper-case hexadecimal digits chosen so that the
/// name is new. The file is created exclusively, so no other caller can get
/// the same name; `mode` gives its permission bits (less the umask). An empty
/// `folder` means GetTempFolder(). Raises EFCreateError when no file can be
/// created.
std::string GetTempFileName(const std::string& folder, const std::string& prefix,
                            const std::string& extension = ".tmp", unsigned mode = 0600);

/// Opens a new temporary file without a name in `folder` (empty: the temp
/// folder) for reading and writing. Returns the descriptor, which the caller
/// owns; the file is gone once it is closed. Raises EFCreateError.
int OpenTemporaryFile(const std::string& folder = {});

/// Creates `fileName` for reading and writing (an existing file of that
/// name is removed first) and unlinks it at once, so that it is deleted when
/// the returned descriptor (owned by the caller) closes. Raises
/// EFCreateError.
int CreateDeleteOnCloseFile(const std::string& fileName);

/// A read-write stream over a new nameless temporary file in `folder` (empty:
/// the temp folder), deleted when the stream is freed. Raises EFCreateError.
std::unique_ptr<THandleStream> CreateTemporaryStream(const std::string& folder = {});

} // namespace ovl
