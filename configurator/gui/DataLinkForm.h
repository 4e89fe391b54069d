#pragma once
// The connection string editor that the connection manager's wizard button
// opens: the string as text, and beside it the parameters of the string and
// of its provider as a table of names and values, each kept in step with the
// other.

#include "platform/db/ConnectionString.h"

#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;
class QTableWidget;

namespace ovl {

/// Caption of the connection string editor.
inline constexpr const char* SDataLinkCaption = "Свойства подключения к данным";

/// The parameters a provider's connection strings carry, in the order its
/// layout writes them ("Provider" first); only "Provider" for an unknown id.
std::vector<std::string> ProviderParamNames(const std::string& provider);

/// "Name=Value" pairs joined with ";". A value with ";", a double quote or
/// spaces at its ends is written in double quotes with inner quotes doubled;
/// pairs with an empty name or value are left out.
std::string JoinConnectionParams(const std::vector<TConnectionParam>& params);

/// The editor. The table lists the string's parameters in the order written,
/// then the provider's parameters that the string lacks (with empty values);
/// editing a value rewrites the text, editing the text refills the table.
class TDataLinkForm : public QDialog {
public:
    /// An editor of `connectionString`.
    explicit TDataLinkForm(const std::string& connectionString, QWidget* parent = nullptr);
    ~TDataLinkForm() override;

    /// The string as it stands in the text editor.
    std::string ConnectionString() const;

    QPlainTextEdit* TextEdit() const { return FText; }
    /// Two columns: parameter name (read-only) and value (editable).
    QTableWidget* ParamsTable() const { return FTable; }

    /// Closes with OK unless the text cannot be read as a connection string
    /// (then the reason is shown and the editor stays open).
    void accept() override;

private:
    void TextChanged();
    void CellChanged(int row, int column);
    void FillTable(const std::vector<TConnectionParam>& params);

    QPlainTextEdit* FText;
    QTableWidget* FTable;
    bool FUpdating = false;
};

/// Runs the editor modally (through the dialog service) on `initString`;
/// answers the edited string on OK and `initString` on cancel.
std::string PromptDataSource(QWidget* parent, const std::string& initString);

} // namespace ovl
