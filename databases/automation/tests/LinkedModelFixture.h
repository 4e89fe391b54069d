#pragma once
// A set of database interfaces as a host document keeps it, with one
// interface holding a BDE database over an SQLite file of the test folder:
// a folder, a table of towns and a query by id; and a list of dataset links.
// Made anew for each case, so that cases cannot leak into each other.

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaceCreator.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/interfaces/DatasetLink.h"
#include "databases/interfaces/DatasetLinks.h"
#include "databases/linked/DatabaseDialogs.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/ado/LinkedADOClasses.h"
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "databases/linked/bde/LinkedBDEQuery.h"
#include "databases/linked/bde/LinkedBDETable.h"
#include "databases/linked/remote/LinkedRemoteClasses.h"
#include "datafiles/FileManager.h"
#include "figures/DataClientCreator.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/BdeDatabase.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

/// Answers the item choice with the names it is given; no login, no editor.
class TChoosingDialogs : public TDatabaseDialogs {
public:
    std::vector<std::string> Chosen;

    bool ShowDatabaseLoginDialog(const std::string&, std::string&, std::string&) override
    {
        return false;
    }
    bool SelectDatabaseItems(std::vector<TDatabaseItems> Groups, int& GroupIndex,
                             std::vector<std::string>& List) override
    {
        (void)Groups;
        GroupIndex = 0;
        List = Chosen;
        return !Chosen.empty();
    }
    bool EditConnectionString(std::string&) override { return false; }
};

/// The engines registered as a program registers them.
struct TLinkedEngines {
    TLinkedEngines()
    {
        BDE.Database().SetDialogs(&Dialogs);
        RegisterLinkedBDEClasses(Registry, BDE);
        RegisterLinkedADOClasses(Registry, ADO);
        RegisterLinkedRemoteClasses(Registry, Remote);
    }
    TChoosingDialogs Dialogs;
    TLinkedBDEClasses BDE;
    TLinkedADOClasses ADO;
    TLinkedRemoteClasses Remote;
    TLinkedDatabaseRegistry Registry;
};

/// Links that see the interfaces of one set.
class TSetLinks : public TDatasetLinks {
public:
    explicit TSetLinks(TDatabaseInterfaces& Set) : FSet(Set) {}
    void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) const override
    {
        L.clear();
        for (int i = 0; i < FSet.Count(); ++i)
            L.push_back(FSet.Interfaces(i));
    }

private:
    TDatabaseInterfaces& FSet;
};

/// The id every model's interface gets.
inline constexpr TGUID ModelInterfaceID{
    0x5E7A0001, 0x0002, 0x0003, {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B}};
inline constexpr const char* ModelInterfaceIDText = "{5E7A0001-0002-0003-0405-060708090A0B}";

/// Folder 10 "Справочники" holding table 11 "towns"; query 12 "town by id"
/// in the root; database 1 "main", connected.
class TLinkedModel {
public:
    TLinkedModel()
    {
        Interface = &Set->AddNew();
        Interface->SetId(ModelInterfaceID);
        Interface->SetName("Города");
        Database =
            &static_cast<TLinkedBDEDatabase&>(Interface->CreateDatabase(Engines.BDE.Database()));
        Database->SetName("main");
        Database->SetLoginPrompt(false);
        Database->SetDriverName("QSQLITE");
        Database->SetAllParams("DATABASE NAME=" + (Folder / "towns.sqlite"));
        Database->NeedConnected();
        TDatabase& D = Database->Database();
        D.Execute("CREATE TABLE towns (id integer PRIMARY KEY, name varchar(20))");
        D.Execute("INSERT INTO towns VALUES (1, 'Тверь'), (2, 'Омск'), (3, 'Тула')");
        Folder1 = &Database->Root().CreateFolder();
        Folder1->SetName("Справочники");
        Folder1->SetID(10);
        Table = &static_cast<TLinkedBDETable&>(Folder1->CreateItem(Engines.BDE.Table()));
        Table->SetName("towns");
        Table->SetTableName("towns");
        Table->SetID(11);
        Query = &static_cast<TLinkedBDEQuery&>(Database->Root().CreateItem(Engines.BDE.Query()));
        Query->SetName("town by id");
        Query->SetID(12);
        Query->SetSQL("SELECT * FROM towns WHERE id = :id");
        TDatasetLink& L = Links->Add(nullptr);
        L.SetInterfaceID(Interface->Id());
        L.SetDatabaseID(Database->Id());
        L.SetDatasetID(Table->ID());
        L.SetMasterFields("town");
        L.SetDetailFields("id");
        Links->Add(nullptr).SetDescription("вторая");
    }
    ~TLinkedModel()
    {
        Opened.reset();
        Links.reset();
        Set.reset();
    }

    TLinkedEngines Engines;
    TestFolder Folder;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TDatabaseInterfaceCreator Creator{Engines.Registry, Formats};
    TFileTypeRegistry Types;
    TFileManager Manager{Types};
    TFileType FileType =
        Manager.RegisterFileType(&Creator, "Файл интерфейса с БД", "Интерфейсы с БД",
                                 "Выбор файла интерфейса с БД", "DbInt", ".gdi");
    std::unique_ptr<TDatabaseInterfaces> Set =
        std::make_unique<TDatabaseInterfaces>(Manager, FileType, &Creator, Formats);
    TDatabaseInterface* Interface = nullptr;
    TLinkedBDEDatabase* Database = nullptr;
    TLinkedDatabaseFolder* Folder1 = nullptr;
    TLinkedBDETable* Table = nullptr;
    TLinkedBDEQuery* Query = nullptr;
    std::unique_ptr<TSetLinks> Links = std::make_unique<TSetLinks>(*Set);
    /// A dataset a case opened, freed before the model.
    std::unique_ptr<TDataSet> Opened;
    /// Dialogs answer cancel unless a case queues answers.
    TScopedDialogService Dialogs{std::make_unique<TAnsweringDialogService>()};
};

} // namespace ovl::test
