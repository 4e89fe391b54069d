#pragma once
// A small dataset and a browser that answers only what the item lists ask
// of their owner, for the tests of browser items and their twins.

#include "databases/browser/BrowserItemsOwner.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Fields.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <utility>

namespace ovl::test {

/// A dataset of three fields: ID (integer, hidden), NAME (a string of 20,
/// required) and PRICE (real).
class ThreeFields : public TMemoryDataSet {
public:
    ThreeFields()
    {
        FieldDefs().Add("ID", ftInteger);
        FieldDefs().Add("NAME", ftString, 20, true);
        FieldDefs().Add("PRICE", ftFloat);
        for (const TFieldDef& Def : FieldDefs()) {
            auto Field = DefaultFieldClass(Def.DataType)();
            Field->SetFieldName(Def.Name);
            if (Def.Size > 0)
                Field->SetSize(Def.Size);
            AddField(std::move(Field));
        }
        FieldByName("ID").SetVisible(false);
    }
};

/// A browser that answers its data source and read-only switch and counts
/// its rebuilds.
class FakeBrowser : public TBrowserItemsOwner {
public:
    TDataSource* DataSource() const override { return Source; }
    TLinkedDataset* LinkedDataset() const override { return nullptr; }
    TDatabaseInterfaces* Interfaces() const override { return nullptr; }
    bool ReadOnly() const override { return Locked; }
    void SetModified() override {}
    void Rebuild() override { ++Rebuilds; }

    /// The data source answered; not owned.
    TDataSource* Source = nullptr;
    /// The read-only switch answered.
    bool Locked = false;
    /// How often the list asked for a rebuild.
    int Rebuilds = 0;
};

} // namespace ovl::test
