#pragma once
// A data file held open with writing denied to others while a data client
// uses it, and the lock-information file beside it that tells another user
// who holds it. The share modes are advisory: they stop this program's
// instances, not other programs.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TFileStream;

/// A file that cannot be locked; the message says why and, when known, who
/// holds it.
class EFileLockError : public Exception {
public:
    using Exception::Exception;
};

/// Bytes of a lock-information file read at most: a foreign or damaged one
/// is never read whole.
inline constexpr int LockInfoReadLimit = 2048;

/// The lock of one data file: the file open for reading, others denied
/// writing, for as long as the object lives.
class TFileLock {
public:
    /// Opens FileName for reading with writing denied to others; raises
    /// EFileStreamError when that fails.
    explicit TFileLock(std::string FileName);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    /// The locked file's name as given.
    const std::string& FileName() const { return FFileName; }
    /// Last-write time of the locked file, in two-second steps; 0 when it
    /// cannot be read.
    TDateTime LastWriteTime();

    /// Locks FileName and writes its lock-information file: nullptr for a
    /// file that does not exist; EFileLockError when another holder has it
    /// (naming the holder when its lock-information file says) or the
    /// system refuses. A lock-information file that cannot be written
    /// leaves the lock without it.
    static std::unique_ptr<TFileLock> LockFile(const std::string& FileName);
    /// Deletes the lock-information file of LockHandle and releases the lock;
    /// nothing for nullptr. LockHandle is nullptr afterwards.
    static void UnlockFile(std::unique_ptr<TFileLock>& LockHandle);

private:
    std::string FFileName;
    std::unique_ptr<TFileStream> FStream;
};

/// The lock-information file of FileName: "$" after the dot of the extension
/// (map.shp gives map.$shp); a name without an extension, or with the dot
/// alone, gets ".$".
std::string GetLockInfoFileName(const std::string& FileName);
/// The bytes of a lock-information file: "<user> (<organisation>) на
/// компьютере <computer>\r" as UTF-16LE without byte-order mark or NUL; the
/// organisation part is left out when empty.
std::vector<std::uint8_t> LockInfoBytes(const std::string& UserName,
                                        const std::string& Organization,
                                        const std::string& ComputerName);
/// The holder named by the lock-information file LockInfoFileName: at most
/// LockInfoReadLimit bytes, up to the first NUL character, trimmed; "" when
/// it cannot be read.
std::string ReadLockInfo(const std::string& LockInfoFileName);

} // namespace ovl
