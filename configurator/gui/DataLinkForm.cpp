/*
 * Edits one connection string in two views at once, as free text and as a table of names and
 * values. A change in the text is parsed and refills the table; a changed value is joined with the
 * others back into text. Both directions run from Qt change signals, so FUpdating marks the form's
 * own writes and stops them from echoing back. The text has the last word: OK parses it once more,
 * and PromptDataSource takes its answer from it, not from the table.
 */
#include "configurator/gui/DataLinkForm.h"

#include "configurator/core/ConnectionManager.h"
#include "configurator/core/ConnectionSet.h"
#include "configurator/gui/FormFont.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/DialogService.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ovl {

namespace {

const char* const STextLabel = "Строка подключения:";
const char* const SParamsLabel = "Параметры:";
const char* const SParamColumn = "Параметр";
const char* const SValueColumn = "Значение";
const char* const SBadString = "Строку подключения нельзя прочитать: ";

// The value must not be empty, since its first and last characters are read; JoinConnectionParams
// skips empty values before it asks. A space counts only at an end: "a;b" and " a" need quotes, "a
// b" does not. A single quote counts only as the first character.
bool NeedsQuotes(const std::string& v)
{
    if (v.find_first_of(";\"") != std::string::npos)
        return true;
    const char first = v.front();
    const char last = v.back();
    return first == '\'' || first == ' ' || first == '\t' || last == ' ' || last == '\t';
}

// Gives one entry per row, blank ones included, so that an index into the result is also a table
// row; CellChanged relies on this. A cell without an item reads as an empty string.
std::vector<TConnectionParam> ParamsOfTable(const QTableWidget& table)
{
    std::vector<TConnectionParam> params;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QTableWidgetItem* name = table.item(row, 0);
        const QTableWidgetItem* value = table.item(row, 1);
        params.push_back({name ? FromQString(name->text()) : std::string(),
                          value ? FromQString(value->text()) : std::string()});
    }
    return params;
}

/// Parameters of the provider that has the most.
int MostProviderParams()
{
    std::size_t most = 0;
    for (const char* provider : KProviderIds)
        most = std::max(most, ProviderParamNames(provider).size());
    return int(most);
}

} // namespace

// Every list holds "Provider", so FillTable shows a row for it even when the string names no
// provider yet.
std::vector<std::string> ProviderParamNames(const std::string& provider)
{
    if (provider == SProviderSqlServer)
        return {"Provider",        "Password",    "Persist Security Info", "User ID",
                "Initial Catalog", "Data Source", "Integrated Security"};
    if (provider == SProviderPostgreSQL)
        return {"Provider",    "Password", "User ID",
                "Data Source", "Location", "Extended properties"};
    if (provider == SProviderOracle || provider == SProviderOracleOra)
        return {"Provider", "Password", "User ID", "Data Source", "Persist Security Info"};
    if (provider == SProviderParadox)
        return {"Provider", "Persist Security Info", "Extended Properties", "Initial Catalog"};
    return {"Provider"};
}

std::string JoinConnectionParams(const std::vector<TConnectionParam>& params)
{
    std::string out;
    for (const TConnectionParam& p : params) {
        if (p.Name.empty() || p.Value.empty())
            continue;
        // The separator depends on what is already written, not on the position, so a skipped pair
        // leaves no stray ";". Provider=X, an empty Password and User ID=u give "Provider=X;User
        // ID=u".
        if (!out.empty())
            out += ';';
        out += p.Name + '=';
        if (!NeedsQuotes(p.Value)) {
            out += p.Value;
            continue;
        }
        out += QuotedConnectionValue(p.Value);
    }
    return out;
}

TDataLinkForm::TDataLinkForm(const std::string& connectionString, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString(SDataLinkCaption));
    SetConfiguratorFont(*this, "MS Sans Serif");

    FText = new QPlainTextEdit(this);
    FText->setPlainText(ToQString(connectionString));
    const int line = QFontMetrics(FText->font()).lineSpacing();
    // Frame and margin count twice, above and below, so that the two limits hold two and four
    // whole lines of text.
    const int textFrame = 2 * (FText->frameWidth() + int(FText->document()->documentMargin()));
    FText->setMinimumHeight(2 * line + textFrame);
    FText->setMaximumHeight(4 * line + textFrame);
    FTable = new QTableWidget(0, 2, this);
    FTable->setHorizontalHeaderLabels({ToQString(SParamColumn), ToQString(SValueColumn)});
    FTable->verticalHeader()->hide();
    // A parameter's name shows whole; its value takes the rest.
    FTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    FTable->horizontalHeader()->setStretchLastSection(true);
    SetUsableListSize(*FTable, KUsableListRows, 2 * KUsableNameCharacters);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new QLabel(ToQString(STextLabel), this));
    layout->addWidget(FText);
    layout->addWidget(new QLabel(ToQString(SParamsLabel), this));
    layout->addWidget(FTable, 1);
    layout->addWidget(buttons);

    // Every parameter of the provider with the most shows without scrolling,
    // and the connection string in full lines.
    resize(std::max(420, minimumSizeHint().width()),
           minimumSizeHint().height() +
               (MostProviderParams() - KUsableListRows) * ListRowHeight(*FTable) +
               (FText->maximumHeight() - FText->minimumHeight()));

    connect(FText, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
    connect(FTable, &QTableWidget::cellChanged, this,
            [this](int row, int column) { CellChanged(row, column); });
    // QDialog::accept is virtual, so this runs the form's own accept with its parse check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The text was set before its signal was connected, so the first fill of the table has to be
    // asked for here.
    TextChanged();
}

TDataLinkForm::~TDataLinkForm() = default;

std::string TDataLinkForm::ConnectionString() const
{
    return FromQString(FText->toPlainText());
}

void TDataLinkForm::accept()
{
    try {
        // Parsed only to learn whether it can be read: the result is dropped and the text stays
        // exactly as typed.
        TOleDbConnectionString::Parse(ConnectionString());
    } catch (const Exception& e) {
        MessageDlg(SBadString + std::string(e.what()), mtError, mbOK);
        return;
    }
    QDialog::accept();
}

void TDataLinkForm::TextChanged()
{
    if (FUpdating)
        return;
    // Text that does not parse (an open quote while typing) leaves the table as it was.
    try {
        FillTable(TOleDbConnectionString::Parse(ConnectionString()).Params());
    } catch (const Exception&) {
        // Swallowed: text being typed need not parse; the table waits for text that does.
    }
}

void TDataLinkForm::CellChanged(int row, int column)
{
    // Names are written by FillTable alone, so only a changed value leads to new text.
    if (FUpdating || column != 1)
        return;
    const std::vector<TConnectionParam> params = ParamsOfTable(*FTable);
    // Without the flag, setPlainText would run TextChanged and rebuild the table from the new
    // text. A value just cleared is left out of that text, so its row would move or vanish while
    // the user works in it.
    FUpdating = true;
    FText->setPlainText(ToQString(JoinConnectionParams(params)));
    FUpdating = false;
    // A new provider brings its own parameters.
    if (SameText(params[size_t(row)].Name, "Provider"))
        FillTable(params);
}

void TDataLinkForm::FillTable(const std::vector<TConnectionParam>& params)
{
    // The given parameters keep their order and the missing names follow. The result is never
    // shorter than `params`, so a call from CellChanged removes no row and the item whose signal
    // is running is not deleted.
    std::vector<TConnectionParam> rows = params;
    std::string provider;
    // When the name occurs more than once, the last value decides which parameters are added.
    for (const TConnectionParam& p : params)
        if (SameText(p.Name, "Provider"))
            provider = p.Value;
    // For SQL Server with only "Provider" and "Data Source" given, five of its seven names are
    // added, which makes seven rows.
    for (const std::string& name : ProviderParamNames(provider))
        if (std::none_of(rows.begin(), rows.end(),
                         [&](const TConnectionParam& p) { return SameText(p.Name, name); }))
            rows.push_back({name, {}});

    // Items are reused: this runs inside the change signal of one of them.
    FUpdating = true;
    FTable->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        for (int column = 0; column < 2; ++column) {
            const std::string& text = column == 0 ? rows[size_t(i)].Name : rows[size_t(i)].Value;
            if (QTableWidgetItem* item = FTable->item(i, column)) {
                item->setText(ToQString(text));
                continue;
            }
            auto* item = new QTableWidgetItem(ToQString(text));
            if (column == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            FTable->setItem(i, column, item);
        }
    }
    FUpdating = false;
}

std::string PromptDataSource(QWidget* parent, const std::string& initString)
{
    TDataLinkForm form(initString, parent);
    if (DialogService().ExecDialog(form) != mrOk)
        return initString;
    return form.ConnectionString();
}

} // namespace ovl
