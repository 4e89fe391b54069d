/*
 * Gives linked-database items their identity and stored form. The constructor picks an id and a
 * name that are free in the database, while type name, image and fixed flag are asked of the class
 * references on each call. SaveTo and LoadFrom carry the name and id as named properties, and
 * LoadFromOldStream reads the same pair from a positional binary record. Derived items extend
 * these virtual methods and call the base ones.
 */
#include "databases/linked/LinkedDatabaseItem.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/interfaces/DatabaseClipboard.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseClass.h"
#include "databases/linked/LinkedDatabaseItemClass.h"
#include "databases/linked/LinkedDatabaseTexts.h"
#include "platform/io/Stream.h"
#include "platform/ui/ClipboardFormat.h"

namespace ovl {

TLinkedDatabaseItem::TLinkedDatabaseItem(const TLinkedDatabaseItemClass& Class,
                                         TLinkedDatabase& Database, TLinkedDatabaseFolder* Parent)
    : FClass(&Class), FLinkedDatabase(&Database), FParent(Parent)
{
    // The first gap is taken, not the highest id plus one: with 1, 2 and 4 in use the new item
    // gets 3. Nothing is reserved, so the id is free only as of this call.
    FID = 1;
    while (Database.FindItem(FID, nullptr) != nullptr)
        ++FID;
    const std::string TypeName = Class.GetTypeName();
    // N follows the suffix already tried, hence the pre-increment: if "<type> 1" is taken, the
    // next try is "<type> 2".
    int N = 1;
    FName = TypeName + " 1";
    while (Database.FindItem(FName, nullptr) != nullptr)
        FName = TypeName + " " + std::to_string(++N);
    Database.DatabaseInterface().SetModified(true);
}

TLinkedDatabaseItem::~TLinkedDatabaseItem() = default;

std::string TLinkedDatabaseItem::GetTypeName() const
{
    return FClass->GetTypeName();
}

int TLinkedDatabaseItem::GetImageIndex() const
{
    return FClass->GetImageIndex();
}

bool TLinkedDatabaseItem::GetFixed() const
{
    return FLinkedDatabase->DatabaseClass().GetFixed();
}

void TLinkedDatabaseItem::CopyToClipboard(const TPropertyStreamFormats& Formats) const
{
    CopyPropertyStreamToClipboard(
        DatabaseItemClipboardFormat(), Formats, "", [this](TPropertyStream& P) {
            // SaveTo does not write the class, so its name goes in beside the record. SaveTo is
            // virtual, so a derived item's whole record follows.
            P.WriteString("DatabaseItemClassName", FClass->ClassName(), "");
            SaveTo(P);
        });
}

void TLinkedDatabaseItem::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SOldItemRecord);
    // The binary record has no keys; name must be read before id.
    FName = ReadStreamString(Stream);
    FID = ReadStreamInteger(Stream);
}

void TLinkedDatabaseItem::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteString("Name", FName, "");
    Stream.WriteInteger("ID", FID, 0);
}

void TLinkedDatabaseItem::LoadFrom(TPropertyStream& Stream)
{
    FName = Stream.ReadString("Name", "");
    // A record without "ID" yields 0, which the constructor never hands out.
    FID = Stream.ReadInteger("ID", 0);
}

void TLinkedDatabaseItem::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids)
{
    TProperties& General = AddRowGroup(Properties, SGeneralRows, Ids.Id(dpiItemMain));
    General.AddText(SNameRow, FName, {Ids.Id(dpiItemName)});
}

void TLinkedDatabaseItem::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    // Other ids are ignored; overrides pass on rows they do not handle themselves.
    if (Prop.Id() == Ids.Id(dpiItemName))
        FName = Prop.AsString();
}

} // namespace ovl
