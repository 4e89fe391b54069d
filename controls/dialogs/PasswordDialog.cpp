/*
 * Builds a password form with one, two or three masked fields and judges what is typed by its
 * access code. The mode settles the rest: which fields exist, which pair must agree and which
 * field counts as the password. OK closes the form only once that pair agrees, so callers read the
 * codes after an accepted run. AskPassword keeps one single-field form alive over all its tries
 * and compares codes after each, with a pause that grows from one wrong answer to the next.
 */
#include "controls/dialogs/PasswordDialog.h"

#include "base/packs/DataHash.h"
#include "controls/edits/TextEdit.h"
#include "platform/ui/DialogService.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <random>

namespace ovl {

namespace {

// Design rows: the tops of the three prompts; an edit sits 16 px below its prompt.
constexpr int CPromptTop[3] = {8, 48, 88};
constexpr int CClientWidth = 252;
constexpr int CClientHeight = 150;
constexpr int CMaxTries = 10;
constexpr int CWaitStepMs = 333;

int DefaultRandom(int below)
{
    // One generator per thread, seeded on its first use. The distribution includes both ends,
    // hence below - 1; below must be at least 1.
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, below - 1)(generator);
}

void SleepInSteps(int ms)
{
    // 333 ms becomes 33 sleeps of 10 ms and one of 3 ms; 0 ms does not sleep at all. The calling
    // thread is blocked meanwhile.
    for (int left = ms; left > 0; left -= 10)
        QThread::msleep(static_cast<unsigned long>(std::min(left, 10)));
}

void FocusAll(TTextEdit* edit)
{
    if (edit == nullptr)
        return;
    edit->setFocus();
    edit->selectAll();
}

} // namespace

TInputPassword::TInputPassword(const std::string& caption, TInputPasswordMode mode, bool randomFill,
                               TRandomSource random)
    : QDialog(nullptr), FMode(mode)
{
    setWindowTitle(QString::fromStdString(caption));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    QLabel** labels[3] = {&LabelPrompt1, &LabelPrompt2, &LabelPrompt3};
    TTextEdit** edits[3] = {&EditPassword1, &EditPassword2, &EditPassword3};
    const char* captions[3] = {SPasswordOld, SPasswordNew, SPasswordConfirm};
    const int fields = mode == ipmSingle ? 1 : mode == ipmTwice ? 2 : 3;
    // Without an old password the first row needs another prompt, and in ipmTwice the second row
    // is already the confirmation.
    if (mode != ipmReplace)
        captions[0] = SPasswordSingle;
    if (mode == ipmTwice)
        captions[1] = SPasswordConfirm;
    for (int i = 0; i < fields; ++i) {
        auto* label = new QLabel(QString::fromUtf8(captions[i]), this);
        label->setGeometry(8, CPromptTop[i], CClientWidth - 16, 14);
        auto* edit = new TTextEdit(this);
        edit->setEchoMode(QLineEdit::Password);
        edit->setGeometry(8, CPromptTop[i] + 16, CClientWidth - 16, 21);
        *labels[i] = label;
        *edits[i] = edit;
    }
    // The form loses the rows it does not show.
    const int height = CClientHeight - (CPromptTop[2] - CPromptTop[fields - 1]);
    // One field gives a height of 70, two give 110 and three give 150. The buttons are placed from
    // the bottom edge, so they follow.
    setFixedSize(CClientWidth, height);

    ButtonOK = new QPushButton(QString::fromUtf8(SPasswordOK), this);
    ButtonCancel = new QPushButton(QString::fromUtf8(SPasswordCancel), this);
    ButtonOK->setGeometry(CClientWidth - 168, height - 33, 75, 25);
    ButtonCancel->setGeometry(CClientWidth - 83, height - 33, 75, 25);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (randomFill) {
        // Calling an empty std::function throws, so it is replaced before the first draw.
        if (!random)
            random = DefaultRandom;
        std::string placeholder(static_cast<std::size_t>(random(10) + 6), ' ');
        for (char& c : placeholder)
            c = static_cast<char>(33 + random(64));
        EditPassword1->SetText(placeholder);
    }
}

TInputPassword::~TInputPassword() = default;

// Runs on each showing, so on a repeated try the earlier text is selected and typing replaces it.
void TInputPassword::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FocusAll(EditPassword1);
}

// Compares fields 1 and 2 in ipmTwice, 2 and 3 in ipmReplace. The old password takes no part, and
// a single field has nothing to disagree with.
bool TInputPassword::PasswordsMatch() const
{
    switch (FMode) {
    case ipmTwice:
        return EditPassword1->Text() == EditPassword2->Text();
    case ipmReplace:
        return EditPassword2->Text() == EditPassword3->Text();
    case ipmSingle:
        break;
    }
    return true;
}

void TInputPassword::ButtonOKClick()
{
    if (PasswordsMatch()) {
        done(QDialog::Accepted);
        return;
    }
    MessageDlg(SPasswordsDiffer, mtError, mbOK);
    // ipmSingle does not get here, as it always matches. The first field of the pair is selected
    // for retyping; the confirmation keeps its text.
    FocusAll(FMode == ipmTwice ? EditPassword1 : EditPassword2);
}

std::string TInputPassword::GetPassword() const
{
    return (FMode == ipmReplace ? EditPassword3 : EditPassword1)->Text();
}

TGUID TInputPassword::GetAccessCode() const
{
    const std::string password = GetPassword();
    // The mode is tested first because EditPassword2 is null in ipmSingle. In ipmReplace the
    // password is field 3, so this compares 3 with 2.
    if (FMode != ipmSingle && password != EditPassword2->Text())
        throw EInputPasswordError(SPasswordsDiffer);
    return GetStringMD5GUID(password, true);
}

TGUID TInputPassword::GetOldAccessCode() const
{
    // In the other modes the first field holds the password itself, not an old one.
    if (FMode != ipmReplace)
        return GUID_NULL;
    return GetStringMD5GUID(EditPassword1->Text(), true);
}

bool AskPassword(const std::string& caption, const TGUID& expectedCode, int tries, bool randomFill,
                 TPasswordWait wait, TRandomSource random)
{
    // A count of 0 or less still asks once; 50 asks at most 10 times.
    tries = std::clamp(tries, 1, CMaxTries);
    if (!wait)
        wait = SleepInSteps;
    TInputPassword dialog(caption, ipmSingle, randomFill, std::move(random));
    for (int k = 0; k < tries; ++k) {
        // Cancel means the user gives up: asking again would only make them wait.
        if (DialogService().ExecDialog(dialog) != mrOk)
            return false;
        // With a single field there is no pair to differ, so the mismatch error cannot be raised
        // here.
        if (dialog.GetAccessCode() == expectedCode)
            return true;
        // Three wrong passwords in a row wait 0, 333 and 666 ms.
        wait(k * CWaitStepMs);
    }
    return false;
}

bool AskPasswordText(const std::string& caption, const std::string& passwordText, int tries,
                     bool randomFill, TPasswordWait wait, TRandomSource random)
{
    return AskPassword(caption, GetStringMD5GUID(passwordText, true), tries, randomFill,
                       std::move(wait), std::move(random));
}

} // namespace ovl
