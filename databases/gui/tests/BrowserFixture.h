/*
 * Builds an in-memory setting for browser tests: a table of three towns shown by a browser on a
 * form, and a database engine whose lookup queries produce generated rows. TBrowserFixture wires
 * it up in its constructor; tests can then add items with Item or LookupItem and read the result
 * back through Titles, ItemOrder and the Opens and Rebuilds counters. FigureRows stands apart from
 * the fixture as a dataset that walks over a fixed set of figures.
 */
#pragma once
// Towns in a browser, with parametrised lookups resolved in the interfaces
// of a host: a test engine whose datasets are rows in memory, counting how
// often they are opened.

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/CustomBrowserDataset.h"
#include "databases/gui/browser/Browser.h"
#include "databases/gui/grid/BrowserGrid.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseClass.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/linked/LinkedDatasetClass.h"
#include "databases/tests/OneInterfaceHost.h"
#include "datafiles/FileManager.h"
#include "figures/Figure.h"
#include "platform/dataset/CustomConnection.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/DialogService.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

/// A connection that always connects.
class MemoryConnection : public TCustomConnection {
public:
    // Closes while this class is still whole: in the base destructor a virtual call would no
    // longer reach DoDisconnect here.
    ~MemoryConnection() override { Close(); }

protected:
    bool GetConnected() const override { return FOpen; }
    void DoConnect(const std::string&, const std::string&) override { FOpen = true; }
    void DoDisconnect() override { FOpen = false; }

private:
    bool FOpen = false;
};

/// The test engine's database.
class MemoryDatabase : public TLinkedDatabase {
public:
    MemoryDatabase(const TLinkedDatabaseClass& Class, TDatabaseInterface& Interface)
        : TLinkedDatabase(Class, Interface)
    {
        SetConnection(std::make_unique<MemoryConnection>());
    }
};

class MemoryDatabaseClass : public TLinkedDatabaseClass {
public:
    std::string ClassName() const override { return "TMemoryDatabase"; }
    std::string GetTypeName(bool Full) const override { return Full ? "Memory engine" : "Memory"; }
    std::unique_ptr<TLinkedDatabase> New(TDatabaseInterface& Interface) const override
    {
        return std::make_unique<MemoryDatabase>(*this, Interface);
    }
};

/// A lookup query with parameters: opens as Records rows of CODE and
/// TITLE, counting the opens.
class ParamLookup : public TLinkedDataset {
public:
    using TLinkedDataset::TLinkedDataset;
    TParams* LookupParams() const override { return &Params; }

    // Mutable, because the const LookupParams hands out a pointer through which it may be changed.
    mutable TParams Params;
    int Records = 3;
    int Opens = 0;
    /// Not empty: opening fails with this text, as a server gone away.
    std::string Failure;
};

class ParamLookupClass : public TLinkedDatasetClass {
public:
    std::string ClassName() const override { return "TParamLookup"; }
    std::string GetTypeName() const override { return "Запрос"; }
    int GetImageIndex() const override { return 427; }
    bool SupportSQL() const override { return true; }
    TSupportFilter SupportFilter() const override { return fsNone; }
    std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent) const override
    {
        auto item = std::make_unique<ParamLookup>(*this, Database, Parent);
        ParamLookup* lookup = item.get();
        // The callback reads Records and Failure afresh at each call, so a test can change them
        // between opens. The captured pointer stays good when item is returned, since moving a
        // unique_ptr does not move the object.
        lookup->SetDatasetClass([lookup](TComponent*) -> TDataSet* {
            // Counted before the failure check, so a failed open counts too.
            ++lookup->Opens;
            if (!lookup->Failure.empty())
                throw Exception(lookup->Failure);
            auto* rows = new TMemoryDataSet;
            rows->FieldDefs().Add("CODE", ftInteger);
            rows->FieldDefs().Add("TITLE", ftString, 20);
            rows->Open();
            // With Records at 3 the rows are (1, T1), (2, T2) and (3, T3); 0 gives an empty
            // lookup.
            for (int i = 1; i <= lookup->Records; ++i) {
                rows->Append();
                rows->FieldByName("CODE").SetAsInteger(i);
                rows->FieldByName("TITLE").SetAsString("T" + std::to_string(i));
                rows->Post();
            }
            rows->Close();
            return rows;
        });
        return item;
    }
};

/// The memory engine with its classes registered.
struct MemoryEngine {
    MemoryEngine()
    {
        Registry.RegisterLinkedDatabaseClass(Database);
        Registry.RegisterLinkedDatabaseItemClass(Database, Lookup);
    }
    MemoryDatabaseClass Database;
    ParamLookupClass Lookup;
    // Declared after the two classes it is given, so it is destroyed before them.
    TLinkedDatabaseRegistry Registry;
};

/// A figure that is only selected or not.
class DotFigure : public TFigure {
public:
    DotFigure() : TFigure(nullptr) {}
    TModelRect GetBounds() override { return {}; }
};

/// A read-only dataset of figures: ID 1 .. Count, a figure per record.
class FigureRows : public TCustomBrowserDataset {
public:
    explicit FigureRows(int Count)
    {
        for (int i = 0; i < Count; ++i)
            FFigures.push_back(std::make_unique<DotFigure>());
        FieldDefs().Add("ID", ftInteger);
    }
    // Closed here, while the overrides that free this class's record buffers can still be called.
    ~FigureRows() override { Close(); }

    TFigure* GetFigure() const override
    {
        const int at = HasRecord() ? Rec(ActiveBuffer())->Index : -1;
        return at >= 0 && at < int(FFigures.size()) ? FFigures[size_t(at)].get() : nullptr;
    }
    void SetFigure(TFigure*) override {}
    bool SelectNone() override
    {
        bool any = false;
        for (auto& figure : FFigures) {
            // Only the reading of Selected stops after the first hit; every figure is still
            // deselected.
            any = any || figure->Selected();
            figure->SetSelected(false);
        }
        return any;
    }
    // Index is zero-based and unchecked: the figure of ID 1 is Figures(0).
    TFigure& Figures(int Index) { return *FFigures[size_t(Index)]; }
    /// Items the dataset carries, as a layer reopening with new ones.
    void Reactivate(const TBrowserItems& Items)
    {
        // The items are replaced while the dataset is closed, so that Open, run with the
        // reactivating flag set, already finds the new ones.
        Close();
        BrowserItems().Assign(Items);
        SetReactivating(true);
        Open();
        SetReactivating(false);
    }

    bool GetFieldData(const TField& field, void* buffer, bool native = true) override
    {
        // Fields that are not plain data are left to the base, and so is a call with no current
        // record.
        if (field.FieldKind() != fkData || !HasRecord())
            return TDataSet::GetFieldData(field, buffer, native);
        const int32_t id = Rec(ActiveBuffer())->Index + 1;
        // A null buffer only asks whether there is a value; the ID is never null here, so the
        // answer is true.
        if (buffer)
            std::memcpy(buffer, &id, sizeof id);
        return true;
    }

protected:
    // What a record buffer holds: the position of the figure, which also serves as the bookmark,
    // and the bookmark flag. GetFieldData and GetFigure derive their results from Index.
    struct TRec {
        int Index = -1;
        TBookmarkFlag Flag = bfCurrent;
    };
    static TRec* Rec(TRecordBuffer buffer) { return reinterpret_cast<TRec*>(buffer); }

    void InternalOpen() override
    {
        FCur = -1;
        // Must match the int that GetBookmarkData, SetBookmarkData and InternalGotoBookmark copy.
        SetBookmarkSize(sizeof(int));
        FOpen = true;
    }
    void InternalClose() override { FOpen = false; }
    bool IsCursorOpen() const override { return FOpen; }
    void InternalInitFieldDefs() override {}
    TRecordBuffer AllocRecordBuffer() override { return reinterpret_cast<TRecordBuffer>(new TRec); }
    void FreeRecordBuffer(TRecordBuffer& buffer) override
    {
        delete Rec(buffer);
        buffer = nullptr;
    }
    int GetRecordSize() const override { return int(sizeof(TRec)); }
    void InternalInitRecord(TRecordBuffer buffer) override { Rec(buffer)->Index = -1; }
    // Moves FCur and copies it into the buffer. FCur runs from -1, before the first record, to the
    // figure count, past the last. With 3 figures, gmNext from -1 yields 0, 1 and 2, then sets
    // FCur to 3 and returns grEOF; gmPrior from 3 yields 2, 1 and 0, then sets -1 and returns
    // grBOF. With no figures, either direction ends at once.
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool) override
    {
        const int count = int(FFigures.size());
        if (mode == gmNext) {
            if (FCur >= count - 1)
                return FCur = count, grEOF;
            ++FCur;
        } else if (mode == gmPrior) {
            if (FCur <= 0)
                return FCur = -1, grBOF;
            FCur = std::min(FCur, count) - 1;
        } else if (FCur < 0 || FCur >= count) {
            return grError;
        }
        Rec(buffer)->Index = FCur;
        Rec(buffer)->Flag = bfCurrent;
        return grOK;
    }
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override { return Rec(buffer)->Flag; }
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) override
    {
        Rec(buffer)->Flag = value;
    }
    void GetBookmarkData(TRecordBuffer buffer, void* data) const override
    {
        std::memcpy(data, &Rec(buffer)->Index, sizeof(int));
    }
    void SetBookmarkData(TRecordBuffer buffer, const void* data) override
    {
        std::memcpy(&Rec(buffer)->Index, data, sizeof(int));
    }
    void InternalGotoBookmark(const void* bookmark) override
    {
        std::memcpy(&FCur, bookmark, sizeof(int));
    }
    // Brings the cursor back to the record of the buffer, so the next gmNext or gmPrior steps from
    // there.
    void InternalSetToRecord(TRecordBuffer buffer) override { FCur = Rec(buffer)->Index; }
    void InternalFirst() override { FCur = -1; }
    // One past the last record, so that gmPrior then gives the last one.
    void InternalLast() override { FCur = int(FFigures.size()); }
    int GetRecordCount() const override { return int(FFigures.size()); }
    void InternalDelete() override {}

private:
    std::vector<std::unique_ptr<TFigure>> FFigures;
    int FCur = -1;
    bool FOpen = false;
};

/// A browser that counts its builds.
class CountingBrowser : public TBrowser {
public:
    using TBrowser::TBrowser;
    void Rebuild() override
    {
        // A rebuild during TBrowser's own construction would not be counted, as the override is
        // not in force yet.
        ++Rebuilds;
        TBrowser::Rebuild();
    }
    int Rebuilds = 0;
};

/// Towns: ID, Name, Region, Kind (integer), Population (required). Two
/// parametrised lookups in the host's interfaces: Kinds and Regions.
struct TBrowserFixture {
    TBrowserFixture()
    {
        Towns.FieldDefs().Add("ID", ftInteger);
        Towns.FieldDefs().Add("Name", ftString, 30);
        Towns.FieldDefs().Add("Region", ftString, 20);
        Towns.FieldDefs().Add("Kind", ftInteger);
        Towns.FieldDefs().Add("Population", ftInteger, 0, true);
        Towns.Open();
        AddTown(1, "Анна", "Юг", 1);
        AddTown(2, "Борис", "Юг", 2);
        AddTown(3, "Борис", "Север", 1);
        // Appending leaves the cursor on the last town; tests start from the first.
        Towns.First();
        Source.SetDataSet(&Towns);

        Db = &Interface.CreateDatabase(Engine.Database);
        Kinds = &static_cast<ParamLookup&>(Db->Root().CreateItem(Engine.Lookup));
        Regions = &static_cast<ParamLookup&>(Db->Root().CreateItem(Engine.Lookup));
        Interface.SetInterfaces(&Host);

        // Owned by Form as its Qt parent, so there is no delete here.
        Browser = new CountingBrowser(&Form);
        Form.resize(640, 240);
        Browser->setGeometry(0, 0, 640, 240);
        Browser->SetDataSource(&Source);
    }
    // Host is destroyed before Interface, being declared after it, so the link is cut first.
    ~TBrowserFixture() { Interface.SetInterfaces(nullptr); }

    void AddTown(int id, const std::string& name, const std::string& region, int kind)
    {
        Towns.Append();
        Towns.FieldByName("ID").SetAsInteger(id);
        Towns.FieldByName("Name").SetAsString(name);
        Towns.FieldByName("Region").SetAsString(region);
        Towns.FieldByName("Kind").SetAsInteger(kind);
        // Population is a required field, so it gets a value here: town 3 has 3000.
        Towns.FieldByName("Population").SetAsInteger(1000 * id);
        Towns.Post();
    }

    /// An item of field with view, appended to the browser's items.
    TBrowserItem& Item(const std::string& field, TFieldView view = fvString)
    {
        TBrowserItem& item = Browser->Items().Add();
        item.SetFieldName(field);
        item.SetDisplayName(field);
        item.SetFieldView(view);
        return item;
    }
    TBrowserItem& Separator() { return Browser->Items().AddSeparator("—"); }
    /// A lookup item of field into Lookup, keyed by CODE, showing TITLE.
    TBrowserItem& LookupItem(const std::string& field, ParamLookup& lookup)
    {
        TBrowserItem& item = Item(field, fvLookupCombo);
        // The lookup is named by three ids, of interface, database and dataset, not by pointer, so
        // the browser has to resolve it through the host.
        item.SetLookupInterfaceID(Interface.Id());
        item.SetLookupDatabaseID(Db->Id());
        item.SetLookupDatasetID(lookup.ID());
        item.SetLookupKeyField("CODE");
        item.SetLookupListField("TITLE");
        return item;
    }

    TBrowserGrid& Grid() { return *Browser->GetDBGrid(); }
    /// The column titles, "|"-separated.
    std::string Titles()
    {
        std::string text;
        // Columns titled Name and Region give Name|Region.
        for (int i = 0; i < Grid().Columns().Count(); ++i)
            text += (i ? "|" : "") + Grid().Column(i).TitleCaption();
        return text;
    }
    /// The field names of the items, ","-separated (separators as "-").
    std::string ItemOrder()
    {
        std::string text;
        for (int i = 0; i < Browser->Items().Count(); ++i) {
            const TBrowserItem& item = Browser->Items().Items(i);
            // Items Name, a separator and Region give Name,-,Region.
            text += (i ? "," : "") + (item.FieldView() == fvSeparator ? "-" : item.FieldName());
        }
        return text;
    }

    // The order of the members matters: Interface takes Engine.Registry, Manager takes Types, and
    // Host takes Manager, Formats and Interface, so each must come after what it uses. Form comes
    // after Towns and Source, so the browser is gone before the data it shows.
    MemoryEngine Engine;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TFileTypeRegistry Types;
    TFileManager Manager{Types};
    TDatabaseInterface Interface{Engine.Registry};
    OneInterfaceHost Host{Manager, Formats, Interface};
    TLinkedDatabase* Db = nullptr;
    ParamLookup* Kinds = nullptr;
    ParamLookup* Regions = nullptr;
    TMemoryDataSet Towns;
    TDataSource Source;
    QWidget Form;
    CountingBrowser* Browser = nullptr;
    // Kept as a raw pointer so tests can reach the service after Scope has taken ownership of it;
    // must be declared before Scope.
    TAnsweringDialogService* Dialogs = new TAnsweringDialogService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Dialogs)};
};

} // namespace ovl::test
