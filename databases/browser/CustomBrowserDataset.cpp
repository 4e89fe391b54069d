/*
 * Gives each dataset an item list from construction on; ResetBrowserItems replaces the list
 * object, which ends references taken from BrowserItems.
 */
#include "databases/browser/CustomBrowserDataset.h"

namespace ovl {

TCustomBrowserDataset::TCustomBrowserDataset(TComponent* AOwner)
    : TCustomLayerDataset(AOwner), FBrowserItems(std::make_unique<TBrowserItems>())
{
}

TCustomBrowserDataset::~TCustomBrowserDataset() = default;

void TCustomBrowserDataset::ResetBrowserItems()
{
    FBrowserItems = std::make_unique<TBrowserItems>();
}

} // namespace ovl
