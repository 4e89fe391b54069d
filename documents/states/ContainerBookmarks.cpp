/*
 * Keeps a document's bookmarks in order inside one heap object, so that a single bookmark or the
 * whole list can be handed to an undo step. Each edit records its inverse with the undo manager,
 * if there is one, and then reports ListChanged to the owner. Add and Insert are undone by Delete,
 * Delete by Insert, and Clear by RestoreList, which is its own inverse. Because the inverses
 * record steps too, redo needs no code of its own.
 */
#include "documents/states/ContainerBookmarks.h"

#include "base/streams/PropertyStream.h"
#include "documents/DocumentTexts.h"
#include "figures/UndoManager.h"
#include "mapview/core/MapView.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <cmath>

namespace ovl {

// FBookmarks is never null from here on: Count and Items dereference it unchecked, so Clear and
// RestoreList always swap one list for another.
TContainerBookmarks::TContainerBookmarks(IObjectEvents* ownerEvents)
    : TOwnedObject(ownerEvents), FBookmarks(std::make_unique<TList>())
{
}

TContainerBookmarks::~TContainerBookmarks()
{
    BeforeDestruction();
}

TContainerBookmark& TContainerBookmarks::Add(TMapView* container)
{
    // Taken before the append, so it is the index the new bookmark will have: 3 when three are
    // already there.
    const int index = Count();
    if (auto* undo = GetUndoManager())
        undo->RememberInteger(
            index, [this](std::int32_t added) { Delete(added); }, SUndoAddBookmark);
    auto bookmark = std::make_unique<TContainerBookmark>(this);
    if (auto* view = container) {
        bookmark->SetViewCenter(view->VisibleFlatCenter());
        bookmark->SetViewScale(view->ViewScale());
        bookmark->SetScaleXY(view->ScaleXY());
        // Both searches run before the bookmark joins the list, so they see only the others.
        bookmark->SetDescription(Format(SBookmarkDescription, FreeNumber()));
        bookmark->SetId(FreeId());
    }
    // The pointer is empty after the move below. The bookmark itself stays put on the heap, so
    // this reference survives later growth of the vector.
    auto& result = *bookmark;
    FBookmarks->Items.push_back(std::move(bookmark));
    AddChanges(ListChanged);
    return result;
}

// Puts a deleted bookmark back as the same object. The index must lie in 0 .. Count(), where
// Count() appends; it is not checked here.
void TContainerBookmarks::Insert(int index, std::unique_ptr<TContainerBookmark> bookmark)
{
    if (auto* undo = GetUndoManager())
        undo->RememberInteger(
            index, [this](std::int32_t inserted) { Delete(inserted); }, SUndoAddBookmark);
    FBookmarks->Items.insert(FBookmarks->Items.begin() + index, std::move(bookmark));
    AddChanges(ListChanged);
}

void TContainerBookmarks::Delete(int index)
{
    auto& items = FBookmarks->Items;
    // at() raises std::out_of_range before anything changes; a negative index becomes a huge
    // size_t and is caught too.
    auto taken = std::move(items.at(size_t(index)));
    items.erase(items.begin() + index);
    // The step receives the bookmark itself, not a copy. Without an undo manager, taken destroys
    // it on return.
    if (auto* undo = GetUndoManager())
        undo->RememberObjectIndexed(
            index, taken.release(),
            [this](std::int32_t at, TObject* value) {
                Insert(at, std::unique_ptr<TContainerBookmark>(
                               static_cast<TContainerBookmark*>(value)));
            },
            true, SUndoDeleteBookmark);
    AddChanges(ListChanged);
}

void TContainerBookmarks::Clear()
{
    // Clearing an empty list leaves no undo step and reports no change.
    if (FBookmarks->Items.empty())
        return;
    auto old = std::exchange(FBookmarks, std::make_unique<TList>());
    if (auto* undo = GetUndoManager())
        undo->RememberObject(
            old.release(),
            [this](TObject* value) {
                RestoreList(std::unique_ptr<TList>(static_cast<TList*>(value)));
            },
            true, SUndoClearBookmarks);
    AddChanges(ListChanged);
}

// Swaps the lists and remembers the one it replaces. After clearing three bookmarks, undo brings
// the three back and keeps the empty list, which redo then swaps in again.
void TContainerBookmarks::RestoreList(std::unique_ptr<TList> list)
{
    auto current = std::exchange(FBookmarks, std::move(list));
    if (auto* undo = GetUndoManager())
        undo->RememberObject(
            current.release(),
            [this](TObject* value) {
                RestoreList(std::unique_ptr<TList>(static_cast<TList*>(value)));
            },
            true, SUndoClearBookmarks);
    AddChanges(ListChanged);
}

// The smallest number whose whole description is not in use, so renaming a bookmark frees its
// number. The search ends by Count() + 1 at the latest, since each bookmark can block only one
// number.
int TContainerBookmarks::FreeNumber() const
{
    for (int n = 1;; ++n) {
        const auto text = Format(SBookmarkDescription, n);
        const bool taken = std::any_of(FBookmarks->Items.begin(), FBookmarks->Items.end(),
                                       [&text](const auto& b) { return b->Description() == text; });
        if (!taken)
            return n;
    }
}

// The smallest positive id not in use: ids 1, 2 and 4 give 3. The id of a deleted bookmark can be
// given out again.
int TContainerBookmarks::FreeId() const
{
    for (int id = 1;; ++id) {
        const bool taken = std::any_of(FBookmarks->Items.begin(), FBookmarks->Items.end(),
                                       [id](const auto& b) { return b->Id() == id; });
        if (!taken)
            return id;
    }
}

void TContainerBookmarks::Go(TMapView* container, int index) const
{
    if (auto* view = container) {
        const auto& bookmark = Items(index);
        view->ZoomToPoint(bookmark.ViewScale(), bookmark.ScaleXY(), bookmark.ViewCenter(),
                          asNormal);
    }
}

void TContainerBookmarks::GoById(TMapView* container, int bookmarkId) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i).Id() == bookmarkId) {
            Go(container, i);
            return;
        }
}

void TContainerBookmarks::SaveTo(TPropertyStream& stream) const
{
    if (Count() == 0)
        return;
    stream.CreateDir("Bookmarks");
    stream.WriteInteger("Count", Count(), 0);
    for (int i = 0; i < Count(); ++i) {
        const auto& bookmark = Items(i);
        stream.CreateDir("Bookmark_" + std::to_string(i));
        stream.WriteXY("ViewCenter", bookmark.ViewCenter().X, bookmark.ViewCenter().Y);
        // The last argument here and below equals the default LoadFrom reads with, so the two must
        // change together.
        stream.WriteDouble("ViewScale", bookmark.ViewScale(), 1.0);
        stream.WriteDouble("ScaleXY", bookmark.ScaleXY(), 1.0);
        stream.WriteString("Description", bookmark.Description(), "");
        stream.WriteInteger("Id", bookmark.Id(), 0);
        stream.Close();
    }
    stream.Close();
}

void TContainerBookmarks::LoadFrom(TPropertyStream& stream)
{
    Clear();
    if (!stream.OpenDir("Bookmarks"))
        return;
    // Each bookmark is an item of the directory: a larger count is damage,
    // and walking it would take long for nothing.
    const int count = std::min(stream.ReadInteger("Count", 0), stream.Count());
    for (int i = 0; i < count; ++i) {
        // A missing entry is skipped without Close, as nothing was opened.
        if (!stream.OpenDir("Bookmark_" + std::to_string(i)))
            continue;
        // Without a view no free number or id is searched for; the stored values replace the
        // defaults below.
        auto& bookmark = Add(nullptr);
        TFlatPoint center{0, 0};
        if (!stream.ReadXY("ViewCenter", center.X, center.Y))
            stream.ReadXY("FlatCenter", center.X, center.Y);
        // The inner read serves as the default of the outer one: ViewScale wins, then
        // FlatDeviceScale, then 1.0.
        const double scale =
            stream.ReadDouble("ViewScale", stream.ReadDouble("FlatDeviceScale", 1.0));
        const double scaleXY = stream.ReadDouble("ScaleXY", 1.0);
        // Written as !(scale > 0) so that NaN is refused along with zero and negatives; isfinite
        // adds infinity.
        if (!std::isfinite(center.X) || !std::isfinite(center.Y) || !(scale > 0) ||
            !std::isfinite(scale) || !(scaleXY > 0) || !std::isfinite(scaleXY))
            throw Exception(Format(SDocumentBadValue, "Bookmarks/" + std::to_string(i)));
        bookmark.SetViewCenter(center);
        bookmark.SetViewScale(scale);
        bookmark.SetScaleXY(scaleXY);
        bookmark.SetDescription(stream.ReadString("Description", ""));
        // Taken as stored, without a check for duplicates; GoById settles those by taking the
        // first.
        bookmark.SetId(stream.ReadInteger("Id", 0));
        stream.Close();
    }
    stream.Close();
}

} // namespace ovl
