/*
 * Keeps a folder's children and moves whole subtrees to and from property streams, old binary
 * records and the clipboard. Loading recurses: a folder's load hands each stored child to
 * LoadChild, which builds it by class name and calls that child's own load, so nested folders
 * repeat the same path. Each folder load first runs CheckDepth, which relies on the parent link a
 * child gets at construction, before it joins the list. Failures inside a child stop at LoadChild,
 * while a failed paste is undone and raised to the caller.
 */
#include "databases/linked/LinkedDatabaseFolder.h"

#include "base/Log.h"
#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "databases/interfaces/DatabaseClipboard.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseItemClass.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedDatabaseTexts.h"
#include "databases/storage/OldEntryList.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ClipboardFormat.h"

#include <algorithm>

namespace ovl {

namespace {

const char* const SDamagedItemLeftOut = "Объект \"%s\" класса %s не загружен: %s";

class TFolderClass final : public TLinkedDatabaseItemClass {
public:
    std::string ClassName() const override { return "TLinkedDatabaseFolder"; }
    std::string GetTypeName() const override { return SFolderTypeName; }
    int GetImageIndex() const override { return 476; }
    std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent) const override
    {
        return std::make_unique<TLinkedDatabaseFolder>(Database, Parent);
    }
};

} // namespace

// One shared instance, because class references are compared by address, as in the Allowed search
// of PasteFromClipboard.
const TLinkedDatabaseItemClass& TLinkedDatabaseFolder::Class()
{
    static const TFolderClass Instance;
    return Instance;
}

TLinkedDatabaseFolder::TLinkedDatabaseFolder(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent)
    : TLinkedDatabaseItem(Class(), Database, Parent)
{
}

TLinkedDatabaseFolder::~TLinkedDatabaseFolder()
{
    Clear();
}

void TLinkedDatabaseFolder::Clear()
{
    // Popping one by one fixes the order of destruction, which the vector's own clear leaves open.
    while (!FItems.empty())
        FItems.pop_back();
}

TLinkedDatabaseItem& TLinkedDatabaseFolder::CreateItem(const TLinkedDatabaseItemClass& ItemClass)
{
    FItems.push_back(ItemClass.New(LinkedDatabase(), this));
    return *FItems.back();
}

TLinkedDatabaseFolder& TLinkedDatabaseFolder::CreateFolder()
{
    // The cast holds because TFolderClass::New makes nothing but TLinkedDatabaseFolder.
    return static_cast<TLinkedDatabaseFolder&>(CreateItem(Class()));
}

void TLinkedDatabaseFolder::DeleteItem(const TLinkedDatabaseItem& Item)
{
    const auto It = std::find_if(FItems.begin(), FItems.end(),
                                 [&Item](const auto& P) { return P.get() == &Item; });
    if (It != FItems.end())
        FItems.erase(It);
}

bool TLinkedDatabaseFolder::CanPasteFromClipboard()
{
    return ClipboardHasFormat(DatabaseItemClipboardFormat());
}

TLinkedDatabaseItem&
TLinkedDatabaseFolder::PasteFromClipboard(const TPropertyStreamFormats& Formats)
{
    // Declared before P so that it is destroyed after the stream opened with it.
    TBytesStream Holder;
    std::unique_ptr<TPropertyStream> P =
        PastePropertyStreamFromClipboard(DatabaseItemClipboardFormat(), Formats, "", Holder);
    const TLinkedDatabaseRegistry& Registry = LinkedDatabase().DatabaseInterface().Registry();
    const TLinkedDatabaseItemClass* ItemClass =
        Registry.FindLinkedDatabaseItemClass(P->ReadString("DatabaseItemClassName", ""));
    if (ItemClass == nullptr)
        throw Exception(SBadClipboardFormat);
    // Both class checks come before CreateItem, so a refused paste leaves the folder unchanged.
    const auto Allowed = Registry.GetLinkedDatabaseItemClasses(LinkedDatabase().DatabaseClass());
    if (std::find(Allowed.begin(), Allowed.end(), ItemClass) == Allowed.end())
        throw Exception(SIncompatibleDatabases);
    TLinkedDatabaseItem& Item = CreateItem(*ItemClass);
    try {
        Item.LoadFrom(*P);
    } catch (...) {
        DeleteItem(Item);
        throw;
    }
    // Item is already in the tree, so the search must exclude it or it would find itself forever.
    // With ids 5 and 6 taken, a pasted 5 becomes 6, then 7.
    while (LinkedDatabase().FindItem(Item.ID(), &Item) != nullptr)
        Item.SetID(Item.ID() + 1);
    return Item;
}

template <class F> void TLinkedDatabaseFolder::LoadChild(const std::string& ClassName, F Read)
{
    const TLinkedDatabaseItemClass* ItemClass =
        LinkedDatabase().DatabaseInterface().Registry().FindLinkedDatabaseItemClass(ClassName);
    if (ItemClass == nullptr)
        return;
    // The child knows its parent but stays out of FItems until Read succeeds, so a failure frees
    // it without touching the siblings.
    std::unique_ptr<TLinkedDatabaseItem> Item = ItemClass->New(LinkedDatabase(), this);
    try {
        Read(*Item);
    } catch (const Exception& E) {
        // A damaged child is dropped and its siblings still load; the next save loses it, so
        // the user learns which one and why.
        WriteToLog(Format(SDamagedItemLeftOut, Item->Name(), ClassName, E.Message()), lpNone);
        return;
    }
    FItems.push_back(std::move(Item));
}

void TLinkedDatabaseFolder::CheckDepth() const
{
    // Counts ancestors: the root has 0, a folder 256 levels down still passes, and one at 257
    // raises.
    int Depth = 0;
    for (const TLinkedDatabaseFolder* Folder = Parent(); Folder != nullptr;
         Folder = Folder->Parent())
        if (++Depth > MaxFolderDepth)
            throw Exception(Format(SLinkedFolderTooDeep, MaxFolderDepth));
}

void TLinkedDatabaseFolder::LoadFromOldStream(TStream& Stream)
{
    CheckDepth();
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SOldFolderRecord);
    TLinkedDatabaseItem::LoadFromOldStream(Stream);
    // Cleared only after the item's own record was read, so an error there leaves the old children
    // in place.
    Clear();
    ReadOldEntryList(Stream, [this](const std::string& ClassName, TStream& Record) {
        LoadChild(ClassName,
                  [&Record](TLinkedDatabaseItem& Item) { Item.LoadFromOldStream(Record); });
    });
}

void TLinkedDatabaseFolder::SaveTo(TPropertyStream& Stream) const
{
    TLinkedDatabaseItem::SaveTo(Stream);
    // An empty folder stores no "Items" directory, and LoadFrom takes its absence as no children.
    if (FItems.empty())
        return;
    Stream.CreateDir("Items");
    Stream.WriteInteger("Count", ItemCount(), 0);
    for (int I = 0; I < ItemCount(); ++I) {
        Stream.CreateDir("Item_%d", I);
        // Stored beside the child's own record, since LoadFrom needs the class before it can
        // create the item that reads the rest.
        Stream.WriteString("ClassName",
                           FItems[static_cast<std::size_t>(I)]->ItemClass().ClassName(), "");
        FItems[static_cast<std::size_t>(I)]->SaveTo(Stream);
        Stream.Close();
    }
    Stream.Close();
}

void TLinkedDatabaseFolder::LoadFrom(TPropertyStream& Stream)
{
    CheckDepth();
    TLinkedDatabaseItem::LoadFrom(Stream);
    Clear();
    const TPropertyDirScope Items(Stream, "Items");
    if (!Items.Opened())
        return;
    const std::int32_t Count = Stream.ReadInteger("Count", 0);
    for (std::int32_t I = 0; I < Count; ++I) {
        // A scope for each round, because LoadChild swallows a child's error and the next sibling
        // must be looked up from "Items" again.
        const TPropertyDirScope Child(Stream, Format("Item_%d", I));
        if (!Child.Opened())
            // Past the last stored child a damaged count would only spin.
            break;
        LoadChild(Stream.ReadString("ClassName", ""),
                  [&Stream](TLinkedDatabaseItem& Item) { Item.LoadFrom(Stream); });
    }
}

} // namespace ovl
