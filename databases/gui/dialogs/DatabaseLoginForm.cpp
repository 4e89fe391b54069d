/*
 * Asks for a user name and password for a named database. ShowDatabaseLoginDialog fills the form,
 * runs it through the dialog service and copies the two edits back after OK. The form has a fixed
 * size, so its controls are placed once, at fixed coordinates, and are owned by it as child
 * widgets.
 */
#include "databases/gui/dialogs/DatabaseLoginForm.h"

#include "databases/gui/dialogs/DatabaseDialogTexts.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace ovl {

namespace {

// The label is sized to its text after the font has been set on the form, so setFont has to come
// before the first call.
QLabel* AddLabel(QWidget* Form, const char* Text, int X, int Y)
{
    auto* Label = new QLabel(QString::fromUtf8(Text), Form);
    Label->move(X, Y);
    Label->adjustSize();
    return Label;
}

QLineEdit* AddEdit(QWidget* Form, int Y)
{
    auto* Edit = new QLineEdit(Form);
    Edit->setGeometry(4, Y, 305, 21);
    return Edit;
}

} // namespace

TDatabaseLoginForm::TDatabaseLoginForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(SLoginCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    setFixedSize(316, 159);

    FButtonOK = new QPushButton(QString::fromUtf8(SLoginOK), this);
    FButtonOK->setGeometry(155, 129, 75, 25);
    FButtonOK->setDefault(true);
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    FButtonCancel = new QPushButton(QString::fromUtf8(SLoginCancel), this);
    FButtonCancel->setGeometry(235, 129, 75, 25);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    FLabel1 = AddLabel(this, SLoginDatabaseLabel, 4, 5);
    FEditDatabase = AddEdit(this, 21);
    FEditDatabase->setEnabled(false);
    // setColor without a colour group changes the disabled colours too, which is what this
    // disabled edit is drawn with. Its background becomes that of a button.
    QPalette Face = FEditDatabase->palette();
    Face.setColor(QPalette::Base, Face.color(QPalette::Button));
    FEditDatabase->setPalette(Face);
    FLabel2 = AddLabel(this, SLoginUserLabel, 4, 45);
    FEditUserName = AddEdit(this, 61);
    FLabel3 = AddLabel(this, SLoginPasswordLabel, 4, 85);
    FEditPassword = AddEdit(this, 101);
    // The "*" mask is shown as the style's bullet: the platform's edits show
    // an asterisk mask so, and the framework's own edits draw it alike.
    FEditPassword->setEchoMode(QLineEdit::Password);
    // Tab order follows creation by default, and the buttons were created before the edits, so it
    // is set explicitly.
    setTabOrder(FEditUserName, FEditPassword);
    setTabOrder(FEditPassword, FButtonOK);
    setTabOrder(FButtonOK, FButtonCancel);
    FEditUserName->setFocus();
}

bool ShowDatabaseLoginDialog(const std::string& DatabaseName, std::string& UserName,
                             std::string& Password)
{
    TDatabaseLoginForm Form;
    Form.EditDatabase().setText(ToQString(DatabaseName));
    Form.EditUserName().setText(ToQString(UserName));
    // The caller's strings are written after this test, which keeps them unchanged on cancel. A
    // password passed in is not shown.
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    UserName = FromQString(Form.EditUserName().text());
    Password = FromQString(Form.EditPassword().text());
    return true;
}

} // namespace ovl
