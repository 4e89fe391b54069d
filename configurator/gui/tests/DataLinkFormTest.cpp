/*
 * Checks that connection parameters survive the trip between a connection string, the editor's
 * table and its text field. The first test joins name and value pairs and parses the result back.
 * The next drives one form through its table and then its text, comparing rows after each change,
 * so every step starts from the state the previous one left. The last calls the modal prompt with
 * a dialog service that plays the user, and compares the returned string with the starting one.
 */
#include "configurator/gui/DataLinkForm.h"

#include "platform/ui/DialogService.h"

#include <QPlainTextEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <functional>

namespace ovl::test {
namespace {

TEST(JoinConnectionParamsTest, QuotesWhatTheReaderWouldCutOrTrim)
{
    struct Case {
        std::string Value;
        std::string Written;
    };
    // A semicolon, a double quote, outer spaces or outer single quotes cause quoting, and inner
    // double quotes are doubled: say "hi" becomes "say ""hi""". An equals sign inside a value does
    // not, so x=y is written bare.
    const Case cases[] = {
        {"plain", "P=plain"},
        {"a;b", "P=\"a;b\""},
        {"say \"hi\"", "P=\"say \"\"hi\"\"\""},
        {" padded ", "P=\" padded \""},
        {"'quoted'", "P=\"'quoted'\""},
        {"x=y", "P=x=y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        const std::string written = JoinConnectionParams({{"P", c.Value}});
        EXPECT_EQ(written, c.Written);
        // Parsing the written form back shows that the quoting loses nothing, which comparing the
        // text alone would not.
        EXPECT_EQ(TOleDbConnectionString::Parse(written).Value("P"), c.Value);
    }
    // A pair with an empty value or an empty name is left out entirely, without a stray separator.
    EXPECT_EQ(JoinConnectionParams({{"A", "1"}, {"Empty", ""}, {"", "orphan"}, {"B", "2"}}),
              "A=1;B=2");
}

// Reads the table in row order as name and value. Both cells of every row must have an item, since
// item() returns null for an unset cell.
std::vector<std::pair<std::string, std::string>> Rows(const TDataLinkForm& form)
{
    std::vector<std::pair<std::string, std::string>> rows;
    const QTableWidget* t = form.ParamsTable();
    for (int r = 0; r < t->rowCount(); ++r)
        rows.emplace_back(t->item(r, 0)->text().toStdString(), t->item(r, 1)->text().toStdString());
    return rows;
}

TEST(DataLinkFormTest, TableAndTextFollowEachOther)
{
    TDataLinkForm form("Provider=MSDAORA.1;Data Source=tns;Mode=Read");
    using R = std::vector<std::pair<std::string, std::string>>;
    // The string's own parameters, then those of its provider it lacks.
    EXPECT_EQ(Rows(form), (R{{"Provider", "MSDAORA.1"},
                             {"Data Source", "tns"},
                             {"Mode", "Read"},
                             {"Password", ""},
                             {"User ID", ""},
                             {"Persist Security Info", ""}}));
    EXPECT_FALSE(form.ParamsTable()->item(0, 0)->flags() & Qt::ItemIsEditable);

    // Row 3 is Password. Its semicolon forces quotes in the string, while the rows still empty add
    // nothing to it.
    form.ParamsTable()->item(3, 1)->setText("p;w");
    EXPECT_EQ(form.ConnectionString(), "Provider=MSDAORA.1;Data Source=tns;Mode=Read;"
                                       "Password=\"p;w\"");

    // Another provider brings its parameters; values already given stay.
    form.ParamsTable()->item(0, 1)->setText("PostgreSQL.1");
    EXPECT_EQ(Rows(form), (R{{"Provider", "PostgreSQL.1"},
                             {"Data Source", "tns"},
                             {"Mode", "Read"},
                             {"Password", "p;w"},
                             {"User ID", ""},
                             {"Persist Security Info", ""},
                             {"Location", ""},
                             {"Extended properties", ""}}));

    form.TextEdit()->setPlainText("Provider=Foo;X=1");
    // New text replaces the rows rather than merging: the earlier password and data source are
    // gone.
    EXPECT_EQ(Rows(form), (R{{"Provider", "Foo"}, {"X", "1"}}));
    // Half-typed text that does not parse leaves the table as it was.
    form.TextEdit()->setPlainText("Provider=Foo;X=\"1");
    EXPECT_EQ(Rows(form), (R{{"Provider", "Foo"}, {"X", "1"}}));
}

/// Runs `Edit` on the editor and answers its result.
class TEditingDialogs : public TAnsweringDialogService {
public:
    // Must be set before a dialog runs, because calling an empty std::function throws.
    std::function<void(TDataLinkForm&)> Edit;
    int ExecDialog(QDialog& dialog) override
    {
        // No event loop runs here: the callback itself has to accept or reject the form, which
        // sets the result returned below.
        Edit(dynamic_cast<TDataLinkForm&>(dialog));
        return dialog.result();
    }
};

TEST(DataLinkFormTest, PromptAnswersTheEditedStringOnOkAndTheStartOnCancel)
{
    auto service = std::make_unique<TEditingDialogs>();
    // Taken before the pointer is moved; the object itself stays in place, so the reference holds
    // while the service lives.
    TEditingDialogs& dialogs = *service;
    TScopedDialogService scope(std::move(service));
    const std::string start = "Provider=PostgreSQL.1;Data Source=a";

    dialogs.Edit = [](TDataLinkForm& form) {
        form.ParamsTable()->item(1, 1)->setText("b");
        form.accept();
    };
    EXPECT_EQ(PromptDataSource(nullptr, start), "Provider=PostgreSQL.1;Data Source=b");

    dialogs.Edit = [](TDataLinkForm& form) {
        form.ParamsTable()->item(1, 1)->setText("b");
        form.reject();
    };
    EXPECT_EQ(PromptDataSource(nullptr, start), start);

    // Text that cannot be read is refused with the reason; the editor stays open.
    dialogs.Edit = [](TDataLinkForm& form) {
        form.TextEdit()->setPlainText("Provider=\"open");
        form.accept();
        // A refused accept() leaves the result at its initial Rejected, so the explicit reject()
        // then ends the edit.
        EXPECT_EQ(form.result(), QDialog::Rejected);
        form.reject();
    };
    EXPECT_EQ(PromptDataSource(nullptr, start), start);
    // One service serves all three prompts, so a count of one also shows that the first two raised
    // no message.
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].Type, mtError);
    EXPECT_NE(dialogs.Asked()[0].Text.find("Незакрытая кавычка"), std::string::npos);
}

} // namespace
} // namespace ovl::test
