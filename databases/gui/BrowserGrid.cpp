/*
 * Passes a change of column widths on to the browser, unless the browser is rebuilding, and keeps
 * its adjusting flag raised meanwhile.
 */
#include "databases/gui/BrowserGrid.h"

#include "databases/gui/Browser.h"

namespace ovl {

TBrowserGrid::TBrowserGrid(QWidget* parent) : TDBXGrid(parent) {}

void TBrowserGrid::ColWidthsChanged()
{
    TBrowser* browser = FBrowser && !FBrowser->Rebuilding() ? FBrowser : nullptr;
    if (browser)
        browser->SetColWidthsAdjust(true);
    try {
        TDBXGrid::ColWidthsChanged();
    } catch (...) {
        // The widths are stored and the flag lowered here too, or it would stay raised after a
        // throw.
        if (browser) {
            browser->StoreColumnWidths(*this);
            browser->SetColWidthsAdjust(false);
        }
        throw;
    }
    if (browser) {
        browser->StoreColumnWidths(*this);
        if (browser->GetDBGrid() == this)
            browser->DoAfterGridResize(this);
        browser->SetColWidthsAdjust(false);
    }
}

} // namespace ovl
