#pragma once
// The dialog that asks for a password once, twice (with a confirmation) or
// three times (old, new, confirmation), and the routine that asks until the
// password's access code matches. Passwords leave the dialog only as their
// access code, the MD5 digest of their UTF-16 text taken as a GUID.

#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace ovl {

class TTextEdit;

inline constexpr const char* SPasswordOld = "Старый пароль:";
inline constexpr const char* SPasswordNew = "Новый пароль:";
inline constexpr const char* SPasswordConfirm = "Подтверждение пароля:";
inline constexpr const char* SPasswordSingle = "Пароль:";
inline constexpr const char* SPasswordOK = "OK";
inline constexpr const char* SPasswordCancel = "Отмена";
inline constexpr const char* SPasswordsDiffer = "Введённые пароли не совпадают";

/// The fields the dialog asks for.
enum TInputPasswordMode { ipmSingle, ipmTwice, ipmReplace };

/// Raised when the typed passwords differ.
class EInputPasswordError : public Exception {
public:
    using Exception::Exception;
};

/// Source of random numbers: answers a number in 0 .. below - 1.
using TRandomSource = std::function<int(int below)>;
/// Waits ms milliseconds between tries.
using TPasswordWait = std::function<void(int ms)>;

/// The password dialog (client area 252 x 150 in ipmReplace, shorter in the
/// other modes). Fields that a mode does not use are null.
class TInputPassword : public QDialog {
public:
    /// A dialog without owner captioned caption. With randomFill the first
    /// field starts with a random placeholder of 6 to 15 characters from
    /// '!' to '`' drawn from random (the process's generator when empty).
    TInputPassword(const std::string& caption, TInputPasswordMode mode, bool randomFill,
                   TRandomSource random = {});
    ~TInputPassword() override;

    TInputPasswordMode Mode() const { return FMode; }
    /// The password: the third field in ipmReplace, else the first.
    std::string GetPassword() const;
    /// Access code of the password (GUID_NULL for an empty one). Raises
    /// EInputPasswordError when the two new fields differ.
    TGUID GetAccessCode() const;
    /// Access code of the old password in ipmReplace; GUID_NULL otherwise
    /// and for an empty old password.
    TGUID GetOldAccessCode() const;
    /// The OK button's action: closes with OK when the fields agree, else
    /// says so and puts the focus back on the field to retype.
    void ButtonOKClick();

    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QLabel* LabelPrompt1 = nullptr;
    TTextEdit* EditPassword1 = nullptr;
    QLabel* LabelPrompt2 = nullptr;
    TTextEdit* EditPassword2 = nullptr;
    QLabel* LabelPrompt3 = nullptr;
    TTextEdit* EditPassword3 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool PasswordsMatch() const;

    TInputPasswordMode FMode;
};

/// Asks for a password up to tries times (kept in 1..10) and answers whether
/// one with the access code expectedCode was typed. Cancel ends at once with
/// false. After the k-th wrong password (k from 0) wait is called with
/// k * 333 ms, also after the last one (the default sleeps in 10 ms steps).
bool AskPassword(const std::string& caption, const TGUID& expectedCode, int tries, bool randomFill,
                 TPasswordWait wait = {}, TRandomSource random = {});
/// AskPassword with the expected code of passwordText (GUID_NULL when empty).
bool AskPasswordText(const std::string& caption, const std::string& passwordText, int tries,
                     bool randomFill, TPasswordWait wait = {}, TRandomSource random = {});

} // namespace ovl
