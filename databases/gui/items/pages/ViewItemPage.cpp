/*
 * Offers the views of an item as radio buttons, one for each entry of ItemViewChoices. FViewRadios
 * keeps the order of that list, so an index found in one serves for the other.
 */
#include "databases/gui/items/pages/ViewItemPage.h"

#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemSettings.h"
#include "databases/gui/items/pages/ItemViews.h"

#include <QGroupBox>
#include <QRadioButton>

namespace ovl {

TViewItemPage::TViewItemPage(TItemSettings& settings, QWidget* parent) : TItemPage(settings, parent)
{
    auto* Group = new QGroupBox(QString::fromUtf8(SViewGroup), this);
    Group->setGeometry(ItemLeft, 4, ItemWidth, 292);
    const std::vector<TItemViewChoice>& Choices = ItemViewChoices();
    for (std::size_t I = 0; I < Choices.size(); ++I) {
        auto* Radio = new QRadioButton(QString::fromUtf8(Choices[I].Caption), Group);
        // Rows are 22 apart: the first is at 22, the third at 66. The twelfth ends at 283, and a
        // thirteenth would pass the group's height of 292.
        Radio->setGeometry(12, 22 + 22 * int(I), ItemWidth - 24, 19);
        FViewRadios.push_back(Radio);
        const TFieldView View = Choices[I].View;
        connect(Radio, &QRadioButton::toggled, this, Guarded([this, View, Radio] {
                    // Choosing a view toggles two buttons, the old one off and the new one on;
                    // only the latter may set the view.
                    if (Radio->isChecked())
                        Settings().SetView(View);
                }));
    }
}

QRadioButton* TViewItemPage::ViewRadio(TFieldView View) const
{
    const std::vector<TItemViewChoice>& Choices = ItemViewChoices();
    for (std::size_t I = 0; I < Choices.size(); ++I)
        if (Choices[I].View == View)
            return FViewRadios[I];
    return nullptr;
}

void TViewItemPage::LoadPage()
{
    const TFieldView View = RadioViewOf(Item().FieldView());
    if (QRadioButton* Radio = ViewRadio(View)) {
        Radio->setChecked(true);
        // RadioViewOf may return another view than the item held, so the item takes the one shown.
        Item().SetFieldView(View);
    }
}

} // namespace ovl
