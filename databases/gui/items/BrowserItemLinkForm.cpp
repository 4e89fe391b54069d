/*
 * Shows a fixed-size modal dialog that holds one link frame with OK and Cancel.
 * ShowDefaultLinkDialog loads the frame from the caller's link, narrows it to the sub mode and
 * runs the form; the frame keeps the edits until OK, when Apply copies them back.
 */
#include "databases/gui/items/BrowserItemLinkForm.h"

#include "controls/HelpLink.h"
#include "databases/browser/DatasetLinkVariant.h"
#include "databases/gui/items/BrowserLinkFrame.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QPushButton>

namespace ovl {

namespace {

constexpr const char* SDefaultLinkHelpTopic = "Chapter18-9.htm#pic-18-82";

} // namespace

TBrowserItemLinkForm::TBrowserItemLinkForm(QWidget* parent)
    : QDialog(parent), FHelpLink(std::make_unique<THelpLink>())
{
    FHelpLink->SetLink(SDefaultLinkHelpTopic);
    setWindowTitle(QString::fromUtf8(SDefaultLinkCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    setFixedSize(396, 301);

    // The frame and the buttons are children of the form, so Qt deletes them with it.
    FLinkFrame = new TBrowserLinkFrame(this);
    FLinkFrame->move(8, 8);

    FButtonOK = new QPushButton(QString::fromUtf8(SDefaultLinkOK), this);
    // OK ends at 308 and Cancel spans 313 to 388, leaving 8 pixels to the right edge of 396.
    FButtonOK->setGeometry(233, 268, 75, 25);
    FButtonOK->setDefault(true);
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    FButtonCancel = new QPushButton(QString::fromUtf8(SDefaultLinkCancel), this);
    FButtonCancel->setGeometry(313, 268, 75, 25);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward-declares THelpLink, which unique_ptr needs complete
// to delete.
TBrowserItemLinkForm::~TBrowserItemLinkForm() = default;

bool ShowDefaultLinkDialog(TDatasetLinkVariant& Link, TBrowserSubMode SubMode,
                           TDatabaseInterface* CurrentInterface, TDatabaseInterfaces* Interfaces,
                           TLinkedDatabase* CurrentDatabase)
{
    TBrowserItemLinkForm Form(QApplication::activeWindow());
    TBrowserLinkFrame& Frame = Form.LinkFrame();
    Frame.Setup(Link, CurrentInterface, CurrentDatabase, Interfaces);
    Frame.CheckSubMode(SubMode);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    Frame.Apply(Link);
    return true;
}

} // namespace ovl
