#pragma once
// The small dialog that asks for the password of a connection whose server
// wants one and got none.

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace ovl {

/// Caption of the password dialog.
inline constexpr const char* SPasswordCaption = "Пароль подключения";

/// Asks for the password of one user; the typed text is masked.
class TPasswordForm : public QDialog {
public:
    /// The dialog for the server's user `userName`.
    explicit TPasswordForm(const std::string& userName, QWidget* parent = nullptr);
    ~TPasswordForm() override;

    /// The typed password (UTF-8).
    std::string Password() const;

    QLineEdit* PasswordEdit() const { return FPassword; }
    QPushButton* btnOK() const { return FOK; }
    QPushButton* btnCancel() const { return FCancel; }

private:
    QLineEdit* FPassword;
    QPushButton* FOK;
    QPushButton* FCancel;
};

/// Runs the dialog through the dialog service; answers the typed password,
/// or false (password unchanged) when the user cancelled.
bool AskPassword(const std::string& userName, std::string& password, QWidget* parent);

} // namespace ovl
