/*
 * Builds the range check and the display format two pages share. Their handlers write to the
 * item's settings, and ShowSharedSettings reads the values back. A derived page must call
 * AddDisplayFormat before ShowSharedSettings first runs, since FEditDisplayFormat is null until
 * then.
 */
#include "databases/gui/items/pages/NumberItemPage.h"

#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemSettings.h"
#include "platform/qt/QtString.h"

#include <QCheckBox>
#include <QLineEdit>

namespace ovl {

TNumberItemPage::TNumberItemPage(TItemSettings& settings, QWidget* parent)
    : TItemPage(settings, parent)
{
    FCheckRange = ItemCheck(this, SCheckRange, 8);
    connect(FCheckRange, &QCheckBox::toggled, this,
            Guarded([this] { Settings().SetRangeCheck(FCheckRange->isChecked()); }));
}

void TNumberItemPage::AddDisplayFormat()
{
    FEditDisplayFormat = ItemEdit(this, ItemLeft, 100, 252);
    ItemLabel(this, SLabelDisplayFormat, ItemLeft, 84, FEditDisplayFormat);
    connect(FEditDisplayFormat, &QLineEdit::textChanged, this, Guarded([this] {
                Settings().SetDisplayFormat(FromQString(FEditDisplayFormat->text()));
            }));
}

void TNumberItemPage::ShowSharedSettings()
{
    // QCheckBox emits toggled only when its state changes, so showing an equal value here does not
    // start another write to the settings.
    FCheckRange->setChecked(Settings().RangeCheck());
    // Setting the same text again would move the cursor of the edit typed in.
    const QString Format = ToQString(Settings().DisplayFormat());
    if (FEditDisplayFormat->text() != Format)
        FEditDisplayFormat->setText(Format);
}

} // namespace ovl
