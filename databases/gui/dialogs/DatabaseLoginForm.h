#pragma once
// The login dialog of a linked database: the database's name, a user name
// and a password.

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ovl {

/// The form "Подключение к базе данных" (316 × 159, Tahoma 8).
class TDatabaseLoginForm : public QDialog {
public:
    explicit TDatabaseLoginForm(QWidget* parent = nullptr);

    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    /// Shows the database's name only (disabled).
    QLineEdit& EditDatabase() const { return *FEditDatabase; }
    QLineEdit& EditUserName() const { return *FEditUserName; }
    /// Shows "*" for each character.
    QLineEdit& EditPassword() const { return *FEditPassword; }

private:
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
    QLabel* FLabel1;
    QLineEdit* FEditDatabase;
    QLabel* FLabel2;
    QLineEdit* FEditUserName;
    QLabel* FLabel3;
    QLineEdit* FEditPassword;
};

/// Runs the login dialog through the dialog service with DatabaseName and
/// UserName shown and an empty password. On OK true with UserName and
/// Password set from the edits; on cancel false with both unchanged.
bool ShowDatabaseLoginDialog(const std::string& DatabaseName, std::string& UserName,
                             std::string& Password);

} // namespace ovl
