/*
 * Builds a small in-memory model of two database interfaces, three databases and four datasets for
 * tests of selectors that list them. Each dataset makes its rows on demand through a callback that
 * reads the item's current name and row count, so both can be set after the item is created. The
 * fixture registers the dataset class first, then names the interfaces, fills them and joins them
 * to a host that lists them in a fixed order. Its destructor detaches the interfaces from the host
 * before the members go.
 */
#pragma once
// Two database interfaces of a host, with databases of the memory engine
// whose datasets open with fields of every kind a selector sorts out.

#include "databases/gui/tests/BrowserFixture.h"
#include "platform/rtl/Guid.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace ovl::test {

/// A dataset whose rows have NAME (text), CODE (integer), PRICE (real),
/// NOTE (memo), PHOTO (picture) and DATA (blob), and the Rows rows given.
class KindsDataset : public TLinkedDataset {
public:
    using TLinkedDataset::TLinkedDataset;
    // Read when the dataset is built, not when the item is created, so a test can change it up to
    // that moment; 0 gives a dataset with fields and no rows.
    int Rows = 2;
};

class KindsDatasetClass : public TLinkedDatasetClass {
public:
    std::string ClassName() const override { return "TKindsDataset"; }
    std::string GetTypeName() const override { return "Таблица"; }
    int GetImageIndex() const override { return 425; }
    std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent) const override
    {
        auto item = std::make_unique<KindsDataset>(*this, Database, Parent);
        // The callback needs the item itself. Returning the unique_ptr moves only the owner and
        // not the object, so this pointer stays good while the item lives.
        KindsDataset* self = item.get();
        self->SetDatasetClass([self](TComponent*) -> TDataSet* {
            auto rows = std::make_unique<TMemoryDataSet>();
            rows->FieldDefs().Add("NAME", ftString, 20);
            rows->FieldDefs().Add("CODE", ftInteger);
            rows->FieldDefs().Add("PRICE", ftFloat);
            rows->FieldDefs().Add("NOTE", ftMemo);
            rows->FieldDefs().Add("PHOTO", ftGraphic);
            rows->FieldDefs().Add("DATA", ftBlob);
            // Rows can be appended only to an open dataset. It is closed again below, so whoever
            // receives it does the opening.
            rows->Open();
            for (int i = 1; i <= self->Rows; ++i) {
                rows->Append();
                // The item's name with the row number: "Дома" with two rows gives "Дома1" and
                // "Дома2". PRICE, NOTE, PHOTO and DATA are left unset.
                rows->FieldByName("NAME").SetAsString(self->Name() + std::to_string(i));
                rows->FieldByName("CODE").SetAsInteger(i);
                rows->Post();
            }
            rows->Close();
            // Ownership passes to the caller through the raw pointer. Until here the unique_ptr
            // frees the dataset if a step throws.
            return rows.release();
        });
        return item;
    }
};

/// A host listing the interfaces it is given, in order.
class ManyInterfacesHost : public TDatabaseInterfaces {
public:
    ManyInterfacesHost(TFileManager& Manager, const TPropertyStreamFormats& Formats)
        : TDatabaseInterfaces(Manager, -1, nullptr, Formats)
    {
    }
    void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) override
    {
        // Appends, so entries already in the caller's list stay in front.
        L.insert(L.end(), Listed.begin(), Listed.end());
    }
    std::vector<TDatabaseInterface*> Listed;
};

/// "Город" with the databases "Карты" (datasets "Дома", "Улицы") and
/// "Склад" ("Товары"); "Область" with "Отчёты" ("Итоги").
struct LinkedModelFixture {
    LinkedModelFixture()
    {
        // Ties Kinds to the engine's database class before the first dataset is created from it.
        Engine.Registry.RegisterLinkedDatabaseItemClass(Engine.Database, Kinds);
        City.SetName("Город");
        Region.SetName("Область");
        City.SetId(CreateGUID());
        Region.SetId(CreateGUID());
        Maps = &AddDatabase(City, "Карты");
        Houses = &AddDataset(*Maps, "Дома");
        Streets = &AddDataset(*Maps, "Улицы");
        Store = &AddDatabase(City, "Склад");
        Goods = &AddDataset(*Store, "Товары");
        Reports = &AddDatabase(Region, "Отчёты");
        Totals = &AddDataset(*Reports, "Итоги");
        // The order here is the order in which the host lists the interfaces.
        Host.Listed = {&City, &Region};
        City.SetInterfaces(&Host);
        Region.SetInterfaces(&Host);
    }
    ~LinkedModelFixture()
    {
        // Host is declared after City and Region and so is destroyed before them; without
        // detaching they would still point at it.
        City.SetInterfaces(nullptr);
        Region.SetInterfaces(nullptr);
    }

    TLinkedDatabase& AddDatabase(TDatabaseInterface& Interface, const std::string& Name)
    {
        TLinkedDatabase& db = Interface.CreateDatabase(Engine.Database);
        db.SetName(Name);
        return db;
    }
    KindsDataset& AddDataset(TLinkedDatabase& Db, const std::string& Name)
    {
        // The cast holds because Kinds.New makes nothing but KindsDataset items.
        auto& item = static_cast<KindsDataset&>(Db.Root().CreateItem(Kinds));
        item.SetName(Name);
        return item;
    }
    /// The texts of a combo's items, "|"-separated.
    static std::string Texts(const QComboBox& Combo)
    {
        // Two items give "Дома|Улицы", with no bar at the ends; an empty combo gives an empty
        // string.
        std::string text;
        for (int i = 0; i < Combo.count(); ++i)
            text += (i ? "|" : "") + Combo.itemText(i).toStdString();
        return text;
    }

    // The order of the members matters: City and Region are built on Engine.Registry, and Host on
    // Manager and Formats, so those come first and are destroyed later.
    MemoryEngine Engine;
    KindsDatasetClass Kinds;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TFileTypeRegistry Types;
    TFileManager Manager{Types};
    TDatabaseInterface City{Engine.Registry};
    TDatabaseInterface Region{Engine.Registry};
    ManyInterfacesHost Host{Manager, Formats};
    TLinkedDatabase* Maps = nullptr;
    TLinkedDatabase* Store = nullptr;
    TLinkedDatabase* Reports = nullptr;
    KindsDataset* Houses = nullptr;
    KindsDataset* Streets = nullptr;
    KindsDataset* Goods = nullptr;
    KindsDataset* Totals = nullptr;
};

} // namespace ovl::test
