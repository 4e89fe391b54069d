/*
 * Tests the choice of a selection cursor from modifier keys, the mapping between cursor names and
 * indexes, and the table that installs, looks up and composes cursors. Tests that need a table
 * build their own, so nothing carries over between them; only the last one uses the table shared
 * by the application.
 */
#include "base/gui/Cursors.h"

#include "base/gui/ImageList.h"
#include "platform/rtl/Startup.h"

#include <QImage>
#include <gtest/gtest.h>

#include <set>

namespace ovl::test {
namespace {

// The combined rows fix the precedence: Shift wins over Ctrl (111), and Ctrl over Alt (113). A
// mouse button alone changes nothing (110).
TEST(Cursors, SelectionCursorByModifierKeys)
{
    const struct {
        TShiftState Shift;
        int Cursor;
    } cases[] = {
        {0, 110},      {ssShift, 111},          {ssCtrl, 113},
        {ssAlt, 112},  {ssShift | ssCtrl, 111}, {ssCtrl | ssAlt, 113},
        {ssLeft, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cursor);
        EXPECT_EQ(CursorForShiftState(c.Shift), c.Cursor) << c.Shift;
    }
}

// Each part between underscores keeps a capital first letter and gets small ones after it,
// whatever its case was: "AIM_Solid" becomes "CursorAimSolid".
TEST(Cursors, RegisteredNames)
{
    EXPECT_EQ(CursorRegisteredName("ZOOM_IN"), "CursorZoomIn");
    EXPECT_EQ(CursorRegisteredName("AIM_Solid"), "CursorAimSolid");
    EXPECT_EQ(CursorRegisteredName("NUMBER1"), "CursorNumber1");
    EXPECT_EQ(CursorRegisteredName("SELECTING_ADJUST_POINTS_MINUS"),
              "CursorSelectingAdjustPointsMinus");
}

TEST(Cursors, EveryNamedCursorIsReachableByIndexAndName)
{
    TCursorTable table;
    EXPECT_FALSE(table.IsInstalled(crPan));
    table.RegisterCursors(); // no cursor images here: standard cursors stand in
    int count = 0;
    const TNamedCursor* named = NamedCursors(count);
    // A cursor added to the list needs this count raised, and the range below too if its index
    // lies outside it.
    ASSERT_EQ(count, 175);
    std::set<int> indexes;
    for (int i = 0; i < count; ++i) {
        const int index = named[i].Index;
        EXPECT_TRUE(index >= 100 && index <= 308);
        // insert reports false for an index already in the set, so two names cannot share one.
        // Gaps are allowed: the range has 209 values for 175 names.
        EXPECT_TRUE(indexes.insert(index).second) << index;
        EXPECT_TRUE(table.IsInstalled(index)) << index;
        int found = 0;
        EXPECT_TRUE(table.IdentToCursor(CursorRegisteredName(named[i].Name), found));
        EXPECT_EQ(found, index);
    }
    std::string name;
    EXPECT_TRUE(table.CursorToIdent(251, name));
    EXPECT_EQ(name, "CursorAimSolid");
    int index = 0;
    // Names are found without regard to letter case.
    EXPECT_TRUE(table.IdentToCursor("cursorhandpoint", index));
    EXPECT_EQ(index, crHandPoint);
    EXPECT_TRUE(table.IdentToCursor("CursorSizeAll", index));
    EXPECT_EQ(index, -22);
    EXPECT_FALSE(table.IdentToCursor("CursorNoSuchThing", index));
    EXPECT_EQ(table.Cursor(crPan).shape(), Qt::OpenHandCursor);
    EXPECT_EQ(table.Cursor(182).shape(), Qt::SizeVerCursor);
    EXPECT_EQ(table.Cursor(crIBeam).shape(), Qt::IBeamCursor);
    // An index that was never installed gives the arrow.
    EXPECT_EQ(table.Cursor(12345).shape(), Qt::ArrowCursor);
}

TEST(Cursors, StartUpListInstallsThem)
{
    TCursorTable table;
    TStartupList list;
    // Only enters the work in the list; the cursors are installed when Initialize runs.
    AddCursorsUnit(list, table);
    EXPECT_FALSE(table.IsInstalled(crZoomIn));
    list.Initialize();
    EXPECT_TRUE(table.IsInstalled(crZoomIn));
}

TEST(Cursors, ColorSelectCursorIsDrawn)
{
    TCursorTable table;
    EXPECT_FALSE(table.IsInstalled(crColorSelect));
    InstallColorSelectCursor(table);
    ASSERT_TRUE(table.IsInstalled(crColorSelect));
    const QCursor cursor = table.Cursor(crColorSelect);
    const QImage image = cursor.pixmap().toImage();
    ASSERT_FALSE(image.isNull());
    // The hot spot lies at the left edge, 31 rows down, so the visible tip has to reach that
    // pixel.
    EXPECT_EQ(cursor.hotSpot(), QPoint(0, 31));
    EXPECT_NE(image.pixelColor(cursor.hotSpot()).alpha(), 0); // the tip is drawn
}

TEST(Cursors, CompositeCursor)
{
    TCursorTable table;
    TImageList images;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    images.Add(red);

    // Captions are ignored while they are switched off.
    EXPECT_EQ(table.MakeCompositeCursor("Подпись", crArrow, 1, -1, &images), crArrow);
    EXPECT_EQ(table.MakeCompositeCursor("", crArrow, 1, 0, nullptr), crArrow);
    EXPECT_EQ(table.MakeCompositeCursor("x", crComposite, 1, 0, &images), crComposite);
    EXPECT_TRUE(table.CompositeImage().isNull());

    table.SetShowCursorCaptions(true);
    ASSERT_EQ(table.MakeCompositeCursor("Подпись", crArrow, 1, -1, &images), crComposite);
    const QImage first = table.CompositeImage();
    EXPECT_GT(first.width(), 40);
    EXPECT_TRUE(table.IsInstalled(crComposite));
    table.MakeCompositeCursor("Подпись", crArrow, 1, -1, &images);
    // Equal cache keys mean the stored image was kept and not drawn again for the same arguments.
    EXPECT_EQ(table.CompositeImage().cacheKey(), first.cacheKey()); // reused
    // A change in the third argument alone is enough to build a new image.
    table.MakeCompositeCursor("Подпись", crArrow, 2, -1, &images);
    EXPECT_NE(table.CompositeImage().cacheKey(), first.cacheKey());

    // An image goes below the cursor, two pixels in.
    ASSERT_EQ(table.MakeCompositeCursor("", crArrow, 0, 0, &images), crComposite);
    const QImage withImage = table.CompositeImage();
    EXPECT_GE(withImage.height(), withImage.width());
    bool redFound = false;
    // Column 2 + 8 = 10 runs through the middle of the 16-pixel red square, whose left edge is at
    // x = 2. The scan stops at the first red row that has no red eight rows higher.
    for (int y = 0; y < withImage.height() && !redFound; ++y)
        redFound = withImage.pixelColor(2 + 8, y) == QColor(255, 0, 0) &&
                   withImage.pixelColor(2 + 8, y - 8) != QColor(255, 0, 0);
    EXPECT_TRUE(redFound);
    // An image index the list lacks: the base cursor.
    EXPECT_EQ(table.MakeCompositeCursor("", crCross, 0, 7, &images), crCross);
}

TEST(Cursors, ScreenTableIsOnePerApplication)
{
    // This table outlives the test, so captions are switched off again at the end.
    TCursorTable& screen = ScreenCursors();
    EXPECT_EQ(&screen, &ScreenCursors());
    // A pixmap cursor in the screen table must go with the application, not after it.
    screen.SetShowCursorCaptions(true);
    // With index -1 and no image list, the caption alone is enough for a composite cursor.
    EXPECT_EQ(screen.MakeCompositeCursor("x", crArrow, 0, -1, nullptr), crComposite);
    screen.SetShowCursorCaptions(false);
}

} // namespace
} // namespace ovl::test
