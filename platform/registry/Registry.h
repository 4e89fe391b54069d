#pragma once
// Delphi-like access to the two registry hives kept in files (see
// TRegistryHiveFile): a current key opened below a root, typed values in it.

#include "platform/rtl/Exception.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TRegistryHiveFile;
class TRegistryKey;
class TStrings;
struct TRegistryValue;

/// A root key of the registry. Only the two predefined roots below exist.
using HKEY = std::uint32_t;
/// The current user's hive.
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
/// The machine's hive, shared by all users.
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

/// Access rights asked when a key is opened (Windows bit values).
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

/// Kind of a value as TRegistry reports it.
enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

/// A registry operation failed where the caller cannot go on (a write that
/// was refused, a value of the wrong kind).
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

/// A client of the registry: a root (user or machine hive), the access asked
/// for, and at most one open current key. A key name that starts with "\" is
/// taken from the root; any other is taken below the current key (or the root
/// when none is open). Names of keys and values ignore letter case; the empty
/// value name is the key's default value.
///
/// A hive that cannot be written (see TRegistryHiveFile::Writable) behaves as a
/// hive without the user's rights: keys open only without write access, and
/// writes fail. Changes go to the file at once.
class TRegistry {
public:
    /// Root HKEY_CURRENT_USER, access KEY_ALL_ACCESS.
    TRegistry();
    /// Root HKEY_CURRENT_USER with the given access.
    explicit TRegistry(std::uint32_t access);
    virtual ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    /// The root; changing it closes the current key.
    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY root);
    /// Access asked by the next OpenKey (KEY_* bits). Keys asked with
    /// KEY_SET_VALUE or KEY_CREATE_SUB_KEY need a writable hive.
    std::uint32_t Access() const { return FAccess; }
    void SetAccess(std::uint32_t access) { FAccess = access; }
    /// Kept for callers; every change is written at once whatever it says.
    bool LazyWrite() const { return FLazyWrite; }
    void SetLazyWrite(bool value) { FLazyWrite = value; }
    /// Path of the current key below the root, names joined by "\" (no
    /// leading "\"); empty when no key is open or the root is open.
    const std::string& CurrentPath() const { return FCurrentPath; }

    /// Makes key the current key, creating it (and its parents) when missing
    /// and canCreate is set. False when the key is missing and cannot be
    /// created, or when Access asks for writing and the hive is not writable.
    bool OpenKey(const std::string& key, bool canCreate);
    /// Opens an existing key for reading only. Access stays as it was, so that
    /// a later OpenKey on this object asks for the same rights as before.
    bool OpenKeyReadOnly(const std::string& key);
    /// Forgets the current key.
    void CloseKey();
    /// Creates the key and its missing parents; true when it exists
    /// afterwards. Raises ERegistryException when it cannot be created.
    bool CreateKey(const std::string& key);
    /// Deletes the key with all its subkeys and values. False for a missing
    /// key, the root, or a hive that is not writable.
    bool DeleteKey(const std::string& key);
    /// Whether the key exists.
    bool KeyExists(const std::string& key);
    /// Copies the key oldName with its values and subkeys to newName and, with
    /// deleteOld, removes oldName, in one change of the file. Does nothing when
    /// oldName is missing, newName exists, newName lies inside oldName or
    /// the hive is not writable. Raises ERegistryException when writing the
    /// file fails.
    void MoveKey(const std::string& oldName, const std::string& newName, bool deleteOld);

    /// Whether the current key has a value of that name.
    bool ValueExists(std::string_view name);
    /// Deletes a value of the current key; false when it is missing or the
    /// key is not open for writing.
    bool DeleteValue(const std::string& name);
    /// Gives a value of the current key another name (data and kind kept).
    /// Does nothing when oldName is missing or another value has newName.
    /// Raises ERegistryException when the key is not open for writing.
    void RenameValue(const std::string& oldName, const std::string& newName);
    /// Names of the subkeys of the current key, letter case ignored, ascending.
    std::vector<std::string> GetKeyNames();
    /// Names of the values of the current key in the order of their creation.
    std::vector<std::string> GetValueNames();
    /// The same names put into strings in place of its items.
    void GetKeyNames(TStrings& strings);
    void GetValueNames(TStrings& strings);

    /// Text of a string value; "" when the value is missing. Raises
    /// ERegistryException ("Invalid data type for ...") for another kind.
    std::string ReadString(std::string_view name);
    /// Stores a string value (REG_SZ). Raises ERegistryException ("Failed to
    /// set data for ...") when the current key is not open for writing.
    void WriteString(const std::string& name, const std::string& value);
    /// An integer value (REG_DWORD). Raises ERegistryException when it is
    /// missing or of another kind.
    int ReadInteger(std::string_view name);
    /// Stores an integer value (REG_DWORD).
    void WriteInteger(const std::string& name, int value);
    /// ReadInteger(name) != 0.
    bool ReadBool(std::string_view name);
    /// Stores 1 or 0 as an integer value.
    void WriteBool(const std::string& name, bool value);
    /// Copies the data of a binary value (or one of a kind not listed in
    /// TRegDataType) into buffer and returns their size; 0 for a missing value.
    /// Raises ERegistryException for a string or integer value or when the data
    /// exceed bufSize bytes.
    int ReadBinaryData(std::string_view name, void* buffer, int bufSize);
    /// Stores bufSize bytes from buffer as a binary value (REG_BINARY).
    void WriteBinaryData(const std::string& name, const void* buffer, int bufSize);
    /// Kind of a value; rdUnknown when it is missing.
    TRegDataType GetDataType(std::string_view name);
    /// Size of a value's data in bytes as the platform counts them (text:
    /// UTF-16 code units with the terminating null, two bytes each); -1 when
    /// the value is missing.
    int GetDataSize(std::string_view name);

protected:
    /// Whether a current key is open, and whether it was opened for writing.
    bool KeyOpen() const { return FKeyOpen; }
    bool KeyWritable() const { return FKeyWritable; }
    /// The key at a path taken as OpenKey takes it, or nullptr. Valid until
    /// the next call on this object.
    const TRegistryKey* FindKeyAt(const std::string& key);
    /// A value of the key at a path, or nullptr. Valid until the next call.
    const TRegistryValue* FindValueAt(const std::string& key, const std::string& name);
    /// Creates the key at a path when missing and stores the value there, in
    /// one change of the file. Raises ERegistryException ("Failed to create
    /// key ...") when the hive or, for a relative path, the current key is not
    /// open for writing.
    void WriteValueAt(const std::string& key, TRegistryValue value);
    /// Deletes a value of the key at a path; false when missing or refused.
    bool DeleteValueAt(const std::string& key, const std::string& name);
    /// Hive file of the root; nullptr for a root that does not exist here.
    TRegistryHiveFile* HiveFile() { return FHiveFile ? FHiveFile.get() : MakeHiveFile(); }

    /// Replaces the items of strings by names.
    static void Fill(TStrings& strings, const std::vector<std::string>& names);

private:
    TRegistryHiveFile* MakeHiveFile();
    std::optional<std::vector<std::string>> Resolve(const std::string& key) const;
    const TRegistryKey* CurrentKey();
    const TRegistryValue* CurrentValue(std::string_view name);
    void WriteCurrentValue(TRegistryValue value);
    void OpenResolved(std::vector<std::string> path, bool writable);

    HKEY FRootKey = HKEY_CURRENT_USER;
    std::uint32_t FAccess = KEY_ALL_ACCESS;
    bool FLazyWrite = true;
    bool FKeyOpen = false;
    bool FKeyWritable = false;
    std::vector<std::string> FCurrentKey; // names below the root
    std::string FCurrentPath;
    // The current key as last found, while the hive's generation is unchanged.
    const TRegistryKey* FFoundKey = nullptr;
    unsigned long long FFoundGeneration = 0;
    bool FFound = false;
    std::unique_ptr<TRegistryHiveFile> FHiveFile; // of FRootKey, made on first use
};

} // namespace ovl
