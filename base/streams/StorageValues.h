#pragma once
// Settings values kept in the registry under one key path: the current
// user's value wins, the machine's value is the default, and the caller's
// default comes last. Writes go to the user's hive, and also to the
// machine's when asked (failures there are ignored).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TRegIniFile;

/// Refusal texts of the branch parts; %s is the refused value.
inline constexpr const char* SStorageEmptyManagerName =
    "Менеджер хранилищ не может иметь пустое имя";
inline constexpr const char* SStorageDuplicateManagerName =
    "Имя менеджера хранилищ \"%s\" уже используется";
inline constexpr const char* SStorageBadCompany =
    "Недопустимый название компании \"%s\"\r(название не должно включать символ \"\\\")";
inline constexpr const char* SStorageBadProduct =
    "Недопустимый название продукта \"%s\"\r(название не должно включать символ \"\\\")";
inline constexpr const char* SStorageBadVersion =
    "Недопустимая версия продукта \"%s\"\r(версия не должна включать символ \"\\\")";
inline constexpr const char* SStorageBadPlugin =
    "Недопустимое имя встраиваемого модуля \"%s\"\r(имя не должно включать символ \"\\\")";
inline constexpr const char* SStorageBadSection =
    "Недопустимая секция в реестре \"%s\"\r(секция не должно включать символ \"\\\" вначале "
    "и\rв конце строки, а также двойных символов \"\\\\\")";

/// Path of the forms' values when no storage manager exists.
inline constexpr const char* SStorageDefaultFormsPath = "Software\\Company\\Product\\Forms";

/// The registry branch a storage manager names: "Software\Company\Product\"
/// with optional version, plug-in and section parts. Every setter checks its
/// value and raises Exception with the matching SStorage* text, keeping the
/// old value.
class TStorageBranch {
public:
    /// Not empty, no "\" (default "Company").
    const std::string& Company() const { return FCompany; }
    void SetCompany(const std::string& value);
    /// Not empty, no "\" (default "Product").
    const std::string& Product() const { return FProduct; }
    void SetProduct(const std::string& value);
    /// No "\"; empty means none.
    const std::string& Version() const { return FVersion; }
    void SetVersion(const std::string& value);
    /// No "\"; empty means none.
    const std::string& Plugin() const { return FPlugin; }
    void SetPlugin(const std::string& value);
    /// May hold single inner "\" but none at either end; empty means none.
    const std::string& Section() const { return FSection; }
    void SetSection(const std::string& value);

    /// "Software\" + Company + "\" + Product + "\" [+ Version + "\"] and,
    /// with the plug-in and section parts, ["Plug-ins\" + Plugin + "\"]
    /// [+ Section + "\"]. Ends with "\".
    std::string Key(bool withPluginAndSection) const;

private:
    std::string FCompany = "Company";
    std::string FProduct = "Product";
    std::string FVersion;
    std::string FPlugin;
    std::string FSection;
};

/// Typed values under one key path (relative to the hive roots) in a section
/// of its own, plus any named section. A section is a subkey of the path,
/// a value name an identifier in it. The hive adapters are made on first use
/// and dropped by Close.
class TStorageValues {
public:
    /// Values under `path` (no leading "\"), own section `section`.
    TStorageValues(std::string path, std::string section);
    ~TStorageValues();
    TStorageValues(const TStorageValues&) = delete;
    TStorageValues& operator=(const TStorageValues&) = delete;

    const std::string& Path() const { return FPath; }
    void SetPath(std::string path);
    const std::string& Section() const { return FSection; }
    void SetSection(std::string section) { FSection = std::move(section); }
    /// Whether writes are repeated in the machine's hive.
    bool StoreToLocalMachine() const { return FStoreToLocalMachine; }
    void SetStoreToLocalMachine(bool value) { FStoreToLocalMachine = value; }

    /// Integers: user value, else machine value, else the default. Raises
    /// ERegistryException when the user's value is binary data.
    int ReadSectionInteger(const std::string& section, const std::string& name, int def);
    void WriteSectionInteger(const std::string& section, const std::string& name, int value);
    /// Texts, as integers.
    std::string ReadSectionString(const std::string& section, const std::string& name,
                                  const std::string& def);
    void WriteSectionString(const std::string& section, const std::string& name,
                            const std::string& value);
    /// Booleans as integers 0 and 1; any non-zero integer reads as true.
    bool ReadSectionBoolean(const std::string& section, const std::string& name, bool def);
    void WriteSectionBoolean(const std::string& section, const std::string& name, bool value);
    /// Doubles as locale-independent exponent texts with 17 significant
    /// digits (every double reads back unchanged); an empty or unreadable
    /// text gives the default.
    double ReadSectionDouble(const std::string& section, const std::string& name, double def);
    void WriteSectionDouble(const std::string& section, const std::string& name, double value);
    /// Reads the binary value from the user's section when that section
    /// exists, else from the machine's; returns the number of bytes copied
    /// (0 when neither section exists or the value is missing). Raises
    /// ERegistryException when the user's data exceed `size`.
    int ReadSectionBinary(const std::string& section, const std::string& name, void* buffer,
                          int size);
    void WriteSectionBinary(const std::string& section, const std::string& name, const void* buffer,
                            int size);
    /// Value names of the user's section; the machine's when the user's has none.
    std::vector<std::string> ReadSection(const std::string& section);
    /// Deletes the section (from the machine's hive too when storing there).
    void EraseSection(const std::string& section);

    /// The same in the own section.
    int ReadInteger(const std::string& name, int def);
    void WriteInteger(const std::string& name, int value);
    std::string ReadString(const std::string& name, const std::string& def);
    void WriteString(const std::string& name, const std::string& value);
    bool ReadBoolean(const std::string& name, bool def);
    void WriteBoolean(const std::string& name, bool value);
    double ReadDouble(const std::string& name, double def);
    void WriteDouble(const std::string& name, double value);
    int ReadBinary(const std::string& name, void* buffer, int size);
    void WriteBinary(const std::string& name, const void* buffer, int size);

    /// Drops both adapters; the next access makes them again.
    void Close();

private:
    TRegIniFile& User();
    TRegIniFile* Machine();
    template <class Write> void WriteBoth(const Write& write);

    std::string FPath;
    std::string FSection;
    bool FStoreToLocalMachine = false;
    std::unique_ptr<TRegIniFile> FUser;
    std::unique_ptr<TRegIniFile> FMachine;
    bool FMachineTried = false;
};

/// Text of a double as settings store it: sign or blank, one digit, a point,
/// 16 digits, "E", exponent sign and four digits.
std::string StorageDoubleText(double value);

} // namespace ovl
