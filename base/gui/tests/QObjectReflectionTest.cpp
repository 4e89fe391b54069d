/*
 * Checks that named properties of Qt widgets, and of a widget that describes its own class, become
 * strings on saving and values again on loading. The fixture builds one form, resolves a list of
 * "component.property" entries against it, and lets the storage write to and read from an
 * in-memory map through two callbacks, so the tests see the stored text itself. A separate test
 * covers the progress platform, which picks Escape out of the event queue while other keys stay
 * away from the windows.
 */
#include "base/gui/QObjectReflection.h"

#include "base/gui/ProgressAbortForm.h"
#include "base/gui/StoredProps.h"
#include "base/streams/PropsStorage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <map>

namespace ovl::test {
namespace {

/// A widget without a meta-object of its own that describes its property.
class TOwnEdit : public QWidget, public IPublished {
public:
    TOwnEdit(QWidget* parent) : QWidget(parent)
    {
        setObjectName("Own");
        FClass.AddOrdinal("Value", TypeInfoInteger(), &TOwnEdit::Value, &TOwnEdit::SetValue);
    }
    int Value() const { return FValue; }
    void SetValue(int v) { FValue = v; }
    // The result points at this widget and at its own FClass member, so it must not be used after
    // the widget is gone.
    TReflected Published() override { return {this, &FClass}; }

private:
    int FValue = 9;
    TClassInfo FClass{"TOwnEdit"};
};

/// A form with Qt widgets whose meta-object properties are stored.
class QObjectReflectionTest : public ::testing::Test {
protected:
    QObjectReflectionTest()
    {
        // Object names are the first half of the list entries, so they have to be set before
        // UpdateStoredProps runs.
        FCheck->setObjectName("Check");
        FEdit->setObjectName("Edit");
        FSpin->setObjectName("Spin");
        FLabel->setObjectName("Label");
        FStorage.SetSection("S");
        // Values are keyed by item alone; the section is dropped, which is enough while one
        // section is in use.
        FStorage.SetOnWriteString([this](const std::string&, const std::string& item,
                                         const std::string& v) { FValues[item] = v; });
        FStorage.SetOnReadString(
            [this](const std::string&, const std::string& item, const std::string& def) {
                // A missing item gives the caller's default. find() is used because operator[]
                // would add an empty entry on reading.
                auto it = FValues.find(item);
                return it == FValues.end() ? def : it->second;
            });
        for (const char* entry : {"Check.checked", "Edit.echoMode", "Edit.text", "Spin.value",
                                  "Label.alignment", "Own.Value"})
            FList.Add(entry);
        UpdateStoredProps(&FForm, FList, true);
    }

    QWidget FForm;
    // The widgets are children of FForm, which deletes them; FForm is declared first because these
    // initialisers need it.
    QCheckBox* FCheck = new QCheckBox(&FForm);
    QLineEdit* FEdit = new QLineEdit(&FForm);
    QDoubleSpinBox* FSpin = new QDoubleSpinBox(&FForm);
    QLabel* FLabel = new QLabel(&FForm);
    TOwnEdit* FOwn = new TOwnEdit(&FForm);
    TStoredProps FList;
    TPropsStorage FStorage;
    std::map<std::string, std::string> FValues;
};

TEST_F(QObjectReflectionTest, MetaObjectPropertiesStoreByKind)
{
    FCheck->setChecked(true);
    FEdit->setEchoMode(QLineEdit::Password);
    // The outer blanks show that the stored string is trimmed.
    FEdit->setText(" secret ");
    FSpin->setValue(2.25);
    FLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    StoreObjectsProps(FStorage, &FForm, FList);
    EXPECT_EQ(FValues["Check_checked"], "True");
    EXPECT_EQ(FValues["Edit_echoMode"], "Password");
    EXPECT_EQ(FValues["Edit_text"], "secret");
    EXPECT_EQ(FValues["Spin_value"], "2.25");
    // AlignRight and AlignTrailing are two names of one Qt value, so a single flag is written
    // under both.
    EXPECT_EQ(FValues["Label_alignment"], "[AlignRight,AlignTrailing,AlignBottom]");
    EXPECT_EQ(FValues["Own_Value"], "9");
}

TEST_F(QObjectReflectionTest, MetaObjectPropertiesLoadByKind)
{
    // The texts differ from what saving writes: names in lower case, a comma as decimal sign, a
    // blank inside the set. Loading has to accept them all.
    FValues = {{"Check_checked", "true"},
               {"Edit_echoMode", "noecho"},
               {"Edit_text", "x"},
               {"Spin_value", "3,5"},
               {"Label_alignment", "[AlignHCenter, AlignTop]"},
               {"Own_Value", "-4"}};
    LoadObjectsProps(FStorage, &FForm, FList);
    EXPECT_TRUE(FCheck->isChecked());
    EXPECT_EQ(FEdit->echoMode(), QLineEdit::NoEcho);
    EXPECT_EQ(FEdit->text(), "x");
    EXPECT_EQ(FSpin->value(), 3.5);
    EXPECT_EQ(FLabel->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_EQ(FOwn->Value(), -4);
}

TEST(QtProgressPlatformTest, EscapeIsSeenAndOtherInputIsHeldOff)
{
    QLineEdit edit;
    edit.show();
    // Posted events wait in the queue, where the platform has to find them; Qt takes ownership of
    // both.
    QCoreApplication::postEvent(&edit,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(&edit,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    TQtProgressPlatform platform;
    EXPECT_TRUE(platform.EscapePressed());
    EXPECT_EQ(edit.text(), ""); // no typing into the windows while the work runs
    // The first call used up the only Escape.
    EXPECT_FALSE(platform.EscapePressed());
}

} // namespace
} // namespace ovl::test
