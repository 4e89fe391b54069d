/*
 * Edits the caption and visibility of a separator item in a small modal dialog.
 * ShowSeparatorDialog copies the item into the controls, runs the form through the dialog service
 * and writes the values back only after OK, so cancelling leaves the item as it was.
 */
#include "databases/gui/items/BrowserSeparatorForm.h"

#include "controls/HelpLink.h"
#include "controls/edits/TextEdit.h"
#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace ovl {

namespace {

constexpr const char* SSeparatorHelpTopic = "Chapter18-9.htm#pic-18-58";

} // namespace

TBrowserSeparatorForm::TBrowserSeparatorForm(QWidget* parent)
    : QDialog(parent), FHelpLink(std::make_unique<THelpLink>())
{
    FHelpLink->SetLink(SSeparatorHelpTopic);
    setWindowTitle(QString::fromUtf8(SSeparatorCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    // setPixelSize needs a positive number, hence the sign change on the font height. The font is
    // set before the label is created, so adjustSize measures the text in it.
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    // Children sit at absolute positions without a layout, so the size is fixed; Cancel ends at
    // 246 + 75 = 321, 8 pixels from the right edge.
    setFixedSize(329, 118);

    FEditCaption = new TTextEdit(this);
    FEditCaption->setGeometry(8, 24, 313, 21);
    auto* Label = new QLabel(QString::fromUtf8(SSeparatorText), this);
    Label->move(8, 8);
    Label->adjustSize();
    Label->setBuddy(FEditCaption);

    FCheckVisible = new QCheckBox(QString::fromUtf8(SSeparatorVisible), this);
    FCheckVisible->setGeometry(8, 54, 313, 19);

    FButtonOK = new QPushButton(QString::fromUtf8(SSeparatorOK), this);
    FButtonOK->setGeometry(166, 85, 75, 25);
    FButtonOK->setDefault(true);
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    FButtonCancel = new QPushButton(QString::fromUtf8(SSeparatorCancel), this);
    FButtonCancel->setGeometry(246, 85, 75, 25);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(FEditCaption, FCheckVisible);
    setTabOrder(FCheckVisible, FButtonOK);
    setTabOrder(FButtonOK, FButtonCancel);
    FEditCaption->setFocus();
}

// Defined where THelpLink is a complete type, which deleting FHelpLink requires.
TBrowserSeparatorForm::~TBrowserSeparatorForm() = default;

void TBrowserSeparatorForm::ShowItem(const TBrowserItem& Item)
{
    FEditCaption->SetText(Item.DisplayName());
    FCheckVisible->setChecked(Item.Visible());
}

// Sets the view as well as the edited values, so whatever item is passed in becomes a separator.
void TBrowserSeparatorForm::StoreItem(TBrowserItem& Item) const
{
    Item.SetFieldView(fvSeparator);
    Item.SetDisplayName(FEditCaption->Text());
    Item.SetVisible(FCheckVisible->isChecked());
}

bool ShowSeparatorDialog(TBrowserItem& Item)
{
    // activeWindow may return null, in which case the dialog simply has no parent.
    TBrowserSeparatorForm Form(QApplication::activeWindow());
    Form.ShowItem(Item);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    Form.StoreItem(Item);
    return true;
}

} // namespace ovl
