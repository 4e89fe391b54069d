#pragma once
// The connection-string dialog of ADO linked databases: the provider, the
// server, the database or file, the user and the password as fields, the
// whole string editable, and a test of the connection.

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ovl {

/// The form "Параметры соединения". The fields and the whole string follow
/// each other: a field edit rebuilds the string (other pairs kept in
/// place), a string edit fills the fields when it parses and is otherwise
/// kept as typed.
class TConnectionStringForm : public QDialog {
public:
    explicit TConnectionStringForm(QWidget* parent = nullptr);

    /// The whole string, as shown.
    std::string ConnectionString() const;
    /// Shows Value and fills the fields from it.
    void SetConnectionString(const std::string& Value);

    QComboBox& ComboProvider() const { return *FProvider; }
    QLineEdit& EditServer() const { return *FServer; }
    QLineEdit& EditDatabase() const { return *FDatabase; }
    QLineEdit& EditUserName() const { return *FUserName; }
    /// Shows "*" for each character.
    QLineEdit& EditPassword() const { return *FPassword; }
    QLineEdit& EditConnectionString() const { return *FWhole; }
    /// Tests the string as it stands; the outcome goes to LabelResult.
    QPushButton& ButtonTest() const { return *FButtonTest; }
    QLabel& LabelResult() const { return *FResult; }
    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }

private:
    void FieldsChanged();
    void WholeChanged();
    void TestConnection();

    QComboBox* FProvider;
    QLineEdit* FServer;
    QLineEdit* FDatabase;
    QLineEdit* FUserName;
    QLineEdit* FPassword;
    QLineEdit* FWhole;
    QPushButton* FButtonTest;
    QLabel* FResult;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
    bool FUpdating = false;
};

/// The connection string Text with the pair Name set to Value: replaced in
/// place, appended when missing, removed when Value is empty. Values that
/// need it are quoted. Raises EDatabaseError when Text does not parse.
std::string SetConnectionStringValue(const std::string& Text, const std::string& Name,
                                     const std::string& Value);

/// Runs the dialog through the dialog service over ConnectionString. On OK
/// true with the edited string; on cancel false with it unchanged.
bool ShowConnectionStringDialog(std::string& ConnectionString);

} // namespace ovl
