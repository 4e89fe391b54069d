/*
 * Maps field views to the dialog's pages and radio buttons through one table. The two obsolete
 * views have no row in it, so the switches below treat them like the views that succeeded them.
 */
#include "databases/gui/items/pages/ItemViews.h"

#include "databases/gui/items/ItemFormTexts.h"

namespace ovl {

const std::vector<TItemViewChoice>& ItemViewChoices()
{
    static const std::vector<TItemViewChoice> Choices = {
        {fvString, SViewString, isString},
        {fvInteger, SViewInteger, isInteger},
        {fvFloat, SViewFloat, isFloat},
        {fvDateTime, SViewDateTime, isDateTime},
        {fvRadioGroup, SViewRadioGroup, isRadio},
        {fvCheck, SViewCheck, isCheck},
        {fvLookupCombo, SViewLookupCombo, isLookup},
        {fvMemo, SViewMemo, isMemo},
        {fvRichEdit, SViewRichEdit, isRichEdit},
        {fvImage, SViewImage, isImage},
        {fvBinary, SViewBinary, isBinary},
        {fvLink, SViewLink, isSubTable},
    };
    return Choices;
}

std::vector<TItemSheet> SheetsOfView(TFieldView View)
{
    switch (View) {
    case fvString:
    case fvComboBox_Obsolete:
        return {isString};
    case fvLookupCombo:
    case fvLookupList_Obsolete:
        // A lookup shows the string page as well. A table row holds a single page, so this case is
        // settled before the table is searched.
        return {isLookup, isString};
    default:
        break;
    }
    for (const TItemViewChoice& Choice : ItemViewChoices())
        if (Choice.View == View)
            return {Choice.Sheet};
    // A view with neither a case above nor a row in the table adds no page.
    return {};
}

TFieldView RadioViewOf(TFieldView View)
{
    switch (View) {
    case fvComboBox_Obsolete:
        return fvString;
    case fvLookupList_Obsolete:
        return fvLookupCombo;
    default:
        return View;
    }
}

} // namespace ovl
