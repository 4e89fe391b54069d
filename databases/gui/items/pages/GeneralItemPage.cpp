/*
 * Edits the settings common to browser items: field, captions, alignment, flags and sizes. Plain
 * properties go through bindings to the item, while the field name has its own handler and the
 * visibility is kept in the shared settings. LoadPage fills what the bindings don't cover, and
 * ShowSharedSettings fits the size edits to the item's size mode.
 */
#include "databases/gui/items/pages/GeneralItemPage.h"

#include "controls/edits/NumericEdit.h"
#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/qt/QtString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <string>
#include <vector>

namespace ovl {

TGeneralItemPage::TGeneralItemPage(TItemSettings& settings, QWidget* parent)
    : TItemPage(settings, parent)
{
    FComboBoxFieldName = ItemPlaced(new QComboBox(this), ItemLeft, 24, ItemWidth);
    // Editable so that a field the dataset doesn't list can still be typed; NoInsert keeps Enter
    // from adding the typed text to the list.
    FComboBoxFieldName->setEditable(true);
    FComboBoxFieldName->setInsertPolicy(QComboBox::NoInsert);
    ItemLabel(this, SLabelDatasetField, ItemLeft, 8, FComboBoxFieldName);
    FEditDescription = ItemEdit(this, ItemLeft, 68, ItemWidth);
    ItemLabel(this, SLabelDescription, ItemLeft, 52, FEditDescription);
    FEditColumnName = ItemEdit(this, ItemLeft, 112, ItemHalfWidth);
    ItemLabel(this, SLabelColumnName, ItemLeft, 96, FEditColumnName);
    FEditDefaultText = ItemEdit(this, ItemRightHalf, 112, ItemHalfWidth);
    ItemLabel(this, SLabelDefaultText, ItemRightHalf, 96, FEditDefaultText);
    FComboAlignment = ItemList(this, ItemLeft, 156, ItemHalfWidth, SAlignmentCaptions, 3);
    ItemLabel(this, SLabelAlignment, ItemLeft, 140, FComboAlignment);
    FCheckVisible = ItemCheck(this, SCheckVisible, 188);
    FCheckReadOnly = ItemCheck(this, SCheckReadOnly, 210);
    FCheckRequired = ItemCheck(this, SCheckRequired, 232);
    FEditWidth = ItemInteger(this, ItemLeft, 278, 90, 0);
    FEditHeight = ItemInteger(this, ItemLeft + 98, 278, 90, 0);
    // Kept in a field, unlike the other captions, because ShowSharedSettings changes its text and
    // visibility.
    FLabelSize = ItemLabel(this, SSizeAll, ItemLeft, 262, FEditWidth);
    FEditColWidth = ItemInteger(this, ItemLeft, 322, 90, 0);
    ItemLabel(this, SLabelColWidth, ItemLeft, 306, FEditColWidth);

    using I = TBrowserItem;
    Bind({
        BindText(*FEditDescription, &I::DisplayName, &I::SetDisplayName),
        BindText(*FEditColumnName, &I::ColumnName, &I::SetColumnName),
        BindText(*FEditDefaultText, &I::DefaultValue, &I::SetDefaultValue),
        BindChoice<TAlignment>(*FComboAlignment, &I::Alignment, &I::SetAlignment),
        BindCheck(*FCheckReadOnly, &I::ReadOnly, &I::SetReadOnly),
        BindCheck(*FCheckRequired, &I::Required, &I::SetRequired),
        BindInteger(*FEditWidth, &I::ControlWidth, &I::SetControlWidth),
        BindInteger(*FEditHeight, &I::ControlHeight, &I::SetControlHeight),
        BindInteger(*FEditColWidth, &I::ColumnWidth, &I::SetColumnWidth),
    });
    // The text is watched rather than the index, so a typed name reaches the item as well as one
    // picked from the list.
    connect(FComboBoxFieldName, &QComboBox::currentTextChanged, this, Editing([this] {
                Item().SetFieldName(FromQString(FComboBoxFieldName->currentText()));
            }));
    // The example shows the copy whatever its visibility: nothing to redraw.
    connect(FCheckVisible, &QCheckBox::toggled, this,
            Guarded([this] { Settings().SetVisible(FCheckVisible->isChecked()); }));
}

void TGeneralItemPage::LoadPage()
{
    std::vector<std::string> Names;
    TDataSource* Source = Settings().Sources().DataSource;
    TDataSet* Dataset = Source == nullptr ? nullptr : Source->DataSet();
    // Without a source or dataset the list stays empty, and the item's field name is still shown
    // below.
    if (Dataset != nullptr)
        for (int I = 0; I < Dataset->FieldCount(); ++I)
            Names.push_back(Dataset->Fields(I).FieldName());
    // Plain string comparison is case-sensitive: "ID" and "Name" come before "age".
    std::sort(Names.begin(), Names.end());
    for (const std::string& Name : Names)
        FComboBoxFieldName->addItem(ToQString(Name));
    const QString FieldName = ToQString(Item().FieldName());
    // Qt makes the first item added to an empty combo current, so the item's own field is selected
    // afterwards. If the dataset lacks the field, findText gives -1, which clears the edit, and
    // setEditText then puts the name back.
    FComboBoxFieldName->setCurrentIndex(FComboBoxFieldName->findText(FieldName));
    FComboBoxFieldName->setEditText(FieldName);
    FCheckVisible->setChecked(Settings().Visible());
}

void TGeneralItemPage::ShowSharedSettings()
{
    // With smNone the caption and both edits are hidden, with smAll both edits show, and any other
    // mode leaves the width alone under the width caption.
    const TSizeMode Mode = Item().GetSizeMode();
    FLabelSize->setVisible(Mode != TSizeMode::smNone);
    FEditWidth->setVisible(Mode != TSizeMode::smNone);
    FEditHeight->setVisible(Mode == TSizeMode::smAll);
    FLabelSize->setText(QString::fromUtf8(Mode == TSizeMode::smAll ? SSizeAll : SSizeWidth));
    // A label outside a layout doesn't resize with its text, so a longer caption would be cut off.
    FLabelSize->adjustSize();
}

} // namespace ovl
