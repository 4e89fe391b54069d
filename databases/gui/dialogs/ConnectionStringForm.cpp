/*
 * Edits an ADO connection string in two views at once, separate fields and the whole text, and can
 * try to connect with it. The whole text is the master copy: a field edit is merged into it
 * through SetConnectionStringValue, and an edit of the text is parsed back into the fields.
 * FUpdating keeps the second direction from setting off the first. Testing and the dialog's answer
 * both read the whole text.
 */
#include "databases/gui/dialogs/ConnectionStringForm.h"

#include "databases/gui/dialogs/DatabaseDialogTexts.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/ConnectionString.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/DialogService.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ovl {

namespace {

// Compared without regard to case, so a pair already in the string keeps its parsed name; these
// spellings are written only when a pair is appended.
constexpr const char* SProviderKey = "Provider";
constexpr const char* SServerKey = "Data Source";
constexpr const char* SDatabaseKey = "Initial Catalog";
constexpr const char* SUserKey = "User ID";
constexpr const char* SPasswordKey = "Password";

// Pixels. Labels start at 8, so they end exactly at EditLeft (8 + 150 = 158); edits end at 438,
// leaving 8 of the form's 446.
constexpr int LabelWidth = 150;
constexpr int EditLeft = 158;
constexpr int EditWidth = 280;
constexpr int RowHeight = 26;

// Row counts from 0, which the provider's combo box occupies. Row 5 puts its edit at 8 + 5 * 26 =
// 138, ending at 159, just above the result label at 168. Form owns both widgets.
QLineEdit* AddRow(QWidget* Form, const char* Caption, int Row)
{
    auto* Label = new QLabel(QString::fromUtf8(Caption), Form);
    Label->setGeometry(8, 10 + Row * RowHeight, LabelWidth, 21);
    auto* Edit = new QLineEdit(Form);
    Edit->setGeometry(EditLeft, 8 + Row * RowHeight, EditWidth, 21);
    Label->setBuddy(Edit);
    return Edit;
}

// The value of a pair that needs no quotes as it is, else quoted.
std::string PairValue(const std::string& Value)
{
    // A semicolon would end the pair early, and quotes or outer blanks could be lost in parsing.
    // The empty test must come before front() and back(), which are undefined on an empty string.
    if (Value.find_first_of(";\"'") == std::string::npos &&
        (Value.empty() || (Value.front() != ' ' && Value.back() != ' ')))
        return Value;
    return QuotedConnectionValue(Value);
}

} // namespace

// Rebuilds the string pair by pair. Over "Provider=A;Data Source=h", setting Data Source to "k"
// gives "Provider=A;Data Source=k", and setting it to "" gives "Provider=A".
std::string SetConnectionStringValue(const std::string& Text, const std::string& Name,
                                     const std::string& Value)
{
    const TOleDbConnectionString Parsed = TOleDbConnectionString::Parse(Text);
    std::string Result;
    bool Placed = false;
    for (const TConnectionParam& Param : Parsed.Params()) {
        std::string Written = Param.Value;
        if (SameText(Param.Name, Name)) {
            // Only the first matching pair takes Value; repeats are dropped, and an empty Value
            // drops every match.
            if (Placed || Value.empty())
                continue;
            Placed = true;
            Written = Value;
        }
        // Untouched pairs pass through PairValue as well, since the parsed value has to be quoted
        // anew where needed.
        Result += (Result.empty() ? "" : ";") + Param.Name + "=" + PairValue(Written);
    }
    if (!Placed && !Value.empty())
        Result += (Result.empty() ? "" : ";") + Name + "=" + PairValue(Value);
    return Result;
}

TConnectionStringForm::TConnectionStringForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(SConnectionCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    setFixedSize(446, 246);

    auto* ProviderLabel = new QLabel(QString::fromUtf8(SConnectionProviderLabel), this);
    ProviderLabel->setGeometry(8, 10, LabelWidth, 21);
    FProvider = new QComboBox(this);
    FProvider->setEditable(true);
    FProvider->addItems({"PostgreSQL.1", "SQLOLEDB.1", "MSDASQL.1"});
    // Adding items to an empty combo box selects the first one; -1 clears that, so no provider
    // shows until one is chosen or parsed.
    FProvider->setCurrentIndex(-1);
    FProvider->setGeometry(EditLeft, 8, EditWidth, 21);
    ProviderLabel->setBuddy(FProvider);
    FServer = AddRow(this, SConnectionServerLabel, 1);
    FDatabase = AddRow(this, SConnectionDatabaseLabel, 2);
    FUserName = AddRow(this, SConnectionUserLabel, 3);
    FPassword = AddRow(this, SConnectionPasswordLabel, 4);
    FPassword->setEchoMode(QLineEdit::Password);
    FWhole = AddRow(this, SConnectionWholeLabel, 5);

    FButtonTest = new QPushButton(QString::fromUtf8(SConnectionTest), this);
    FButtonTest->setGeometry(8, 214, 85, 25);
    FResult = new QLabel(this);
    FResult->setGeometry(8, 168, 430, 42);
    FResult->setWordWrap(true);
    FButtonOK = new QPushButton(QString::fromUtf8(SConnectionOK), this);
    FButtonOK->setGeometry(283, 214, 75, 25);
    FButtonOK->setDefault(true);
    FButtonCancel = new QPushButton(QString::fromUtf8(SConnectionCancel), this);
    FButtonCancel->setGeometry(363, 214, 75, 25);

    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FButtonTest, &QPushButton::clicked, this, [this] { TestConnection(); });
    // currentTextChanged also fires when code sets the text, unlike textEdited below, so this
    // connection is the one that needs the FUpdating guard.
    connect(FProvider, &QComboBox::currentTextChanged, this, [this] { FieldsChanged(); });
    for (QLineEdit* Edit : {FServer, FDatabase, FUserName, FPassword})
        connect(Edit, &QLineEdit::textEdited, this, [this] { FieldsChanged(); });
    connect(FWhole, &QLineEdit::textEdited, this, [this] { WholeChanged(); });
    FProvider->setFocus();
}

std::string TConnectionStringForm::ConnectionString() const
{
    return FromQString(FWhole->text());
}

void TConnectionStringForm::SetConnectionString(const std::string& Value)
{
    FWhole->setText(ToQString(Value));
    // setText does not emit textEdited, so the fields must be filled by an explicit call.
    WholeChanged();
}

void TConnectionStringForm::FieldsChanged()
{
    // WholeChanged sets the provider first; without this return the string would be rewritten from
    // the other fields while they still hold old values.
    if (FUpdating)
        return;
    const std::pair<const char*, std::string> Fields[] = {
        {SProviderKey, FromQString(FProvider->currentText())},
        {SServerKey, FromQString(FServer->text())},
        {SDatabaseKey, FromQString(FDatabase->text())},
        {SUserKey, FromQString(FUserName->text())},
        {SPasswordKey, FromQString(FPassword->text())},
    };
    // Starting from the current text keeps the pairs that have no field. Missing pairs are
    // appended in the order of Fields.
    std::string Text = ConnectionString();
    try {
        for (const auto& Field : Fields)
            Text = SetConnectionStringValue(Text, Field.first, Field.second);
    } catch (const std::exception&) {
        // The typed string does not parse: it is rebuilt from the fields alone.
        Text.clear();
        for (const auto& Field : Fields)
            Text = SetConnectionStringValue(Text, Field.first, Field.second);
    }
    FWhole->setText(ToQString(Text));
}

void TConnectionStringForm::WholeChanged()
{
    FUpdating = true;
    try {
        // Parsing comes before any field is touched, so text that fails to parse leaves them all
        // as they were.
        const TOleDbConnectionString Parsed = TOleDbConnectionString::Parse(ConnectionString());
        FProvider->setCurrentText(ToQString(Parsed.Value(SProviderKey)));
        FServer->setText(ToQString(Parsed.Value(SServerKey)));
        std::string Database = Parsed.Value(SDatabaseKey);
        // Location is only a fallback, used when Initial Catalog gives nothing.
        if (Database.empty())
            Database = Parsed.Value("Location");
        FDatabase->setText(ToQString(Database));
        FUserName->setText(ToQString(Parsed.Value(SUserKey)));
        FPassword->setText(ToQString(Parsed.Value(SPasswordKey)));
    } catch (const std::exception&) {
        // Swallowed: kept as typed; the fields show what they showed.
    }
    FUpdating = false;
}

void TConnectionStringForm::TestConnection()
{
    // A separate local connection is used, with the login prompt off, so the test relies on the
    // string alone and reports a refusal as text in FResult.
    TADOConnection Connection(ConnectionString());
    Connection.SetLoginPrompt(false);
    try {
        Connection.Open();
        Connection.Close();
        FResult->setText(QString::fromUtf8(SConnectionTestPassed));
    } catch (const std::exception& E) {
        FResult->setText(QString::fromUtf8(E.what()));
    }
}

bool ShowConnectionStringDialog(std::string& ConnectionString)
{
    TConnectionStringForm Form;
    Form.SetConnectionString(ConnectionString);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    // Taken from the whole text as it stands, whether or not it parses; the caller's string is
    // written only here.
    ConnectionString = Form.ConnectionString();
    return true;
}

} // namespace ovl
