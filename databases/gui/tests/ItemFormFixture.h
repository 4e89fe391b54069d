#pragma once
// A browser of the dataset "Дома" (database "Карты" of the interface
// "Город") whose items the item dialog edits, run through a dialog service
// the test drives.

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamXML.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/gui/items/BrowserItemForm.h"
#include "databases/gui/tests/DialogDriving.h"
#include "databases/gui/tests/LinkedModelFixture.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"

#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <string>

namespace ovl::test::item_form_fixture {

using namespace dialog_driving;

/// The stored form of Item as XML text: equal texts, equal items.
inline std::string Stored(const TBrowserItem& Item)
{
    TBytesStream S;
    {
        auto P = TPropertyStreamXML::Class().Create(BorrowStream(S), "");
        Item.SaveTo(*P);
        P->CloseAll();
    }
    return std::string(S.Bytes().begin(), S.Bytes().end());
}

struct ItemFormFixture : LinkedModelFixture {
    ItemFormFixture()
    {
        auto Owned = std::make_unique<ScriptedFormService>();
        Service = Owned.get();
        Scope = std::make_unique<TScopedDialogService>(std::move(Owned));
        Rows.reset(Houses->Open(nullptr, false));
        Source.SetDataSet(Rows.get());
        Window.resize(400, 300);
        Browser = new TBrowser(&Window);
        Browser->setGeometry(0, 0, 400, 300);
        Browser->SetLinkedDataset(Houses);
        Browser->SetInterfaces(&Host);
        Browser->SetDataSource(&Source);
        Browser->OnAfterEdit = [this](QObject* Sender, TBrowserItem* Item) {
            AfterEdits.emplace_back(Sender, Item);
        };
        InstallBrowserItemDialog(Dialogs);
    }
    ~ItemFormFixture()
    {
        delete Browser;
        Source.SetDataSet(nullptr);
    }

    /// An item of Field with View in the browser's list.
    TBrowserItem& Item(const std::string& Field, TFieldView View = fvString)
    {
        TBrowserItem& Added = Browser->Items().Add();
        Added.SetFieldName(Field);
        Added.SetDisplayName(Field);
        Added.SetFieldView(View);
        return Added;
    }

    /// Opens the item dialog on Target as the browser does and lets Drive
    /// work the form; the dialog's answer.
    bool Edit(TBrowserItem& Target, std::function<void(TBrowserItemForm&)> Drive)
    {
        Service->Drivers.push_back([Drive](QDialog& D) {
            auto& Form = dynamic_cast<TBrowserItemForm&>(D);
            Drive(Form);
        });
        return Target.EditProperties(Dialogs, nullptr);
    }

    /// Clicks the tab of Sheet.
    static void ClickTab(TBrowserItemForm& Form, TItemSheet Sheet)
    {
        QTabWidget& Pages = Form.PageControl();
        QTabBar* Bar = Pages.tabBar();
        const int Index = Pages.indexOf(&Form.Sheet(Sheet));
        Bar->setCurrentIndex(Index); // scrolls the tab into view first
        Click(Bar, Bar->tabRect(Index).center());
        Drain();
    }
    /// Steps the focused combo Steps items down (up for negative) by keys.
    static void StepCombo(QWidget* Combo, int Steps)
    {
        Activate(Combo->window(), Combo);
        for (int I = 0; I < std::abs(Steps); ++I)
            Key(Combo, Steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
    /// Replaces the text of a focused line edit as a user does.
    static void Retype(QWidget* Edit, const QString& Text)
    {
        Activate(Edit->window(), Edit);
        Key(Edit, Qt::Key_A, Qt::ControlModifier);
        Key(Edit, Qt::Key_Delete);
        Type(Edit, Text);
    }

    ScriptedFormService* Service = nullptr;
    std::unique_ptr<TScopedDialogService> Scope;
    TBrowserItemDialogs Dialogs;
    std::unique_ptr<TDataSet> Rows;
    TDataSource Source;
    QWidget Window;
    TBrowser* Browser = nullptr;
    std::vector<std::pair<QObject*, TBrowserItem*>> AfterEdits;
};

} // namespace ovl::test::item_form_fixture
