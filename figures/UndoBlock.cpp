/*
 * Releases the items of an undo step and estimates what the step costs. An item's buffer is raw
 * bytes, and for objects, interfaces and blobs it starts with an address, which the helpers read
 * back according to the item's kind. The estimates follow that address to ask the object itself,
 * so they depend on it still being alive. Dropping runs an item's free method before its buffer is
 * cleared.
 */
#include "figures/UndoBlock.h"

#include "base/DebugError.h"
#include "figures/UndoBlobStream.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Utf8.h"

#include <cstring>

namespace ovl {

namespace {

// Caption length in UTF-16 units, the unit the estimate was defined in.
std::int64_t CaptionLength(const std::string& Text)
{
    std::int64_t Length = 0;
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        char32_t Cp = 0;
        NextUtf8CodePoint(Text, Pos, Cp);
        // Code points from 0x10000 up take a surrogate pair, hence two units.
        Length += Cp >= 0x10000 ? 2 : 1;
    }
    return Length;
}

// An object item keeps the object's address as the first bytes of its buffer.
TObject* ItemObject(const TUndoItem& Item)
{
    // Copied with memcpy because the buffer is untyped bytes; one too short to hold an address
    // yields null.
    TObject* Object = nullptr;
    if (Item.Buffer.size() >= sizeof(Object))
        std::memcpy(&Object, Item.Buffer.data(), sizeof(Object));
    return Object;
}

// An interface item keeps the interface's address the same way.
IUnknown* ItemInterface(const TUndoItem& Item)
{
    IUnknown* Interface = nullptr;
    if (Item.Buffer.size() >= sizeof(Interface))
        std::memcpy(&Interface, Item.Buffer.data(), sizeof(Interface));
    return Interface;
}

// A blob item keeps its stream's address the same way.
const TUndoBlobStream* ItemBlob(const TUndoItem& Item)
{
    TUndoBlobStream* Blob = nullptr;
    if (Item.Buffer.size() >= sizeof(Blob))
        std::memcpy(&Blob, Item.Buffer.data(), sizeof(Blob));
    return Blob;
}

// What Usage reports; a failing report counts nothing.
std::int64_t ReportedUsage(const IUndoMemoryUsage& Usage)
{
    try {
        return Usage.GetMemoryUsage();
    } catch (...) {
        return 0;
    }
}

std::int64_t ObjectUsage(const TObject* Object)
{
    if (!Object)
        return 0;
    // The cast crosses from TObject to an unrelated interface, so it needs the object's run-time
    // type; objects that don't report get a flat figure.
    if (const auto* Usage = dynamic_cast<const IUndoMemoryUsage*>(Object))
        return ReportedUsage(*Usage);
    return (std::int64_t(sizeof(TObject)) + 3) / 4;
}

std::int64_t InterfaceUsage(const IUnknown* Interface)
{
    if (!Interface)
        return 0;
    if (const auto* Usage = dynamic_cast<const IUndoMemoryUsage*>(Interface))
        return ReportedUsage(*Usage);
    return 64;
}

} // namespace

void DropUndoItem(TUndoItem& Item) noexcept
{
    // The function is noexcept, so an exception leaving a free method would end the process.
    try {
        if (Item.FreeMethod)
            Item.FreeMethod(Item);
    } catch (const std::exception& E) {
        DebugError(E.what(), false);
    } catch (...) {
        DebugError("unknown failure while dropping an undo item", false);
    }
    // Cleared only now, since a free method may need the address in the buffer; dropping the item
    // again then does nothing.
    Item.FreeMethod = nullptr;
    Item.UndoMethod = nullptr;
    Item.Buffer = {};
}

TUndoBlock::TUndoBlock(TUndoCaption Caption) : FCaption(std::move(Caption)) {}

TUndoBlock::~TUndoBlock()
{
    DropItemsFrom(0);
}

void TUndoBlock::DropItemsFrom(std::size_t Index) noexcept
{
    // With five items and Index 2 this drops items 4, 3 and 2; an Index at or past the end drops
    // none.
    while (FItems.size() > Index) {
        DropUndoItem(FItems.back());
        FItems.pop_back();
    }
}

std::int64_t TUndoBlock::ComputeMemoryUsage() const
{
    // The caption's share is rounded to a multiple of 4: 5 units give 4 * (16 / 4) = 16, an empty
    // caption 8.
    std::int64_t Size =
        sizeof(TUndoBlock) + sizeof(FItems) + 4 * ((CaptionLength(GetCaption()) + 11) / 4);
    for (const TUndoItem& Item : FItems) {
        Size += 9;
        // An 8-byte buffer adds (8 + 7) / 4 = 3.
        if (!Item.Buffer.empty())
            Size += (std::int64_t(Item.Buffer.size()) + 7) / 4;
        if (Item.DataType >= udtObject && Item.DataType <= udtObjectIndexed2)
            Size += ObjectUsage(ItemObject(Item));
        else if (Item.DataType >= udtUnknown && Item.DataType <= udtUnknownIndexed2)
            Size += InterfaceUsage(ItemInterface(Item));
        else if (Item.DataType == udtBlob && Item.FreeMethod)
            // Restored, the stream went with the restore.
            if (const TUndoBlobStream* Blob = ItemBlob(Item))
                Size += Blob->HeldBytes();
    }
    return Size;
}

std::int64_t TUndoBlock::ComputeMappingCount() const
{
    std::int64_t Count = 0;
    for (const TUndoItem& Item : FItems) {
        const IUndoMappingUsage* Usage = nullptr;
        // The range tests here rely on the object kinds, and likewise the interface kinds, being
        // contiguous in TUndoDataType. A null address casts to null and counts nothing.
        if (Item.DataType >= udtObject && Item.DataType <= udtObjectIndexed2)
            Usage = dynamic_cast<const IUndoMappingUsage*>(ItemObject(Item));
        else if (Item.DataType >= udtUnknown && Item.DataType <= udtUnknownIndexed2)
            Usage = dynamic_cast<const IUndoMappingUsage*>(ItemInterface(Item));
        if (Usage)
            Count += Usage->GetMappingCount();
    }
    return Count;
}

} // namespace ovl
