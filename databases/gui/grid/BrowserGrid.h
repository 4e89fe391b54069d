#pragma once
// The grid view of a browser: reports the widths the user gives its columns
// to the browser, which keeps them in its items.

#include "databases/gui/grid/DBXGrid.h"

namespace ovl {

class TBrowser;

/// The browser's grid.
class TBrowserGrid : public TDBXGrid {
public:
    /// A grid, child of parent, serving no browser yet.
    explicit TBrowserGrid(QWidget* parent = nullptr);

    /// The browser served (not owned; nullptr: none).
    TBrowser* Browser() const { return FBrowser; }
    void SetBrowser(TBrowser* Value) { FBrowser = Value; }

protected:
    /// The inherited report, then the widths go into the browser's items
    /// (not while it rebuilds), also when the report fails.
    void ColWidthsChanged() override;

private:
    TBrowser* FBrowser = nullptr;
};

} // namespace ovl
