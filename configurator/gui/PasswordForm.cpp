/*
 * Asks for the password of a database user in a small modal dialog. AskPassword builds the form,
 * runs it through the dialog service and copies the typed text out when it ends with OK; the form
 * lives no longer than that call.
 */
#include "configurator/gui/PasswordForm.h"

#include "configurator/gui/FormFont.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/DialogService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ovl {

namespace {

const char* const SPrompt = "Сервер требует пароль пользователя «%1».\nВведите пароль:";
const char* const SPasswordOk = "OK";
const char* const SPasswordCancel = "Отмена";

} // namespace

TPasswordForm::TPasswordForm(const std::string& userName, QWidget* parent) : QDialog(parent)
{
    SetConfiguratorFont(*this);
    setWindowTitle(ToQString(SPasswordCaption));
    auto* prompt = new QLabel(ToQString(SPrompt).arg(ToQString(userName)), this);
    FPassword = new QLineEdit(this);
    FPassword->setEchoMode(QLineEdit::Password);
    SetUsableWidth(*FPassword);
    prompt->setBuddy(FPassword);
    FOK = new QPushButton(ToQString(SPasswordOk), this);
    // Enter in the password field then acts as a click on OK.
    FOK->setDefault(true);
    FCancel = new QPushButton(ToQString(SPasswordCancel), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(FPassword);
    layout->addStretch();
    layout->addLayout(buttons);
    // At least 320 px wide, more when a long user name widens the prompt: a hint of 400 px gives
    // 400, one of 250 gives 320.
    resize(std::max(320, sizeHint().width()), sizeHint().height());

    connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TPasswordForm::~TPasswordForm() = default;

std::string TPasswordForm::Password() const
{
    // Gives the typed characters; the echo mode changes what is drawn, not the text.
    return FromQString(FPassword->text());
}

bool AskPassword(const std::string& userName, std::string& password, QWidget* parent)
{
    TPasswordForm form(userName, parent);
    // On any other result `password` is left untouched, so the caller must go by the answer and
    // not by whether the string is empty.
    if (DialogService().ExecDialog(form) != mrOk)
        return false;
    password = form.Password();
    return true;
}

} // namespace ovl
