#pragma once
// The depository: a small ordered dictionary of named values that travels
// with a document. Users and macros keep their own settings in it through
// automation; the document stores it in its property stream or in the
// "Depository" stream of its compound file.

#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Variant.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TPropertyStream;
class TPropertyStreamFormats;
class TStgStorage;

/// Message of an index into a depository that has no entries yet.
inline constexpr const char* SDepositoryIndexTooLarge = "Индекс списка слишком велик (%d)";

/// One entry: a name (unique in its depository, compared exactly) and a
/// value (texts kept as wide strings, varOleStr).
struct TDepositRec {
    std::string Name;
    Variant Value;
};

/// Named values in insertion order.
class TDepository {
public:
    TDepository();
    /// Clears the entries; twins are told that the depository is gone.
    virtual ~TDepository();
    TDepository(const TDepository&) = delete;
    TDepository& operator=(const TDepository&) = delete;

    /// Number of entries.
    int Count() const;
    /// Removes every entry, then Changed.
    void Clear();
    /// Removes entry Index, then Changed; nothing while there have never
    /// been entries; an invalid Index raises EListError.
    void Delete(int Index);
    /// Position of the entry named exactly AName; -1 when none.
    int IndexOf(const std::string& AName) const;
    /// Value of entry Index. Raises EListError: "Индекс списка слишком
    /// велик (%d)" while there have never been entries, the list's index
    /// error for another invalid Index.
    Variant Value(int Index) const;
    /// Replaces the value of entry Index, then Changed.
    void SetValue(int Index, const Variant& AValue);
    /// Value of the named entry; unassigned when there is none.
    Variant ValueByName(const std::string& AName) const;
    /// Replaces the named entry's value or appends an entry, then Changed.
    void SetValueByName(const std::string& AName, const Variant& AValue);
    /// Name of entry Index (index errors as Value).
    std::string Name(int Index) const;

    /// Clears for nullptr; otherwise copies Source's entries through a
    /// property stream in memory.
    void Assign(const TDepository* Source);
    /// "Count", then "Name_" + i and "Value_" + i for every entry.
    void SaveTo(TPropertyStream& Stream) const;
    /// Clears, then reads the entries of SaveTo, skipping any with an empty
    /// or repeated name, with an unassigned value or that fails to read.
    void LoadFrom(TPropertyStream& Stream);
    /// Writes the entries into the "Depository" stream of Storage (opened or
    /// created, then emptied), in the default format of Formats for a new
    /// stream. Raises EStorageError when the stream can be neither opened
    /// nor created.
    void SaveToStorage(TStgStorage& Storage, const TPropertyStreamFormats& Formats) const;
    /// Reads the entries from the "Depository" stream of Storage (its format
    /// detected); nothing changes when there is no such stream.
    void LoadFromStorage(TStgStorage& Storage, const TPropertyStreamFormats& Formats);

    /// The automation twins (not owned; told when the depository goes).
    TTwinSlot& ComSlot() { return FCom; }

protected:
    /// Called after every change unless FLoading is set; nothing here.
    virtual void Changed();

    /// Suppresses Changed while set.
    bool FLoading = false;

private:
    void CheckIndex(int Index) const;
    void DoChanged();

    std::unique_ptr<std::vector<TDepositRec>> FValues;
    TTwinSlot FCom;
};

} // namespace ovl
