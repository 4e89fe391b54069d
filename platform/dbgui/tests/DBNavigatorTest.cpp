/*
 * Checks a navigator bar and a lookup list that share one data source with the fixture's grid.
 * Button clicks act on the dataset, and the enabled buttons are then read back as a string to see
 * how they follow its position and state.
 */
#include "platform/dbgui/DBNavigator.h"

#include "platform/dbgui/DBLookupListBox.h"
#include "platform/dbgui/tests/GridFixture.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace ovl {
namespace {

class DBNavigatorTest : public ::testing::Test, public test::TCityGrid {
public:
    DBNavigatorTest() { Nav.SetDataSource(&Source); }

    /// The enabled buttons as a string of their first letters (F P N L I D E S C R).
    std::string Enabled() const
    {
        // Button i takes letter i, so the letters must keep the order of TNavigateBtn; a disabled
        // button gives '-'.
        std::string result;
        for (int i = 0; i < NavigateBtnCount; ++i)
            result += Nav.Button(TNavigateBtn(i))->isEnabled() ? "FPNLIDESCR"[i] : '-';
        return result;
    }

    TDBNavigator Nav;
};

TEST_F(DBNavigatorTest, ButtonsFollowPositionAndState)
{
    EXPECT_EQ(Enabled(), "--NLIDE--R") << "the grid's reading keeps the dataset at its start";
    Nav.BtnClick(nbLast);
    EXPECT_EQ(Id(), 5);
    EXPECT_EQ(Enabled(), "FP--IDE--R");
    // While editing, delete, edit and refresh are off, and post and cancel come on.
    Nav.BtnClick(nbEdit);
    EXPECT_EQ(Enabled(), "FP--I--SC-");
    Nav.BtnClick(nbCancel);
    // Read-only turns off insert, delete and edit; moving and refreshing stay.
    Ds.SetReadOnly(true);
    Ds.Refresh();
    EXPECT_EQ(Enabled(), "FPNL-----R") << "the cancel read the record again";
    Ds.Close();
    EXPECT_EQ(Enabled(), "----------");
}

TEST_F(DBNavigatorTest, DeleteAsksFirstAndHintsAreRussian)
{
    // The answer is queued before the click that asks for it.
    Dialogs->QueueAnswer(mrCancel);
    Nav.BtnClick(nbDelete);
    EXPECT_EQ(Ds.Rows().size(), 5u);
    Dialogs->QueueAnswer(mrOk);
    Nav.BtnClick(nbDelete);
    EXPECT_EQ(Ds.Rows().size(), 4u);
    EXPECT_EQ(Nav.Hint(nbFirst), "Первая запись");
    EXPECT_EQ(Nav.Hint(nbRefresh), "Перечитать запись");
    // A mask with one bit per button, shifted by its TNavigateBtn value.
    Nav.SetVisibleButtons((1u << nbPost) | (1u << nbCancel) | (1u << nbRefresh));
    EXPECT_EQ(Nav.VisibleCount(), 3);
    EXPECT_TRUE(Nav.Button(nbFirst)->isHidden());
}

TEST_F(DBNavigatorTest, LookupListShowsListFieldsAndStandsForTheKey)
{
    TDBLookupListBox list;
    list.SetListSource(&Source);
    list.SetKeyField("ID");
    // The unknown name is skipped and the others are joined with \", \".
    list.SetListField("Name;Missing;Region");
    ASSERT_EQ(list.count(), 5);
    EXPECT_EQ(list.item(1)->text(), "Город 2, Юг");
    Ds.MoveBy(2);
    list.SetKeyValue(Variant(4));
    EXPECT_EQ(list.currentRow(), 3);
    EXPECT_EQ(list.KeyValue(), Variant(4));
    EXPECT_EQ(Id(), 3) << "reading the list keeps the record";
    list.SetKeyValue(Variant::Null());
    EXPECT_TRUE(list.KeyValue().IsNull());
    list.SetRowCount(3);
    // Three rows plus the frame above and below.
    EXPECT_EQ(list.DropDownHeight(), 3 * list.sizeHintForRow(0) + 2 * list.frameWidth());
}

} // namespace
} // namespace ovl
