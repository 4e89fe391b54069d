/*
 * Stacks three selectors with their labels at the top of a page and links them, so that a choice
 * in one fills the next: interface, database, dataset. The page owns the widgets; the returned
 * struct only passes on pointers to them.
 */
#include "databases/gui/items/pages/ItemSourceSelectors.h"

#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/selectors/DataSetSelector.h"
#include "databases/gui/selectors/DatabaseSelector.h"
#include "databases/gui/selectors/InterfaceSelector.h"

namespace ovl {

TItemSourceSelectors AddItemSourceSelectors(QWidget* Page, const char* DatasetLabel,
                                            int DatasetWidth)
{
    TItemSourceSelectors Chain{};
    Chain.Interface = ItemPlaced(new TInterfaceSelector(Page), ItemLeft, 24, ItemWidth);
    // Made after its selector, which it needs as its buddy, and placed 16 pixels above it.
    ItemLabel(Page, SLabelInterface, ItemLeft, 8, Chain.Interface);
    Chain.Database = ItemPlaced(new TDatabaseSelector(Page), ItemLeft, 66, ItemWidth);
    ItemLabel(Page, SLabelItemDatabase, ItemLeft, 50, Chain.Database);
    Chain.Dataset = ItemPlaced(new TDataSetSelector(Page), ItemLeft, 108, DatasetWidth);
    ItemLabel(Page, DatasetLabel, ItemLeft, 92, Chain.Dataset);
    Chain.Interface->SetDatabaseSelector(Chain.Database);
    Chain.Database->SetDatasetSelector(Chain.Dataset);
    Chain.Interface->SetAutoSelect(false);
    Chain.Database->SetAutoSelect(false);
    Chain.Dataset->SetAutoSelect(false);
    return Chain;
}

} // namespace ovl
