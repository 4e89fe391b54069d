/*
 * Passes each dataset notification to the browser, activation through its own call and the rest as
 * event codes that carry no field or scroll distance.
 */
#include "databases/gui/browser/BrowserLink.h"

#include "databases/gui/browser/Browser.h"

namespace ovl {

void TBrowserLink::ActiveChanged()
{
    FBrowser.LinkActiveChanged();
}

void TBrowserLink::EditingChanged()
{
    FBrowser.LinkDataEvent(deUpdateState);
}

void TBrowserLink::RecordChanged(TField* Field)
{
    // A null field raises no event here, so deFieldChange always stands for one particular field.
    if (Field)
        FBrowser.LinkDataEvent(deFieldChange);
}

void TBrowserLink::DataSetChanged()
{
    FBrowser.LinkDataEvent(deDataSetChange);
}

void TBrowserLink::DataSetScrolled(int)
{
    FBrowser.LinkDataEvent(deDataSetScroll);
}

void TBrowserLink::LayoutChanged()
{
    FBrowser.LinkDataEvent(deLayoutChange);
}

void TBrowserLink::CheckBrowseMode()
{
    FBrowser.LinkDataEvent(deCheckBrowseMode);
}

} // namespace ovl
