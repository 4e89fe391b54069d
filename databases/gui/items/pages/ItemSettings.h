#pragma once
// The item the dialog edits, as its pages see it. Most settings belong to
// one page, which writes them into the item straight away; a few show on
// two pages at once (word wrap and scroll bars on the memo and rich-text
// pages, the range check and display format on the integer and float pages,
// automatic drawing on the rich-text and image pages, the view that decides
// the pages shown and the general page's size edits). Those are written
// here, with the rules that tie them, and every page is told to show them
// again: no page reaches into another.

#include "databases/browser/BrowserItemTypes.h"
#include "databases/gui/items/pages/ItemSources.h"

#include <functional>
#include <string>

namespace ovl {

class TBrowserItem;

/// The working copy of an item with its shared settings.
class TItemSettings {
public:
    /// Called after a change.
    using TNotify = std::function<void()>;

    /// Starts editing Copy (not owned; it outlives the editing) in Sources:
    /// the copy's visibility becomes the one the item gets on OK, and the
    /// copy itself is made visible, so that the example always shows it.
    void Start(TBrowserItem& Copy, const TItemSources& Sources);
    /// The working copy; only after Start.
    TBrowserItem& Item() const { return *FItem; }
    /// Where sources are chosen from.
    const TItemSources& Sources() const { return FSources; }

    /// The visibility the item gets on OK.
    bool Visible() const { return FVisible; }
    /// Sets the visibility the item gets on OK (the example is not touched).
    void SetVisible(bool Value) { FVisible = Value; }

    /// The view of the item's field.
    TFieldView View() const;
    /// Sets the view: the pages shown and the size edits follow.
    void SetView(TFieldView Value);
    /// Whether memo and rich text wrap their lines.
    bool WordWrap() const;
    /// Sets the word wrap of memo and rich text.
    void SetWordWrap(bool Value);
    /// Whether memo and rich text show a horizontal scroll bar.
    bool HorizontalScroller() const;
    /// Sets the horizontal scroll bar; showing it turns word wrap off, as a
    /// wrapped line never needs it.
    void SetHorizontalScroller(bool Value);
    /// Whether memo and rich text show a vertical scroll bar.
    bool VerticalScroller() const;
    /// Sets the vertical scroll bar.
    void SetVerticalScroller(bool Value);
    /// Whether integers and floats are checked against their range.
    bool RangeCheck() const;
    /// Sets the range check of integers and floats.
    void SetRangeCheck(bool Value);
    /// The display format of integers and floats.
    const std::string& DisplayFormat() const;
    /// Sets the display format of integers and floats.
    void SetDisplayFormat(const std::string& Value);
    /// Whether rich text and images are drawn as the record changes.
    bool AutoDisplay() const;
    /// Sets the automatic drawing of rich text and images.
    void SetAutoDisplay(bool Value);

    /// Shared is called after a shared setting changed (pages show it
    /// again), Edited after any change of the copy (the example is rebuilt).
    void SetNotify(TNotify Shared, TNotify Edited);
    /// Tells that a page changed the copy (calls Edited).
    void Edited() const;

private:
    void SetScrollBars(bool Horizontal, bool Vertical);
    void SharedChanged() const;

    TBrowserItem* FItem = nullptr;
    TItemSources FSources;
    bool FVisible = true;
    TNotify FShared;
    TNotify FEdited;
};

} // namespace ovl
