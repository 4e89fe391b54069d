/*
 * Builds inspector rows shared by linked databases and their parts, and shows the result of a
 * connection test. The status and names rows keep the callbacks they are given and run them later,
 * on a button click or when the list is filled, so whatever a callback captures must live as long
 * as its row.
 */
#include "databases/linked/DatabaseRows.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyTextRows.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DialogService.h"

namespace ovl {

namespace {

constexpr const char* SStatusRow = "Статус";
constexpr const char* STestButton = "Проверить";
constexpr const char* SConnectionWorks = "Подключение успешно выполнено";

} // namespace

TProperties& AddRowGroup(TProperties& Properties, const std::string& Caption, std::int32_t Id)
{
    return *Properties.AddMain(Caption, {Id})->GetSubProperties();
}

void AddStatusRow(TProperties& Properties, const std::string& Status, std::int32_t Id,
                  std::function<void()> Test)
{
    std::string OneLine;
    for (std::size_t I = 0; I < Status.size(); ++I) {
        // Only the pair CR LF turns into a blank, with the extra step skipping the LF: "a\r\nb"
        // becomes "a b". A CR or LF on its own is copied unchanged.
        if (Status.compare(I, 2, "\r\n") == 0) {
            OneLine += ' ';
            ++I;
        } else {
            OneLine += Status[I];
        }
    }
    TPropertyText* Row = Properties.AddText(SStatusRow, OneLine, {Id});
    Row->SetReadOnly(true);
    Row->AddButton(STestButton,
                   [Test = std::move(Test)](const TPropertyButtonClickData&, bool&) { Test(); });
}

void AddNamesRow(TProperties& Properties, const std::string& Caption, const std::string& Text,
                 std::function<std::vector<std::string>()> Names, std::int32_t Id)
{
    // Names runs when the drop-down asks for its items, not while the row is built, so building
    // the inspector does not wait for a database.
    Properties.AddTextComboUser(Caption, Text,
                                [Names = std::move(Names)](TProperty*, TStrings& Items) {
                                    Items.Clear();
                                    try {
                                        for (const std::string& Name : Names())
                                            Items.Add(Name);
                                    } catch (const std::exception&) {
                                        // Nothing to offer: the row still takes a typed name.
                                        Items.Clear();
                                    }
                                },
                                {Id});
}

void ReportConnectionTest(bool Succeeded, const std::string& Failure)
{
    // Failure is ignored on success, so a caller may pass its status text in both cases.
    if (Succeeded)
        MessageDlg(SConnectionWorks, mtInformation, mbOK);
    else
        MessageDlg(Failure, mtError, mbOK);
}

} // namespace ovl
