/*
 * Reads and changes keys and values in a hive held by a TRegistryHiveFile. Resolve turns key names
 * into paths, reads look the path up in the hive, and changes run as callbacks inside Modify.
 * Methods that take only a value name work on the open key, so OpenKey or OpenKeyReadOnly has to
 * succeed before they find anything; those that take a key name also work with none open. They
 * share the current path, its write flag and a cached lookup, which opening, closing or switching
 * the root resets.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryHiveFile.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cstring>

namespace ovl {

namespace {

// The platform's own messages, as callers and users know them.
constexpr const char* kSRegCreateFailed = "Failed to create key %s";
constexpr const char* kSRegGetDataFailed = "Failed to get data for '%s'";
constexpr const char* kSRegSetDataFailed = "Failed to set data for '%s'";
constexpr const char* kSInvalidRegType = "Invalid data type for '%s'";

// Puts name in place of the two characters "%s", so each pattern must contain them. A name of
// "Width" and a reason of "disk full" end the message with "'Width': disk full"; an empty reason
// adds nothing.
[[noreturn]] void Raise(const char* pattern, std::string_view name, const std::string& reason = {})
{
    std::string message(pattern);
    message.replace(message.find('%'), 2, name);
    if (!reason.empty())
        message += ": " + reason;
    throw ERegistryException(message);
}

// Either right is enough to count as write access; the class does not tell setting values from
// creating subkeys.
bool WantsWrite(std::uint32_t access)
{
    return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
}

// Refuses line breaks and NUL characters. An empty name passes.
bool IsValidValueName(const std::string& name)
{
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool IsAbsolute(const std::string& key)
{
    return !key.empty() && key.front() == '\\';
}

} // namespace

TRegistry::TRegistry() = default;

TRegistry::TRegistry(std::uint32_t access) : FAccess(access) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY root)
{
    // Setting the same root again keeps the open key. A different one closes it first, since its
    // path belongs to the old hive, and drops the hive file so that the next use makes one for the
    // new root.
    if (root == FRootKey)
        return;
    CloseKey();
    FRootKey = root;
    FHiveFile.reset();
    FFound = false;
}

// Only these two roots have a hive here. For another root the result is null once SetRootKey has
// cleared the old file, and callers treat that as a refusal or as nothing found.
TRegistryHiveFile* TRegistry::MakeHiveFile()
{
    if (FRootKey == HKEY_CURRENT_USER)
        FHiveFile = std::make_unique<TRegistryHiveFile>(TRegistryScope::User);
    else if (FRootKey == HKEY_LOCAL_MACHINE)
        FHiveFile = std::make_unique<TRegistryHiveFile>(TRegistryScope::Machine);
    return FHiveFile.get();
}

std::optional<std::vector<std::string>> TRegistry::Resolve(const std::string& key) const
{
    // A name that cannot be split gives no path. A leading "\" or the lack of an open key makes
    // the name count from the root; otherwise it goes below the open key, so "Forms" under
    // Software\App becomes Software, App, Forms.
    auto names = SplitRegistryPath(key);
    if (!names || IsAbsolute(key) || !FKeyOpen)
        return names;
    std::vector<std::string> path = FCurrentKey;
    path.insert(path.end(), names->begin(), names->end());
    return path;
}

void TRegistry::OpenResolved(std::vector<std::string> path, bool writable)
{
    FFound = false;
    // The text form has to be made before the path is moved away on the next line.
    FCurrentPath = JoinRegistryPath(path);
    FCurrentKey = std::move(path);
    FKeyOpen = true;
    FKeyWritable = writable;
}

// The name is taken below the current key, and on failure that key stays open. An existing key is
// refused when write access was asked for and the hive cannot be written. A missing one is created
// if canCreate allows it, even with read access, and the access then decides whether later writes
// are accepted.
bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    auto path = Resolve(key);
    TRegistryHiveFile* hive = HiveFile();
    if (!path || !hive)
        return false;
    const bool writable = WantsWrite(FAccess);
    if (hive->Hive().FindKey(*path)) {
        if (writable && !hive->Writable())
            return false;
    } else {
        if (!canCreate)
            return false;
        const bool created = hive->Modify([&](TRegistryHive& h) {
            h.CreateKey(*path);
            return true;
        });
        if (!created)
            return false;
    }
    OpenResolved(std::move(*path), writable);
    return true;
}

// Never creates, and leaves the key closed to writing whatever access the object was constructed
// with.
bool TRegistry::OpenKeyReadOnly(const std::string& key)
{
    auto path = Resolve(key);
    TRegistryHiveFile* hive = HiveFile();
    if (!path || !hive || !hive->Hive().FindKey(*path))
        return false;
    OpenResolved(std::move(*path), false);
    return true;
}

void TRegistry::CloseKey()
{
    FFound = false;
    FKeyOpen = false;
    FKeyWritable = false;
    FCurrentKey.clear();
    FCurrentPath.clear();
}

bool TRegistry::CreateKey(const std::string& key)
{
    auto path = Resolve(key);
    TRegistryHiveFile* hive = HiveFile();
    // A key opened for reading blocks changes below it, but not under an absolute name, which does
    // not depend on the open key. A refusal is reported without a reason, because hive may be null
    // and Modify was never called.
    const bool refused = !path || !hive || (FKeyOpen && !FKeyWritable && !IsAbsolute(key));
    if (refused || !hive->Modify([&](TRegistryHive& h) {
            const bool missing = h.FindKey(*path) == nullptr;
            h.CreateKey(*path);
            return missing;
        }))
        Raise(kSRegCreateFailed, key, refused ? std::string() : hive->Problem());
    return true;
}

bool TRegistry::DeleteKey(const std::string& key)
{
    auto path = Resolve(key);
    TRegistryHiveFile* hive = HiveFile();
    // An empty path is the root of the hive, which cannot be deleted here.
    if (!path || path->empty() || !hive)
        return false;
    bool deleted = false;
    // Modify runs first and sets deleted through the callback, so the flag is read only
    // afterwards. True needs both a successful change and a key that was really there.
    return hive->Modify([&](TRegistryHive& h) { return deleted = h.DeleteKey(*path); }) && deleted;
}

bool TRegistry::KeyExists(const std::string& key)
{
    return FindKeyAt(key) != nullptr;
}

// Both names are resolved against the open key, so newName is a path of its own and not just a new
// last part. A missing source, an existing target or a hive that cannot be written ends the call
// silently; only a failed change raises.
void TRegistry::MoveKey(const std::string& oldName, const std::string& newName, bool deleteOld)
{
    auto from = Resolve(oldName);
    auto to = Resolve(newName);
    TRegistryHiveFile* hive = HiveFile();
    if (!from || !to || !hive)
        return;
    const TRegistryHive& current = hive->Hive();
    if (!current.FindKey(*from) || current.FindKey(*to) || !hive->Writable())
        return;
    if (!hive->Modify([&](TRegistryHive& h) { return h.MoveKey(*from, *to, deleteOld); }))
        Raise(kSRegCreateFailed, newName, hive->Problem());
}

const TRegistryKey* TRegistry::FindKeyAt(const std::string& key)
{
    auto path = Resolve(key);
    TRegistryHiveFile* hive = HiveFile();
    return path && hive ? hive->Hive().FindKey(*path) : nullptr;
}

const TRegistryValue* TRegistry::FindValueAt(const std::string& key, const std::string& name)
{
    const TRegistryKey* k = FindKeyAt(key);
    return k ? k->FindValue(name) : nullptr;
}

void TRegistry::WriteValueAt(const std::string& key, TRegistryValue value)
{
    // Checked first, so a bad value name raises before a missing key could be created for it.
    if (!IsValidValueName(value.Name))
        Raise(kSRegSetDataFailed, value.Name);
    auto path = Resolve(key);
    TRegistryHiveFile* hive = HiveFile();
    const bool refused = !path || !hive || (FKeyOpen && !FKeyWritable && !IsAbsolute(key));
    if (refused || !hive->Modify([&](TRegistryHive& h) {
            h.CreateKey(*path).SetValue(std::move(value));
            return true;
        }))
        Raise(kSRegCreateFailed, key, refused ? std::string() : hive->Problem());
}

bool TRegistry::DeleteValueAt(const std::string& key, const std::string& name)
{
    auto path = Resolve(key);
    TRegistryHiveFile* hive = HiveFile();
    if (!path || !hive || (FKeyOpen && !FKeyWritable && !IsAbsolute(key)))
        return false;
    bool removed = false;
    return hive->Modify([&](TRegistryHive& h) {
        TRegistryKey* k = h.FindKey(*path);
        return removed = k && k->RemoveValue(name);
    }) && removed;
}

const TRegistryKey* TRegistry::CurrentKey()
{
    TRegistryHiveFile* hive = FKeyOpen ? HiveFile() : nullptr;
    if (!hive)
        return nullptr;
    const TRegistryHive& h = hive->Hive();
    // FFound says that a lookup was made, not that it succeeded: a null result is cached too. The
    // stored pointer leads into the hive's tree, so it is used only while the generation is the
    // one it was found in; after that the path is looked up again.
    if (!FFound || FFoundGeneration != hive->Generation()) {
        FFoundKey = h.FindKey(FCurrentKey);
        FFoundGeneration = hive->Generation();
        FFound = true;
    }
    return FFoundKey;
}

const TRegistryValue* TRegistry::CurrentValue(std::string_view name)
{
    const TRegistryKey* k = CurrentKey();
    return k ? k->FindValue(name) : nullptr;
}

void TRegistry::WriteCurrentValue(TRegistryValue value)
{
    TRegistryHiveFile* hive = HiveFile();
    if (!FKeyOpen || !FKeyWritable || !hive || !IsValidValueName(value.Name))
        Raise(kSRegSetDataFailed, value.Name);
    // Kept apart because the callback moves value away, and the error message below still needs
    // the name.
    const std::string name = value.Name;
    bool found = false;
    const bool ok = hive->Modify([&](TRegistryHive& h) {
        TRegistryKey* k = h.FindKey(FCurrentKey);
        if (!k)
            return false; // deleted meanwhile: a closed handle on Windows
        // Unlike WriteValueAt, this does not create a missing key. The flag lets the check after
        // Modify tell a stored value from a key that was gone.
        found = true;
        k->SetValue(std::move(value));
        return true;
    });
    if (!ok || !found)
        Raise(kSRegSetDataFailed, name, hive->Problem());
}

bool TRegistry::ValueExists(std::string_view name)
{
    return CurrentValue(name) != nullptr;
}

bool TRegistry::DeleteValue(const std::string& name)
{
    // An open key implies that a hive was found when it was opened, and changing the root closes
    // the key, so HiveFile() needs no null check below.
    if (!FKeyOpen || !FKeyWritable)
        return false;
    bool removed = false;
    return HiveFile()->Modify([&](TRegistryHive& h) {
        TRegistryKey* k = h.FindKey(FCurrentKey);
        return removed = k && k->RemoveValue(name);
    }) && removed;
}

void TRegistry::RenameValue(const std::string& oldName, const std::string& newName)
{
    const TRegistryValue* old = CurrentValue(oldName);
    if (!old || old->Name == newName)
        return;
    // When only the case differs, as from "width" to "Width", a search for the new name finds the
    // old value itself. The check for an existing target must be skipped then, or such a rename
    // would do nothing.
    const bool caseOnly = FoldRegistryName(oldName) == FoldRegistryName(newName);
    if (!caseOnly && ValueExists(newName))
        return;
    if (!FKeyOpen || !FKeyWritable || !IsValidValueName(newName))
        Raise(kSRegSetDataFailed, newName);
    TRegistryHiveFile* hive = HiveFile();
    const bool ok = hive->Modify([&](TRegistryHive& h) {
        TRegistryKey* k = h.FindKey(FCurrentKey);
        // Looked up again inside the change, since the pointer found earlier came from before
        // Modify and is not reused.
        const TRegistryValue* v = k ? k->FindValue(oldName) : nullptr;
        if (!v || (!caseOnly && k->FindValue(newName)))
            return false;
        // Copied before the removal, because v points at the entry that RemoveValue takes out.
        // Removing before setting also keeps a case-only rename from meeting its own old entry.
        TRegistryValue renamed = *v;
        renamed.Name = newName;
        k->RemoveValue(oldName);
        k->SetValue(std::move(renamed));
        return true;
    });
    if (!ok)
        Raise(kSRegSetDataFailed, newName, hive->Problem());
}

std::vector<std::string> TRegistry::GetKeyNames()
{
    const TRegistryKey* k = CurrentKey();
    return k ? k->ChildNames() : std::vector<std::string>{};
}

std::vector<std::string> TRegistry::GetValueNames()
{
    std::vector<std::string> names;
    if (const TRegistryKey* k = CurrentKey())
        for (const TRegistryValue& v : k->Values())
            names.push_back(v.Name);
    return names;
}

// Replaces the items inside one update block, so the clearing and the additions form a single
// change for the list.
void TRegistry::Fill(TStrings& strings, const std::vector<std::string>& names)
{
    strings.BeginUpdate();
    strings.Clear();
    for (const std::string& name : names)
        strings.Add(name);
    strings.EndUpdate();
}

void TRegistry::GetKeyNames(TStrings& strings)
{
    Fill(strings, GetKeyNames());
}

void TRegistry::GetValueNames(TStrings& strings)
{
    Fill(strings, GetValueNames());
}

std::string TRegistry::ReadString(std::string_view name)
{
    const TRegistryValue* v = CurrentValue(name);
    // A missing value reads as empty text, whereas ReadInteger raises for one. Use ValueExists to
    // tell a missing text from an empty one.
    if (!v)
        return {};
    if (v->Type != REG_SZ && v->Type != REG_EXPAND_SZ)
        Raise(kSInvalidRegType, name);
    return v->Data;
}

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    WriteCurrentValue({name, REG_SZ, value});
}

int TRegistry::ReadInteger(std::string_view name)
{
    const TRegistryValue* v = CurrentValue(name);
    if (!v)
        Raise(kSRegGetDataFailed, name);
    if (v->Type != REG_DWORD || v->Data.size() != 4)
        Raise(kSInvalidRegType, name);
    std::uint32_t bits = 0;
    // Bytes are stored lowest first and joined from the last one down. The cast to unsigned char
    // matters: a byte such as FF could otherwise extend as a negative number and set all the
    // higher bits.
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(v->Data[static_cast<std::size_t>(i)]);
    return static_cast<int>(bits);
}

void TRegistry::WriteInteger(const std::string& name, int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    std::string data;
    // Writes the lowest byte first, in the order ReadInteger expects: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        data += static_cast<char>((bits >> (8 * i)) & 0xFF);
    WriteCurrentValue({name, REG_DWORD, std::move(data)});
}

bool TRegistry::ReadBool(std::string_view name)
{
    return ReadInteger(name) != 0;
}

void TRegistry::WriteBool(const std::string& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

int TRegistry::ReadBinaryData(std::string_view name, void* buffer, int bufSize)
{
    const TRegistryValue* v = CurrentValue(name);
    if (!v)
        return 0;
    const TRegDataType type = GetDataType(name);
    // A null buffer or a size that is not positive counts as no room, so only an empty value can
    // be read that way. Data that does not fit raises before anything is copied; it is never cut
    // short.
    const std::size_t room = (buffer && bufSize > 0) ? static_cast<std::size_t>(bufSize) : 0;
    if ((type != rdBinary && type != rdUnknown) || v->Data.size() > room)
        Raise(kSInvalidRegType, name);
    if (!v->Data.empty())
        std::memcpy(buffer, v->Data.data(), v->Data.size());
    return static_cast<int>(v->Data.size());
}

void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int bufSize)
{
    // A size of zero is valid even with a null buffer and stores an empty binary value.
    if (bufSize < 0 || (bufSize > 0 && !buffer))
        Raise(kSRegSetDataFailed, name);
    std::string data;
    if (bufSize > 0)
        data.assign(static_cast<const char*>(buffer), static_cast<std::size_t>(bufSize));
    WriteCurrentValue({name, REG_BINARY, std::move(data)});
}

TRegDataType TRegistry::GetDataType(std::string_view name)
{
    const TRegistryValue* v = CurrentValue(name);
    if (!v)
        return rdUnknown;
    switch (v->Type) {
    case REG_SZ:
        return rdString;
    case REG_EXPAND_SZ:
        return rdExpandString;
    case REG_DWORD:
        return rdInteger;
    case REG_BINARY:
        return rdBinary;
    default:
        return rdUnknown;
    }
}

int TRegistry::GetDataSize(std::string_view name)
{
    const TRegistryValue* v = CurrentValue(name);
    if (!v)
        return -1;
    // Text is measured as UTF-16 with its closing zero, not as the UTF-8 bytes held in Data: "Ab"
    // gives (2 + 1) * 2 = 6. Other types report their stored byte count, and -1 marks a missing
    // value apart from an empty one.
    if (v->Type == REG_SZ || v->Type == REG_EXPAND_SZ)
        return static_cast<int>((Utf8ToUtf16(v->Data).size() + 1) * 2);
    return static_cast<int>(v->Data.size());
}

} // namespace ovl
