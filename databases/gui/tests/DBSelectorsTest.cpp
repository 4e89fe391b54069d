// The chained selectors of interfaces, databases, datasets and fields,
// chosen by code and by real keys on the offscreen platform.

#include "databases/gui/selectors/DataFieldSelector.h"
#include "databases/gui/selectors/DataSetSelector.h"
#include "databases/gui/selectors/DatabaseSelector.h"
#include "databases/gui/selectors/InterfaceSelector.h"
#include "databases/gui/tests/LinkedModelFixture.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>

namespace ovl::test {

namespace {

class DBSelectorsTest : public ::testing::Test, public LinkedModelFixture {
protected:
    DBSelectorsTest()
    {
        Form.resize(400, 160);
        Interfaces = new TInterfaceSelector(&Form);
        Databases = new TDatabaseSelector(&Form);
        Datasets = new TDataSetSelector(&Form);
        Fields = new TDataFieldSelector(&Form);
        Interfaces->setGeometry(4, 4, 300, 22);
        Databases->setGeometry(4, 30, 300, 22);
        Datasets->setGeometry(4, 56, 300, 22);
        Fields->setGeometry(4, 82, 300, 22);
        Interfaces->SetDatabaseSelector(Databases);
        Databases->SetDatasetSelector(Datasets);
        Datasets->SetDataFieldSelector(Fields);
        Interfaces->OnChange = [this] { ++UserChanges; };
        Interfaces->OnAutoSelected = [this] { ++AutoSelections; };
        Form.show();
        Drain();
    }

    /// The user steps the focused combo one item down with the keyboard.
    static void ArrowDown(QWidget* Combo)
    {
        Activate(Combo->window(), Combo);
        Key(Combo, Qt::Key_Down);
    }

    QWidget Form;
    TInterfaceSelector* Interfaces = nullptr;
    TDatabaseSelector* Databases = nullptr;
    TDataSetSelector* Datasets = nullptr;
    TDataFieldSelector* Fields = nullptr;
    int UserChanges = 0;
    int AutoSelections = 0;
};

} // namespace

TEST_F(DBSelectorsTest, ChoosingDownTheChainRefillsEveryLevel)
{
    Interfaces->SetCurrentInterface(&Region);
    Interfaces->SetInterfaces(&Host);
    EXPECT_EQ(Texts(*Interfaces), "Город|Область (текущий интерфейс)");

    // Auto-selection picks the first interface for itself and hands nothing on.
    EXPECT_EQ(Interfaces->DBInterface(), &City);
    EXPECT_EQ(AutoSelections, 1);
    EXPECT_EQ(UserChanges, 0);
    EXPECT_EQ(Databases->count(), 0);

    // The user's choice runs down the chain: each level refills and picks
    // its first item for itself, which the next level is not handed.
    ArrowDown(Interfaces);
    EXPECT_EQ(Interfaces->DBInterface(), &Region);
    EXPECT_EQ(UserChanges, 1);
    EXPECT_EQ(Texts(*Databases), "Отчёты");
    EXPECT_EQ(Databases->Database(), Reports);
    EXPECT_EQ(Datasets->count(), 0);

    // Ids set by code hand on as well.
    Databases->SetCurrentDatabase(Maps);
    Interfaces->SetInterfaceID(City.Id());
    EXPECT_EQ(Texts(*Databases), "Карты (текущая база данных)|Склад");
    Databases->SetDatabaseID(Store->Id());
    EXPECT_EQ(Texts(*Datasets), "Товары");
    Databases->SetDatabaseID(Maps->Id());
    EXPECT_EQ(Texts(*Datasets), "Дома|Улицы");
    Datasets->SetDatasetID(Streets->ID());
    EXPECT_EQ(Datasets->Dataset(), Streets);
    EXPECT_EQ(Texts(*Fields), "NAME|CODE|PRICE");
    EXPECT_EQ(Fields->FieldName(), "NAME") << "the field selector auto-selects";

    // The user moves the dataset: the fields follow, the typed-in name is
    // kept when the new dataset has it.
    Fields->SetFieldName("PRICE");
    Datasets->SetDatasetID(Houses->ID());
    ArrowDown(Datasets);
    EXPECT_EQ(Datasets->Dataset(), Streets);
    EXPECT_EQ(Fields->FieldName(), "PRICE");
    EXPECT_EQ(Fields->FieldType(), ftFloat);
}

TEST_F(DBSelectorsTest, AReloadKeepsTheDatabaseOfTheSameId)
{
    Interfaces->SetInterfaces(&Host);
    Interfaces->SetInterfaceID(City.Id());
    Databases->SetDatabaseID(Store->Id());
    ASSERT_EQ(Databases->Database(), Store);

    // As a reload brings it: a new object of the same id, renamed, moved
    // before the other database.
    const std::int32_t Id = Store->Id();
    const std::int32_t MapsId = Maps->Id();
    City.DeleteDatabase(*Maps);
    City.DeleteDatabase(*Store);
    TLinkedDatabase& Reloaded = AddDatabase(City, "Склад (новый)");
    Reloaded.SetId(Id);
    TLinkedDatabase& Other = AddDatabase(City, "Карты");
    Other.SetId(MapsId);
    Store = &Reloaded;
    Maps = &Other;
    Databases->Rebuild();

    EXPECT_EQ(Texts(*Databases), "Склад (новый)|Карты");
    EXPECT_EQ(Databases->Database(), &Reloaded);
    EXPECT_EQ(Databases->DatabaseID(), Id);
}

TEST_F(DBSelectorsTest, NoneTextWithoutAnInterfaceEmptiesTheChain)
{
    Interfaces->SetNoneText("(нет)");
    Interfaces->SetInterfaces(&Host);
    Interfaces->SetInterfaceID(City.Id());
    Databases->SetDatabaseID(Maps->Id());
    Datasets->SetDatasetID(Houses->ID());
    ASSERT_EQ(Fields->count(), 3);

    Interfaces->SetInterfaceID(GUID_NULL);
    EXPECT_EQ(Interfaces->currentText(), "(нет)");
    EXPECT_EQ(Interfaces->DBInterface(), nullptr);
    EXPECT_EQ(Interfaces->InterfaceID(), GUID_NULL);
    EXPECT_EQ(Databases->count(), 0);
    EXPECT_EQ(Datasets->count(), 0);
    EXPECT_EQ(Fields->count(), 0);
    EXPECT_EQ(Databases->DatabaseID(), 0);
    EXPECT_EQ(Datasets->DatasetID(), 0);

    // The none item is a choice: a rebuild keeps it, nothing auto-selected.
    Interfaces->Rebuild();
    EXPECT_EQ(Interfaces->currentIndex(), 0);
    // Without a none text an unknown id selects nothing, and AutoSelect off
    // leaves it so.
    Databases->SetAutoSelect(false);
    Interfaces->SetInterfaceID(City.Id());
    Databases->SetDatabaseID(999);
    EXPECT_EQ(Databases->currentIndex(), -1);
    EXPECT_EQ(Databases->Database(), nullptr);
}

TEST_F(DBSelectorsTest, TheFieldSelectorSortsOutNonTextFieldsAndKeepsTypedNames)
{
    Fields->SetDataset(Houses);
    EXPECT_EQ(Texts(*Fields), "NAME|CODE|PRICE");

    Fields->SetAllowNonText(true);
    EXPECT_EQ(Texts(*Fields), "NAME|CODE|PRICE|NOTE|PHOTO|DATA");

    std::vector<std::string> Asked;
    Fields->OnFieldFilterEvent = [&](QObject* Sender, TField& Field, bool& Accept) {
        EXPECT_EQ(Sender, Fields);
        EXPECT_TRUE(Accept);
        Asked.push_back(Field.FieldName());
        Accept = Field.DataType() != ftInteger;
    };
    Fields->Rebuild();
    EXPECT_EQ(Texts(*Fields), "NAME|PRICE|NOTE|PHOTO|DATA");
    EXPECT_EQ(Asked.size(), 6u);

    // A name typed by hand that the dataset lacks stays, with no item.
    Activate(&Form, Fields);
    Fields->lineEdit()->selectAll();
    Type(Fields->lineEdit(), "ADDRESS");
    EXPECT_EQ(Fields->FieldName(), "ADDRESS");
    EXPECT_EQ(Fields->FieldType(), ftUnknown);
    Fields->Rebuild();
    EXPECT_EQ(Fields->FieldName(), "ADDRESS");
    Fields->SetFieldName("MISSING");
    EXPECT_EQ(Fields->FieldName(), "MISSING");
    EXPECT_EQ(Fields->currentIndex(), -1);

    // A dataset that cannot open lists nothing and keeps the text.
    Goods->SetDatasetClass({});
    Fields->SetDataset(Goods);
    EXPECT_EQ(Fields->count(), 0);
    EXPECT_EQ(Fields->FieldName(), "MISSING");
}

} // namespace ovl::test
