/*
 * Locks a data file by holding it open with writing denied, and leaves a small note beside it
 * naming the holder. LockFile first probes for write access, then opens the lasting stream, and
 * only then writes the note. A failed probe reads the existing note to tell the user who has the
 * file. UnlockFile goes the other way, removing the note before it lets the file go. Trouble with
 * the note does not affect the lock itself.
 */
#include "datafiles/FileLock.h"

#include "base/UserInfo.h"
#include "base/streams/StreamHelpers.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MountTable.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"

#include <filesystem>
#include <system_error>

namespace ovl {

namespace {

const char* const SFileBusy =
    "Файл \"%s\" заблокировать невозможно, т.к. он занят другим приложением%s";
const char* const SFileLockSystemError =
    "Файл \"%s\" заблокировать невозможно из-за системной ошибки (%s)";
const char* const SLockHolder = "\r(пользователем %s)";
// The middle part carries its own trailing space: user ann on PC1 gives "ann (Geo) на компьютере
// PC1" with the organisation Geo and "ann на компьютере PC1" without one.
const char* const SLockInfoLine = "%s %sна компьютере %s\r";

std::string Trimmed(const std::string& Text)
{
    // The cast keeps UTF-8 bytes from 0x80 up, which are negative where char is signed and would
    // count as blanks.
    const auto IsSpace = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
    std::size_t First = 0;
    std::size_t Last = Text.size();
    while (First < Last && IsSpace(Text[First]))
        ++First;
    while (Last > First && IsSpace(Text[Last - 1]))
        --Last;
    return Text.substr(First, Last - First);
}

void SetReadOnly(const std::string& FileName, bool ReadOnly)
{
    namespace fs = std::filesystem;
    // Errors are collected here and dropped, so a missing note does not make unlocking raise.
    std::error_code Error;
    const fs::perms Write = fs::perms::owner_write | fs::perms::group_write;
    fs::permissions(FileName, Write, ReadOnly ? fs::perm_options::remove : fs::perm_options::add,
                    Error);
}

// The probe fails when another holder denies writing or writes itself.
void ProbeForLock(const std::string& FileName)
{
    try {
        // Asks for writing although the lock only reads: two readers that both deny writing could
        // hold the file together, while a write request collides with an existing holder. The
        // probe closes at the end of this block, before the real lock opens.
        TFileStream Probe(FileName, fmOpenReadWrite | fmShareDenyWrite);
    } catch (const EFileStreamError& E) {
        if (E.IsSharingViolation()) {
            const std::string Holder = ReadLockInfo(GetLockInfoFileName(FileName));
            throw EFileLockError(Format(
                SFileBusy, FileName, Holder.empty() ? std::string() : Format(SLockHolder, Holder)));
        }
        // Other failures, such as missing write permission, are reported with the system's text
        // and no holder.
        throw EFileLockError(Format(SFileLockSystemError, FileName, Trimmed(E.Message())));
    }
}

void WriteLockInfo(const std::string& FileName)
{
    const std::string InfoName = GetLockInfoFileName(FileName);
    try {
        const std::vector<std::uint8_t> Bytes =
            LockInfoBytes(GetWindowsUserName(), GetRegisteredOrganization(), GetComputerName());
        {
            // The inner block closes the note before it is made read-only.
            TFileStream Info(InfoName, fmCreate | fmShareDenyWrite);
            Info.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        }
        SetReadOnly(InfoName, true);
    } catch (const Exception&) {
        // Swallowed: the lock stands without the note of its holder.
    }
}

} // namespace

// The stream opens FFileName, not the moved-from parameter; this relies on FFileName being
// declared before FStream.
TFileLock::TFileLock(std::string FileName)
    : FFileName(std::move(FileName)),
      FStream(std::make_unique<TFileStream>(FFileName, fmOpenRead | fmShareDenyWrite))
{
}

// Defined here because the header only declares TFileStream, and deleting it needs the full type.
TFileLock::~TFileLock() = default;

TDateTime TFileLock::LastWriteTime()
{
    return GetFileDate(*FStream);
}

std::unique_ptr<TFileLock> TFileLock::LockFile(const std::string& FileName)
{
    if (!FileExists(FileName))
        return nullptr;
    ProbeForLock(FileName);
    std::unique_ptr<TFileLock> Lock;
    // The file can still be taken or vanish between the probe and this opening, so failures are
    // turned into EFileLockError here too.
    try {
        Lock = std::make_unique<TFileLock>(FileName);
    } catch (const EFileStreamError& E) {
        throw EFileLockError(Format(SFileLockSystemError, FileName, Trimmed(E.Message())));
    }
    // Written only once the lock is held, so a failed attempt does not overwrite the real holder's
    // note.
    WriteLockInfo(FileName);
    return Lock;
}

void TFileLock::UnlockFile(std::unique_ptr<TFileLock>& LockHandle)
{
    if (!LockHandle)
        return;
    const std::string InfoName = GetLockInfoFileName(LockHandle->FileName());
    // Some systems refuse to delete a read-only file, so the mark set by WriteLockInfo comes off
    // first.
    SetReadOnly(InfoName, false);
    // Deleted while the lock is still held; afterwards the note might already belong to the next
    // holder.
    DeleteFile(InfoName);
    LockHandle.reset();
}

std::string GetLockInfoFileName(const std::string& FileName)
{
    const std::string Ext = ExtractFileExt(FileName);
    // The extension includes its dot, so a length of 0 or 1 means there is nothing to put after
    // the "$".
    if (Ext.size() <= 1)
        return ChangeFileExt(FileName, ".$");
    return ChangeFileExt(FileName, ".$" + Ext.substr(1));
}

std::vector<std::uint8_t> LockInfoBytes(const std::string& UserName,
                                        const std::string& Organization,
                                        const std::string& ComputerName)
{
    const std::string OrganizationPart = Organization.empty() ? "" : "(" + Organization + ") ";
    const std::u16string Text =
        Utf8ToUtf16(Format(SLockInfoLine, UserName, OrganizationPart, ComputerName));
    std::vector<std::uint8_t> Bytes;
    Bytes.reserve(Text.size() * 2);
    for (const char16_t C : Text) {
        // Low byte first: "н" (U+043D) is stored as 3D 04.
        Bytes.push_back(static_cast<std::uint8_t>(C & 0xFF));
        Bytes.push_back(static_cast<std::uint8_t>(C >> 8));
    }
    return Bytes;
}

std::string ReadLockInfo(const std::string& LockInfoFileName)
{
    std::vector<std::uint8_t> Bytes(LockInfoReadLimit);
    std::int64_t Count = 0;
    try {
        TFileStream Info(LockInfoFileName, fmOpenRead | fmShareDenyNone);
        Count = Info.Read(Bytes.data(), LockInfoReadLimit);
    } catch (const Exception&) {
        return {};
    }
    std::u16string Text;
    // Takes whole pairs only: with 5 bytes read, two characters are decoded and the last byte is
    // dropped.
    for (std::int64_t I = 0; I + 1 < Count; I += 2) {
        const auto C = static_cast<char16_t>(Bytes[I] | (Bytes[I + 1] << 8));
        if (C == 0)
            break;
        Text.push_back(C);
    }
    // Trimming also removes the carriage return that ends the note, so the name fits into the
    // message.
    return Trimmed(Utf16ToUtf8(Text));
}

} // namespace ovl
