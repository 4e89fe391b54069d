/*
 * Asks how to break a link and reports the answer as a modal result. ShowLinkUnbindDialog() builds
 * the form, puts the link's caption in the title and runs it through the dialog service; each
 * button ends the form with its own result, which goes back to the caller.
 */
#include "databases/gui/browser/LinkUnbindForm.h"

#include "controls/HelpLink.h"
#include "databases/gui/browser/BrowserTexts.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"

#include <QLabel>
#include <QPushButton>

namespace ovl {

namespace {

constexpr const char* SUnbindHelpTopic = "Chapter18-1.htm";

} // namespace

TLinkUnbindForm::TLinkUnbindForm(QWidget* parent)
    : QDialog(parent), FHelpLink(std::make_unique<THelpLink>())
{
    FHelpLink->SetLink(SUnbindHelpTopic);
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    // The font helper's height is negated because setPixelSize() needs a positive number of
    // pixels.
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    setFixedSize(330, 118);

    FLabel1 = new QLabel(QString::fromUtf8(SUnbindText1), this);
    FLabel1->setWordWrap(true);
    FLabel1->setGeometry(10, 8, 310, 32);
    FLabel2 = new QLabel(QString::fromUtf8(SUnbindText2), this);
    FLabel2->setGeometry(10, 48, 310, 16);

    FButtonUnbind = new QPushButton(QString::fromUtf8(SUnbindButton), this);
    FButtonUnbind->setGeometry(85, 84, 75, 25);
    FButtonUnbind->setDefault(true);
    connect(FButtonUnbind, &QPushButton::clicked, this, [this] { done(mrYes); });
    FButtonDelete = new QPushButton(QString::fromUtf8(SUnbindDeleteButton), this);
    FButtonDelete->setGeometry(165, 84, 75, 25);
    connect(FButtonDelete, &QPushButton::clicked, this, [this] { done(mrNo); });
    FButtonCancel = new QPushButton(QString::fromUtf8(SUnbindCancelButton), this);
    FButtonCancel->setGeometry(245, 84, 75, 25);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    FButtonUnbind->setFocus();
}

TLinkUnbindForm::~TLinkUnbindForm() = default;

// Escape and the title bar's close box come here too; the base method would end with
// QDialog::Rejected, which is not one of the results the callers compare with.
void TLinkUnbindForm::reject()
{
    done(mrCancel);
}

int ShowLinkUnbindDialog(const std::string& LinkCaption)
{
    TLinkUnbindForm Form;
    Form.setWindowTitle(ToQString(Format(SUnbindCaption, LinkCaption)));
    // The form is a local without a parent, so the answer must be taken before it goes.
    const int Result = DialogService().ExecDialog(Form);
    // A window closed without a button is a cancel.
    return Result == mrYes || Result == mrNo ? Result : mrCancel;
}

} // namespace ovl
