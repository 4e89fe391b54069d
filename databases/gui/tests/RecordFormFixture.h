#pragma once
// A record of a person in a record form: every kind of field the form has a
// row for, with nulls where the form has to show no value.

#include "controls/inspector/Properties.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/gui/browser/DBPropertyTree.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DialogService.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <QApplication>

#include <memory>
#include <string>

namespace ovl::test {

/// People: ID (integer), Name, Kind (a code "m" or "w"), Age (integer,
/// null), Member (Boolean, null), Born (date), Photo (blob), Notes (memo).
struct TRecordForm {
    TRecordForm()
    {
        People.FieldDefs().Add("ID", ftInteger);
        People.FieldDefs().Add("Name", ftString, 30);
        People.FieldDefs().Add("Kind", ftString, 4);
        People.FieldDefs().Add("Age", ftInteger);
        People.FieldDefs().Add("Member", ftBoolean);
        People.FieldDefs().Add("Born", ftDateTime);
        People.FieldDefs().Add("Photo", ftBlob);
        People.FieldDefs().Add("Notes", ftMemo);
        People.Open();
        AddPerson(1, "Иванов", "x");
        AddPerson(2, "Петрова", "w");
        People.First();
        Source.SetDataSet(&People);
        Tree = std::make_unique<TDBPropertyTree>();
        Tree->resize(400, 300);
        Tree->SetDataSource(&Source);
    }

    void AddPerson(int id, const std::string& name, const std::string& kind)
    {
        People.Append();
        People.FieldByName("ID").SetAsInteger(id);
        People.FieldByName("Name").SetAsString(name);
        People.FieldByName("Kind").SetAsString(kind);
        People.Post();
    }

    /// An item of field with view, captioned caption, appended to items.
    static TBrowserItem& Item(TBrowserItems& items, const std::string& field, TFieldView view,
                              const std::string& caption = {})
    {
        TBrowserItem& item = items.Add();
        item.SetFieldName(field);
        item.SetFieldView(view);
        item.SetDisplayName(caption.empty() ? field : caption);
        return item;
    }

    /// A separator captioned caption.
    static TBrowserItem& Separator(TBrowserItems& items, const std::string& caption,
                                   bool visible = true)
    {
        TBrowserItem& item = items.AddSeparator(caption);
        item.SetVisible(visible);
        return item;
    }

    /// The rows as "Name" and "Heading{Sub,Sub}", comma-separated.
    static std::string Outline(const TProperties& rows)
    {
        std::string text;
        for (int i = 0; i < rows.Count(); ++i) {
            TProperty* row = rows.Properties(i);
            if (!text.empty())
                text += ",";
            text += row->Name();
            if (TProperties* sub = row->SubPropertiesIfAny())
                text += "{" + Outline(*sub) + "}";
        }
        return text;
    }
    std::string Outline() { return Outline(Tree->Properties()); }

    /// The first row captioned name, at any level.
    TProperty* Row(const std::string& name)
    {
        return Tree->Properties().Find(
            [&name](TProperty* row, void*) { return row->Name() == name; }, nullptr, true);
    }

    TMemoryDataSet People;
    TDataSource Source;
    std::unique_ptr<TDBPropertyTree> Tree;
    TAnsweringDialogService* Dialogs = new TAnsweringDialogService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Dialogs)};
};

} // namespace ovl::test
