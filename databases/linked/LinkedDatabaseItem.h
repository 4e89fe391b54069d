#pragma once
// An item in the tree of a linked database: a folder or something that can
// be opened. Items are named by their id, unique in their database.

#include "platform/automation/TwinSlot.h"

#include <cstdint>
#include <string>

namespace ovl {

class TDatabasePropertyIds;
class TLinkedDatabase;
class TLinkedDatabaseFolder;
class TProperties;
class TProperty;
class TLinkedDatabaseItemClass;
class TPropertyStream;
class TPropertyStreamFormats;
class TStream;

/// The base of folders and datasets. Owned by its parent folder (the root
/// by its database).
class TLinkedDatabaseItem {
public:
    /// A new item of Class: the first id from 1 up and the first name
    /// "<type> n" (n from 1 up) that no other item of Database has; marks
    /// the interface modified. The caller appends it to Parent.
    TLinkedDatabaseItem(const TLinkedDatabaseItemClass& Class, TLinkedDatabase& Database,
                        TLinkedDatabaseFolder* Parent);
    virtual ~TLinkedDatabaseItem();
    TLinkedDatabaseItem(const TLinkedDatabaseItem&) = delete;
    TLinkedDatabaseItem& operator=(const TLinkedDatabaseItem&) = delete;

    /// The item's class reference.
    const TLinkedDatabaseItemClass& ItemClass() const { return *FClass; }
    /// The database that holds the item.
    TLinkedDatabase& LinkedDatabase() const { return *FLinkedDatabase; }
    /// The folder that holds the item; nullptr for the root.
    TLinkedDatabaseFolder* Parent() const { return FParent; }
    /// The item id, unique in the database.
    std::int32_t ID() const { return FID; }
    /// Sets the id plainly (paste repairs it afterwards).
    void SetID(std::int32_t Value) { FID = Value; }
    /// The display name (names may repeat).
    const std::string& Name() const { return FName; }
    /// Sets the name plainly, without marking the interface modified.
    void SetName(std::string Value) { FName = std::move(Value); }
    /// The class's type name.
    std::string GetTypeName() const;
    /// The class's image index.
    int GetImageIndex() const;
    /// The database class's GetFixed.
    bool GetFixed() const;
    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }

    /// Puts "DatabaseItemClassName" and the item's record (a folder's with
    /// its subtree) on the clipboard.
    void CopyToClipboard(const TPropertyStreamFormats& Formats) const;

    /// Reads the old binary record (version, name, id).
    virtual void LoadFromOldStream(TStream& Stream);
    /// Writes "Name" and "ID" into the current directory.
    virtual void SaveTo(TPropertyStream& Stream) const;
    /// Adds the inspector rows ("Общие" with "Название"), with ids of Ids.
    virtual void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids);
    /// Takes an edited row of GetProperties back.
    virtual void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids);

    /// Reads what SaveTo wrote. An override enters the directories it
    /// reads through TPropertyDirScope, so a record that raises leaves the
    /// stream where it found it and the siblings still load.
    virtual void LoadFrom(TPropertyStream& Stream);

private:
    const TLinkedDatabaseItemClass* FClass;
    TLinkedDatabase* FLinkedDatabase;
    TLinkedDatabaseFolder* FParent;
    std::string FName;
    std::int32_t FID = 0;
    TTwinSlot FCom;
};

} // namespace ovl
