/*
 * Edits the two ";"-separated lists of texts that stand for true and false, one memo for each
 * list. Bindings carry the memos' lines to and from the item, and a button puts the default lists
 * in both places.
 */
#include "databases/gui/items/pages/CheckItemPage.h"

#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/SemicolonLines.h"
#include "databases/gui/items/pages/ItemPageLayout.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace ovl {

TCheckItemPage::TCheckItemPage(TItemSettings& settings, QWidget* parent)
    : TItemPage(settings, parent)
{
    FMemoValueChecked = ItemMemo(this, ItemLeft, 24, ItemHalfWidth, 200);
    ItemLabel(this, SLabelValueChecked, ItemLeft, 8, FMemoValueChecked);
    FMemoValueUnchecked = ItemMemo(this, ItemRightHalf, 24, ItemHalfWidth, 200);
    ItemLabel(this, SLabelValueUnchecked, ItemRightHalf, 8, FMemoValueUnchecked);
    FCheckBoxDefaultValuesBtn = ItemButton(this, SButtonDefaultValues, ItemLeft, 232, 180);

    using I = TBrowserItem;
    Bind({
        BindSemicolonList(*FMemoValueChecked, &I::ValueChecked, &I::SetValueChecked),
        BindSemicolonList(*FMemoValueUnchecked, &I::ValueUnchecked, &I::SetValueUnchecked),
    });
    connect(FCheckBoxDefaultValuesBtn, &QPushButton::clicked, this, Editing([this] {
                // The item gets the joined texts first, then the memos show the same values split:
                // "True;T;Yes;Y;Ok" becomes five lines. Joining these lines gives the same text
                // again, so item and memos agree.
                Item().SetValueChecked(DefaultValueChecked);
                Item().SetValueUnchecked(DefaultValueUnchecked);
                SetItemMemoLines(*FMemoValueChecked, SplitSemicolonList(DefaultValueChecked));
                SetItemMemoLines(*FMemoValueUnchecked, SplitSemicolonList(DefaultValueUnchecked));
            }));
}

} // namespace ovl
