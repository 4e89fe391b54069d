#pragma once
// In-memory tree of one registry hive and its text form (the layout of a
// registry export). Pure logic: no files, no locking.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// Value kinds, numbered as the Windows registry numbers them (REG_*). Kinds
/// this layer does not interpret are kept by number so that they survive a
/// rewrite of the hive.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

/// One named value of a key. An empty name is the key's default value.
struct TRegistryValue {
    /// Name as written by its creator (case preserved; lookups ignore case).
    std::string Name;
    /// REG_* kind.
    std::uint32_t Type = REG_NONE;
    /// UTF-8 text for REG_SZ and REG_EXPAND_SZ (no terminating null); the raw
    /// bytes for every other kind (REG_DWORD: four bytes, little-endian).
    std::string Data;

    friend bool operator==(const TRegistryValue&, const TRegistryValue&) = default;
};

/// Upper-case fold under which key and value names compare equal (Latin and
/// Cyrillic letters; other bytes stay as they are).
std::string FoldRegistryName(std::string_view name);
/// Writes FoldRegistryName(name) to out, which has room for name.size() bytes,
/// without allocating. False (out then undefined) for the rare names whose fold
/// has another length; FoldRegistryName handles those.
bool FoldRegistryNameInto(std::string_view name, char* out);

/// A key: its values in creation order and its subkeys ordered by folded name.
/// Owns its subkeys.
class TRegistryKey {
public:
    explicit TRegistryKey(std::string name = {});
    ~TRegistryKey();
    TRegistryKey(const TRegistryKey&) = delete;
    TRegistryKey& operator=(const TRegistryKey&) = delete;

    /// Name as created (case preserved); empty for a hive root.
    const std::string& Name() const { return FName; }

    /// The subkey of that name (case ignored), or nullptr.
    TRegistryKey* FindChild(std::string_view name);
    const TRegistryKey* FindChild(std::string_view name) const;
    /// The subkey of that name, created when missing (keeps the existing case).
    TRegistryKey& AddChild(std::string_view name);
    /// Removes the subkey with all below it and hands it over; nullptr when missing.
    std::unique_ptr<TRegistryKey> TakeChild(std::string_view name);
    /// Inserts a detached key as subkey; false (and nothing changes) when a
    /// subkey of that name exists.
    bool AdoptChild(std::unique_ptr<TRegistryKey> child);
    /// Subkey names in enumeration order (case ignored, ascending).
    std::vector<std::string> ChildNames() const;
    /// Subkeys in enumeration order.
    std::vector<const TRegistryKey*> Children() const;
    bool HasChildren() const { return !FChildren.empty(); }

    /// The value of that name (case ignored), or nullptr.
    const TRegistryValue* FindValue(std::string_view name) const;
    /// Stores the value: replaces one of the same name in place (the stored
    /// name keeps its case), else appends.
    void SetValue(TRegistryValue value);
    /// Makes room for count values in all, and for nameBytes more bytes of
    /// their names, so that adding them does not regrow the lists kept of them.
    void ReserveValues(std::size_t count, std::size_t nameBytes = 0);
    /// Removes the value; false when it was missing.
    bool RemoveValue(std::string_view name);
    /// Values in creation order.
    const std::vector<TRegistryValue>& Values() const { return FValues; }

    /// Deep copy under another name.
    std::unique_ptr<TRegistryKey> Clone(std::string name) const;

private:
    /// Index of the value of that name (case ignored); Values().size() when
    /// there is none.
    std::size_t IndexOfValue(std::string_view name) const;
    /// Index of the value whose folded name is folded, of fingerprint print;
    /// FValues.size() when none.
    std::size_t IndexOfFolded(std::string_view folded, std::uint64_t print) const;

    std::string FName;
    std::vector<TRegistryValue> FValues;
    /// Where a value's name, folded as lookups compare it, lies in
    /// FFoldedText, with a fingerprint of the fold that rules most other names
    /// out without comparing their text.
    struct TFoldedName {
        std::size_t Offset = 0;
        std::size_t Size = 0;
        std::uint64_t Print = 0;
    };
    /// Of each value's name, in the same order.
    std::vector<TFoldedName> FFolded;
    /// The folded names back to back: one block for all of them.
    std::string FFoldedText;
    /// Makes FSlots fit for capacity values: dropped for a key of few values,
    /// rebuilt twice as large as needed when it would be more than half full.
    void FitSlots(std::size_t capacity);
    /// Enters value i (of FFolded) into FSlots, which has a free slot.
    void PlaceSlot(std::size_t i);

    /// An open-addressed table of the values by the fingerprint of their
    /// folded names (index + 1; 0 for a free slot), so that finding a name in
    /// a key of many values takes no walk of them all: such a key is read in
    /// time linear in its values. Empty for a key of few values, which a walk
    /// of FFolded searches as fast without a block of its own. Costs four to
    /// sixteen bytes a value where it is kept (a power of two of slots, at
    /// least twice the values the key has room for).
    std::vector<std::uint32_t> FSlots;
    // Keyed by FoldRegistryName of the child's name.
    std::map<std::string, std::unique_ptr<TRegistryKey>, std::less<>> FChildren;
};

/// A key path as a list of names below the hive root. Leading and trailing
/// backslashes are dropped; std::nullopt for an empty name inside the path or a
/// name holding a line break or a null character.
std::optional<std::vector<std::string>> SplitRegistryPath(std::string_view path);

/// Joins names with backslashes.
std::string JoinRegistryPath(const std::vector<std::string>& names);

/// Outcome of reading a hive's text.
struct TRegistryParseError {
    /// 1-based line of the first fault; 0 when the text is clean.
    int Line = 0;
    /// What is wrong there; empty when the text is clean.
    std::string Message;
    explicit operator bool() const { return Line != 0; }
};

/// One hive: a root key named after the hive (e.g. "HKEY_CURRENT_USER").
class TRegistryHive {
public:
    /// An empty hive whose text sections start with rootName.
    explicit TRegistryHive(std::string rootName);

    const std::string& RootName() const { return FRootName; }
    TRegistryKey& Root() { return *FRoot; }
    const TRegistryKey& Root() const { return *FRoot; }

    /// The key at that path (case ignored), or nullptr.
    TRegistryKey* FindKey(const std::vector<std::string>& path);
    const TRegistryKey* FindKey(const std::vector<std::string>& path) const;
    /// The key at that path, creating every missing key on the way.
    TRegistryKey& CreateKey(const std::vector<std::string>& path);
    /// Deletes the key with its subkeys; false for a missing key or the root.
    bool DeleteKey(const std::vector<std::string>& path);
    /// Copies a key with its values and subkeys to a new path and, when
    /// deleteSource is set, removes the source. Nothing happens (false) when
    /// the source is missing or the root, the target exists, or the target
    /// lies inside the source.
    bool MoveKey(const std::vector<std::string>& from, const std::vector<std::string>& to,
                 bool deleteSource);

    /// Reads the text of a hive file. Lines that cannot be understood are
    /// skipped (with the values of a section whose header is bad) and the
    /// first one is reported in error; everything else is kept.
    static TRegistryHive Parse(std::string_view text, std::string rootName,
                               TRegistryParseError& error);
    /// The text of the hive: header, then one section per key (depth first,
    /// subkeys in enumeration order), values in creation order.
    std::string Format() const;

private:
    std::string FRootName;
    std::unique_ptr<TRegistryKey> FRoot;
};

} // namespace ovl
