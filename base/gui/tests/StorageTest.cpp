/*
 * Exercises a storage component that keeps a form's placement, window state, focused control and
 * chosen property values in the registry, and the managers that decide the registry branch. Most
 * tests build a form that owns a TStorage, seed or change its values, show or close it, and then
 * compare the form with the strings read through TRegIniFile. A form's values lie in a section
 * named after its class. Options, defaults and events are set before show(), since that is when
 * the stored values are applied.
 */
#include "base/gui/Storage.h"

#include "base/gui/StorageManager.h"
#include "platform/registry/RegIniFile.h"
#include "platform/rtl/ProgramUnits.h"
#include "testsupport/RegistryDirTest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {

/// A form class of its own, so that its values have a section of its own.
class TPlacedForm : public QWidget {
public:
    TPlacedForm()
    {
        Quality->setObjectName("EditQuality");
        Quality->setRange(0, 1000);
        Name->setObjectName("EditName");
        Name->move(0, 40);
        // The entry reads component, dot, property; in the registry the dot becomes an underscore,
        // giving EditQuality_value.
        Storage->StoredProps().Add("EditQuality.value");
        // The count tells one save from two, and a refused or vetoed save from a done one.
        Storage->OnSave = [this](TStorage*) { ++Saves; };
        resize(300, 200);
    }
    bool AllowClose = true;
    int Saves = 0;
    QSpinBox* Quality = new QSpinBox(this);
    QLineEdit* Name = new QLineEdit(this);
    TStorage* Storage = new TStorage(this);

protected:
    // An event that is not accepted makes close() return false and leaves the form open, which is
    // how a test refuses closing.
    void closeEvent(QCloseEvent* e) override { e->setAccepted(AllowClose); }
};

// A dialog that cannot be resized, to show that a stored position is applied while a stored size
// is not. Its storage is a child and goes with it.
class TFixedDialog : public QDialog {
public:
    TFixedDialog()
    {
        setFixedSize(200, 100);
        new TStorage(this);
    }
};

namespace {

class StorageTest : public RegistryDirTest {
protected:
    static constexpr const char* kForms = "Software\\Company\\Product\\Forms";

    static std::string UserValue(const std::string& section, const std::string& name,
                                 const char* path = kForms)
    {
        return TRegIniFile(HKEY_CURRENT_USER, path).ReadString(section, name, "<none>");
    }
    static void PutUser(const std::string& section, const std::string& name,
                        const std::string& value)
    {
        TRegIniFile(HKEY_CURRENT_USER, kForms).WriteString(section, name, value);
    }
    static QRect Desktop() { return QGuiApplication::primaryScreen()->virtualGeometry(); }
};

TEST_F(StorageTest, ClosingSavesOnceUnderTheFormsClassAndShowingRestores)
{
    {
        TPlacedForm form;
        form.show();
        form.setGeometry(40, 50, 320, 240);
        form.Quality->setValue(77);
        form.close();
        EXPECT_EQ(form.Saves, 1);
    } // destroying does not save again
    // The numbers are left, top, right and bottom: 40 + 320 = 360 and 50 + 240 = 290. Right and
    // bottom are exclusive, unlike those of QRect.
    EXPECT_EQ(UserValue("TPlacedForm", "NormPos"), "40,50,360,290");
    EXPECT_EQ(UserValue("TPlacedForm", "ShowCmd"), "1");
    EXPECT_EQ(UserValue("TPlacedForm", "Flags"), "0");
    EXPECT_EQ(UserValue("TPlacedForm", "MinMaxPos"),
              "-1,-1,-1,-1"); // never minimised nor maximised
    EXPECT_EQ(UserValue("TPlacedForm", "EditQuality_value"), "77");

    TPlacedForm again;
    again.show();
    EXPECT_EQ(again.geometry(), QRect(40, 50, 320, 240));
    EXPECT_EQ(again.Quality->value(), 77);
}

TEST_F(StorageTest, RefusedCloseDoesNotSave)
{
    TPlacedForm form;
    form.show();
    form.AllowClose = false;
    EXPECT_FALSE(form.close());
    EXPECT_EQ(form.Saves, 0);
    // The counter alone would not show a partial save, so the registry is checked too.
    EXPECT_EQ(UserValue("TPlacedForm", "NormPos"), "<none>");
    form.AllowClose = true;
    form.close();
    EXPECT_EQ(form.Saves, 1);
}

TEST_F(StorageTest, FormNeverShownSavesItsPlacementWhenDestroyed)
{
    // An older position is seeded so that the check proves an overwrite: the form ends as 10,20
    // with 10 + 300 = 310 and 20 + 200 = 220.
    PutUser("TPlacedForm", "NormPos", "1,2,301,202");
    {
        TPlacedForm form;
        form.setGeometry(10, 20, 300, 200);
    }
    EXPECT_EQ(UserValue("TPlacedForm", "NormPos"), "10,20,310,220");
}

TEST_F(StorageTest, MinMaxPositionsAreTheFormsOwnAndSurviveARestore)
{
    {
        TPlacedForm form;
        form.show();
        form.setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        // Has to be read while the form is still maximised. It is expected as the second pair of
        // MinMaxPos; the first pair stays -1,-1 because the form was never minimised.
        const QPoint maxAt = form.frameGeometry().topLeft();
        form.close();
        EXPECT_EQ(UserValue("TPlacedForm", "MinMaxPos"),
                  QString("-1,-1,%1,%2").arg(maxAt.x()).arg(maxAt.y()).toStdString());
    }
    PutUser("TPlacedForm", "MinMaxPos", "5,6,7,8");
    // The first form was closed maximised. The second has to open in the normal state, or it would
    // record a maximised point of its own in place of 7,8.
    PutUser("TPlacedForm", "ShowCmd", "1");
    TPlacedForm form;
    form.show();
    form.close();
    EXPECT_EQ(UserValue("TPlacedForm", "MinMaxPos"), "5,6,7,8");
}

TEST_F(StorageTest, MinimisedFormWithRestoreToMaximizedComesBackMaximised)
{
    PutUser("TPlacedForm", "NormPos", "40,50,360,290");
    PutUser("TPlacedForm", "ShowCmd", "2");
    // With Flags 0 the form comes up minimised only; with 2 it is minimised and maximised
    // together, so that restoring it leads to the maximised state.
    for (const int flags : {0, 2}) {
        SCOPED_TRACE(flags);
        PutUser("TPlacedForm", "Flags", std::to_string(flags));
        TPlacedForm form;
        form.show();
        EXPECT_TRUE(form.windowState() & Qt::WindowMinimized) << flags;
        EXPECT_EQ(bool(form.windowState() & Qt::WindowMaximized), flags == 2) << flags;
        // Switched off before the form goes, because NormPos and ShowCmd are seeded once and the
        // next round needs them unchanged.
        form.Storage->SetActive(false);
    }
}

TEST_F(StorageTest, FixedSizeDialogKeepsItsDesignedSize)
{
    // The stored size would be 470 by 560, but only the corner 30,40 is used. The blanks around
    // the first comma must not upset the reading.
    PutUser("TFixedDialog", "NormPos", "30 , 40,500,600");
    TFixedDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.geometry(), QRect(30, 40, 200, 100));
}

TEST_F(StorageTest, DefaultPositionWhenNothingUsableIsStored)
{
    PutUser("TPlacedForm", "NormPos", "500,10,500,100"); // left >= right: absent
    TPlacedForm form;
    form.Storage->SetDefaultWindowPos(dwpDesktopRightBottom);
    form.show();
    const QRect d = Desktop();
    // The frame is compared, not the client area, so a title bar and borders count as part of what
    // must fit the corner.
    EXPECT_EQ(form.frameGeometry().bottomRight(), d.bottomRight());
    EXPECT_EQ(form.size(), QSize(300, 200));
}

TEST_F(StorageTest, DefaultRectanglesOfTheAnchors)
{
    // The area is 1000 by 800. Across, centring gives 100 + (1000 - 200) / 2 = 500 and the right
    // edge 1100 - 200 = 900; down, the middle is 50 + (800 - 100) / 2 = 400 and the bottom 850 -
    // 100 = 750. The area is passed in, so the main form, last form, desktop and work area
    // variants differ here by their anchor only.
    const TRect area{100, 50, 1100, 850};
    const TSize size{200, 100};
    struct Case {
        TDefaultWindowPos Pos;
        TPoint At;
    };
    const Case cases[] = {
        {dwpMainFormCenter, {500, 400}},  {dwpLastFormLeftTop, {100, 50}},
        {dwpDesktopLeft, {100, 400}},     {dwpDesktopLeftBottom, {100, 750}},
        {dwpWorkAreaTop, {500, 50}},      {dwpWorkAreaRight, {900, 400}},
        {dwpMainFormRightTop, {900, 50}}, {dwpLastFormRightBottom, {900, 750}},
        {dwpWorkAreaBottom, {500, 750}},
    };
    for (int caseIndex = 0; const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        const TRect r = DefaultWindowRect(c.Pos, area, size);
        EXPECT_EQ(r.TopLeft(), c.At) << c.Pos;
        EXPECT_EQ(r.Width(), 200);
    }
}

TEST_F(StorageTest, StoredStateAndTheDefaultStateEvent)
{
    PutUser("TPlacedForm", "ShowCmd", "3");
    {
        TPlacedForm form;
        form.show();
        EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
        // Returns to the normal state before hiding, so that the saved ShowCmd is 1 and not the
        // seeded 3.
        form.setWindowState(Qt::WindowNoState);
        form.hide();
    }
    EXPECT_EQ(UserValue("TPlacedForm", "ShowCmd"), "1");

    // Removes what the first form saved; with no stored state left, the event decides the state.
    TRegIniFile(HKEY_CURRENT_USER, kForms).EraseSection("TPlacedForm");
    TPlacedForm form;
    form.Storage->OnGetDefaultWindowState = [](TStorage*, TStorageWindowState& state) {
        state = swsMaximized;
    };
    form.show();
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
}

TEST_F(StorageTest, ActiveControlIsSavedAndGetsTheFocusBack)
{
    {
        TPlacedForm form;
        // Both the form that saves and the one that restores need the soActiveControl option, and
        // the second needs it before show().
        form.Storage->SetOptions(soPosition | soActiveControl);
        form.show();
        QApplication::setActiveWindow(&form);
        form.Name->setFocus();
        form.close();
    }
    EXPECT_EQ(UserValue("TPlacedForm", "ActiveControl"), "EditName");
    TPlacedForm form;
    form.Storage->SetOptions(soPosition | soActiveControl);
    form.show();
    QApplication::setActiveWindow(&form);
    // Runs the pending activation and focus events before the focus is checked.
    QApplication::processEvents();
    EXPECT_EQ(form.focusWidget(), form.Name);
}

TEST_F(StorageTest, StoredPropertyEntriesFollowTheirComponents)
{
    TPlacedForm form;
    auto* extra = new QSpinBox(&form);
    extra->setObjectName("Extra");
    TStoredProps& list = form.Storage->StoredProps();
    list.Add("Extra.value");
    // This entry and the next two are unusable: no dot, a blank component name, and a name that no
    // child has. Loaded() drops them, which leaves EditQuality.value and Extra.value.
    list.Add("NoDot");
    list.Add(" .value");
    list.Add("Missing.value");
    form.Storage->Loaded();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Component(1), extra);

    // An entry is bound to the object and not to its name, so after a rename Save() rewrites the
    // entry's text and stores under the new name.
    extra->setObjectName("Renamed");
    extra->setValue(5);
    form.Storage->Save();
    EXPECT_EQ(list.Strings(1), "Renamed.value");
    EXPECT_EQ(UserValue("TPlacedForm", "Renamed_value"), "5");
    // The entry of a deleted component has to be gone after the next save, leaving
    // EditQuality.value alone.
    delete extra;
    form.Storage->Save();
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(StorageTest, SaveFilterVetoesTheEvent)
{
    TPlacedForm form;
    // The filter answers through the reference; false stops the save before OnSave is raised.
    form.Storage->OnSaveFilter = [](TStorage*, bool& proceed) { proceed = false; };
    form.Storage->Save();
    EXPECT_EQ(form.Saves, 0);
}

TEST_F(StorageTest, StorageWithoutOwnerUsesTheAbstractSectionInBothHives)
{
    // This value is put in the machine hive, while "Width" below is written to the user's hive.
    // Reading 255 therefore shows that a read also looks in the machine hive.
    TRegIniFile(HKEY_LOCAL_MACHINE, kForms).WriteString("Custom colors", "Color #2", "255");
    TStorage storage;
    storage.WriteInteger("Width", 12);
    EXPECT_EQ(UserValue("TAbstractForm", "Width"), "12");
    EXPECT_EQ(storage.ReadSectionInteger("Custom colors", "Color #2", 0), 255);
    storage.WriteSectionInteger("Custom colors", "Color #2", 16);
    EXPECT_EQ(storage.ReadSectionInteger("Custom colors", "Color #2", 0), 16);
    storage.SaveFormPlacement(); // no form: nothing
    EXPECT_EQ(UserValue("TAbstractForm", "NormPos"), "<none>");
}

TEST_F(StorageTest, ManagerNamesItsBranchAndStorageFindsIt)
{
    QObject owner;
    auto* first = new TStorageManager(&owner);
    auto* second = new TStorageManager(&owner);
    EXPECT_EQ(first->ManagerName(), "StorageManager1");
    EXPECT_EQ(second->ManagerName(), "StorageManager2");
    // A name already taken and an empty name both throw, and the manager keeps the name it had.
    EXPECT_THROW(second->SetManagerName("StorageManager1"), Exception);
    EXPECT_THROW(second->SetManagerName(""), Exception);
    EXPECT_EQ(second->ManagerName(), "StorageManager2");
    second->SetCompany("Trelvanex");
    second->SetProduct("Atlas");
    second->SetVersion("3");
    second->SetPlugin("Extra");
    // Sends writes to HKEY_LOCAL_MACHINE, which is why "Key" is read back from there below.
    second->SetStoreToLocalMachine(true);

    auto* storage = new TStorage(&owner);
    storage->SetManagerName("StorageManager2");
    EXPECT_EQ(storage->GetStorageManager(), second);
    EXPECT_EQ(storage->RegistryPath(), "Software\\Trelvanex\\Atlas\\3\\Plug-ins\\Extra\\Forms");
    // Leaves the plug-in levels out of the path, while company, product and version stay.
    storage->SetPlugin(false);
    EXPECT_EQ(storage->RegistryPath(), "Software\\Trelvanex\\Atlas\\3\\Forms");
    storage->WriteString("Key", "v");
    EXPECT_EQ(TRegIniFile(HKEY_LOCAL_MACHINE, "Software\\Trelvanex\\Atlas\\3\\Forms")
                  .ReadString("TAbstractForm", "Key", ""),
              "v");

    // A name that no manager has is cleared, not kept, and a storage without a name falls back to
    // the first manager.
    storage->SetManagerName("NoSuchManager");
    EXPECT_EQ(storage->ManagerName(), "");
    EXPECT_EQ(storage->GetStorageManager(), first); // the first one of all
    storage->SetManagerName("StorageManager2");
    // Deleting a manager also clears its name in the storage that used it, so no stale link
    // remains.
    delete second;
    EXPECT_EQ(storage->ManagerName(), "");
}

TEST(StorageManagers, AManagerIsListedInTheProgramItWasMadeIn)
{
    QObject owner;
    TStorageManager* kept = nullptr;
    {
        // While this object lives, new managers go into its list, in the order of their making.
        // The block ends it before `kept`, which belongs to `owner` outside.
        TProgramUnits own;
        AddStorageManagersUnit(own);
        own.Initialize();
        auto* inner = new TStorageManager(&owner);
        kept = new TStorageManager(&owner);
        EXPECT_EQ(TStorageManager::Managers(), (std::vector<TStorageManager*>{inner, kept}));
        delete inner;
        EXPECT_EQ(TStorageManager::Managers(), (std::vector<TStorageManager*>{kept}));
    }
    // The binary's program never saw them; the one that outlived its program
    // goes without touching the list that went first.
    EXPECT_TRUE(TStorageManager::Managers().empty());
    // A temporary: it gets number 1 because the list is empty, and it is gone at the end of the
    // statement, as the last check requires.
    EXPECT_EQ(TStorageManager(&owner).ManagerName(), "StorageManager1");
    delete kept;
    EXPECT_TRUE(TStorageManager::Managers().empty());
}

} // namespace
} // namespace ovl::test
