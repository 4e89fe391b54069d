/*
 * Passes column width changes on to the browser served, with that browser's adjusting flag set
 * while the inherited report runs.
 */
#include "databases/gui/grid/BrowserGrid.h"

#include "databases/gui/browser/Browser.h"

#include <QHeaderView>

namespace ovl {

TBrowserGrid::TBrowserGrid(QWidget* parent) : TDBXGrid(parent)
{
    // Separator columns are narrower than a header lets sections be.
    horizontalHeader()->setMinimumSectionSize(TBrowser::SeparatorColumnWidth);
}

void TBrowserGrid::ColWidthsChanged()
{
    // Chosen once, so the flag is set and cleared on the same browser.
    TBrowser* browser = FBrowser && !FBrowser->Rebuilding() ? FBrowser : nullptr;
    if (browser)
        browser->SetColWidthsAdjust(true);
    try {
        TDBXGrid::ColWidthsChanged();
    } catch (...) {
        if (browser) {
            browser->StoreColumnWidths(*this);
            browser->SetColWidthsAdjust(false);
        }
        throw;
    }
    if (browser) {
        browser->StoreColumnWidths(*this);
        // The follow-up runs just for the browser's current grid, after the widths are stored.
        if (browser->GetDBGrid() == this)
            browser->DoAfterGridResize(this);
        browser->SetColWidthsAdjust(false);
    }
}

} // namespace ovl
