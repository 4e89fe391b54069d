#pragma once
// The bookmarks of a document: added from a map view, gone to, deleted and
// cleared with undo, stored in the directory "Bookmarks".

#include "documents/states/ContainerBookmark.h"

#include <memory>
#include <vector>

namespace ovl {

class TMapView;
class TPropertyStream;

inline constexpr const char* SUndoAddBookmark = "Добавление закладки";
inline constexpr const char* SUndoDeleteBookmark = "Удаление закладки";
inline constexpr const char* SUndoClearBookmarks = "Удаление всех закладок";
/// The description of a new bookmark (its number).
inline constexpr const char* SBookmarkDescription = "Закладка %d";

class TContainerBookmarks : public TOwnedObject {
public:
    /// The change bit reported to the owner on every change.
    static constexpr std::uint32_t ListChanged = 1U << 1;

    /// ownerEvents: the document (not owned).
    explicit TContainerBookmarks(IObjectEvents* ownerEvents);
    ~TContainerBookmarks() override;

    int Count() const { return int(FBookmarks->Items.size()); }
    /// Bookmark index (0 .. Count() - 1); owned by the list.
    TContainerBookmark& Items(int index) const { return *FBookmarks->Items.at(size_t(index)); }
    /// Appends a bookmark; from a map view (container, may be null) it takes the view's
    /// centre and scales, the first free "Закладка n" and the first free id.
    TContainerBookmark& Add(TMapView* container);
    /// Removes bookmark index (kept by the undo step when there is one).
    void Delete(int index);
    /// Removes every bookmark (kept by the undo step when there is one).
    void Clear();
    /// Zooms a map view to bookmark index.
    void Go(TMapView* container, int index) const;
    /// Zooms a map view to the first bookmark with bookmarkId; nothing when
    /// none has it.
    void GoById(TMapView* container, int bookmarkId) const;
    /// The directory "Bookmarks"; nothing when there are none.
    void SaveTo(TPropertyStream& stream) const;
    /// Clear, then the bookmarks of "Bookmarks" (older "FlatCenter" and
    /// "FlatDeviceScale" items read too).
    void LoadFrom(TPropertyStream& stream);
    TContainerBookmarks* it() { return this; }

private:
    // The list as one object, so that an undo step can keep the whole of it.
    struct TList : TObject {
        std::vector<std::unique_ptr<TContainerBookmark>> Items;
    };

    void Insert(int index, std::unique_ptr<TContainerBookmark> bookmark);
    void RestoreList(std::unique_ptr<TList> list);
    int FreeNumber() const;
    int FreeId() const;

    std::unique_ptr<TList> FBookmarks;
};

} // namespace ovl
