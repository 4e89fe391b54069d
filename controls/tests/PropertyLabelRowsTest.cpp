// Progress, multi-line and custom rows: values, limits, merges and the
// classic bar through the recording device.

#include "base/gui/ImageList.h"
#include "controls/inspector/Properties.h"
#include "controls/tests/RowEditorFixture.h"
#include "controls/trees/ExTreeView.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>

namespace ovl::test {

namespace {

/// The fill rectangles a paint recorded.
std::vector<TRect> Fills(const TRecordingDC& dc)
{
    // The rectangles stay in the order they were drawn. One bar may take several fills, so the
    // tests below measure the outer edges of them all instead of expecting a single rectangle.
    std::vector<TRect> fills;
    for (const auto& call : dc.Calls())
        if (call.Call.Kind == TDrawCall::dcFillRect)
            fills.push_back(call.Call.Rect);
    return fills;
}

} // namespace

TEST(PropertyProgress, ValuesByMode)
{
    // The integer is the percentage rounded to a whole number: 0.256 gives 25.6 and so 26. Digits
    // of -1 hand the choice to the collection, whose two decimals give "25.60". The mode decides
    // about the text alone: without ppmDefined it is empty, while the number, the double and the
    // boolean still follow the progress.
    struct TCase {
        const char* Name;
        TPropertyProgressMode Mode;
        double Progress;
        int Digits;
        std::string Text;
        int Integer;
        bool Boolean;
    } cases[] = {
        {"defined, one digit", ppmDefined, 0.256, 1, "25.6", 26, true},
        {"collection digits", ppmDefined, 0.256, -1, "25.60", 26, true},
        {"zero", ppmDefined, 0, 1, "0.0", 0, false},
        {"undefined shows no text", ppmUndefined, 0.256, 1, "", 26, true},
        {"none shows no text", ppmNone, 0.5, 1, "", 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRootProperties root;
        root.Clear(); // two decimals
        TPropertyProgress* row = root.AddProgress("p", {1});
        EXPECT_EQ(row->ProgressMode(), ppmNone) << c.Name;
        row->SetProgressMode(c.Mode);
        row->SetDigits(c.Digits);
        row->SetProgress(c.Progress);
        EXPECT_EQ(row->AsString(), c.Text) << c.Name;
        EXPECT_EQ(row->AsInteger(), c.Integer) << c.Name;
        EXPECT_DOUBLE_EQ(row->AsDouble(), c.Progress) << c.Name;
        EXPECT_EQ(row->AsBoolean(), c.Boolean) << c.Name;
    }
}

TEST(PropertyProgress, OutOfRangeProgressByMode)
{
    TProperties list(nullptr);
    TPropertyProgress* row = list.AddProgress("p", {1});
    // The mode is set before the progress because the two modes treat a value outside 0 to 1
    // differently. Defined progress is held at the nearer end, so 1.5 becomes 1 and -0.5 becomes
    // 0.
    row->SetProgressMode(ppmDefined);
    row->SetProgress(1.5);
    EXPECT_DOUBLE_EQ(row->Progress(), 1);
    row->SetProgress(-0.5);
    EXPECT_DOUBLE_EQ(row->Progress(), 0);
    // Undefined progress wraps instead, keeping the fraction without its sign: 1.5 becomes 0.5 and
    // -2.25 becomes 0.25. Wrapping downwards to the next whole number would have given 0.75 for
    // the latter.
    row->SetProgressMode(ppmUndefined);
    row->SetProgress(1.5);
    EXPECT_DOUBLE_EQ(row->Progress(), 0.5);
    row->SetProgress(-2.25);
    EXPECT_DOUBLE_EQ(row->Progress(), 0.25);
}

TEST(PropertyProgress, ClassicUndefinedBlock)
{
    // This list belongs to no tree, and the bar arrives as plain fills. In a tree the style paints
    // it as one picture, which Fills would not find.
    TProperties list(nullptr);
    TPropertyProgress* row = list.AddProgress("p", {1});
    row->SetProgressMode(ppmUndefined);
    row->SetProgress(0.5);
    TRecordingDC dc;
    TCanvas canvas(&dc);
    row->PaintValueText(canvas, {10, 0, 210, 16}, 0);
    const std::vector<TRect> fills = Fills(dc);
    ASSERT_FALSE(fills.empty());
    // The extreme start values let the first rectangle set both edges. Top and bottom are compared
    // for each fill, one pixel inside the 16 pixel high value.
    int left = INT_MAX, right = INT_MIN;
    for (const TRect& r : fills) {
        left = std::min(left, r.Left);
        right = std::max(right, r.Right);
        EXPECT_EQ(r.Top, 1);
        EXPECT_EQ(r.Bottom, 15);
    }
    // The value is 200 pixels wide and starts at 10, so progress 0.5 puts the block's left edge at
    // 10 + 100. The block is 15 pixels wide.
    EXPECT_EQ(left, 10 + 100);
    EXPECT_EQ(right, 10 + 115);
}

TEST(PropertyProgress, ClassicDefinedBarAndHandler)
{
    TProperties list(nullptr);
    TPropertyProgressMode asked = ppmNone;
    // The handler returns the progress and may change the mode through its reference. It first
    // sees the row's own mode, still ppmNone here, and the mode it writes is what ProgressMode()
    // gives after the paint.
    TPropertyProgress* row = list.AddProgress("p",
                                              [&](TPropertyProgress*, TPropertyProgressMode& mode) {
                                                  asked = mode;
                                                  mode = ppmDefined;
                                                  return 0.25;
                                              },
                                              {1});
    TRecordingDC dc;
    TCanvas canvas(&dc);
    row->PaintValueText(canvas, {0, 0, 200, 16}, 0);
    EXPECT_EQ(asked, ppmNone);
    EXPECT_EQ(row->ProgressMode(), ppmDefined);
    int right = 0;
    for (const TRect& r : Fills(dc))
        right = std::max(right, r.Right);
    // A quarter of the 200 pixel value is filled, and the value starts at 0, so the right edge is
    // 50.
    EXPECT_EQ(right, 50);
    std::vector<COLORREF> textColors;
    for (const auto& call : dc.Calls())
        if (call.Call.Kind == TDrawCall::dcText) {
            // The painted text carries a percent sign, which AsString() leaves out.
            EXPECT_EQ(call.Call.Text, "25.0%");
            textColors.push_back(call.State.TextColor);
        }
    // The text does not reach into the filled quarter: drawn once, black.
    EXPECT_EQ(textColors, std::vector<COLORREF>{0});

    // With the handler gone the progress set on the row counts again. The mode is not set anew, as
    // the handler already left it at ppmDefined.
    row->SetOnGetProgress(nullptr);
    row->SetProgress(1);
    // A fresh device keeps the calls of the first paint out of the second check.
    TRecordingDC full;
    TCanvas fullCanvas(&full);
    row->PaintValueText(fullCanvas, {0, 0, 200, 16}, 0);
    textColors.clear();
    for (const auto& call : full.Calls())
        if (call.Call.Kind == TDrawCall::dcText)
            textColors.push_back(call.State.TextColor);
    // A full bar lies behind the whole text, which is now drawn twice: black first, then white.
    // The comparison depends on that order.
    EXPECT_EQ(textColors, (std::vector<COLORREF>{0, RGB(255, 255, 255)}));
}

TEST(PropertyMultirow, LimitsFollowEachOther)
{
    TProperties list(nullptr);
    auto* row = list.AddOf<TPropertyMultirow>(nullptr, "m", {1}, -1);
    EXPECT_EQ(row->RowNumber(), 3);
    // The maximum stops at 20 whatever is asked for.
    row->SetMaxRowNumber(25);
    EXPECT_EQ(row->MaxRowNumber(), 20);
    row->SetMaxRowNumber(3);
    // A limit moved past the other one takes it along, and the row number follows into the new
    // range. A minimum of 5 lifts the maximum and the number from 3 to 5; a maximum of 2 then
    // pulls the minimum and the number down to 2.
    row->SetMinRowNumber(5);
    EXPECT_EQ(row->MaxRowNumber(), 5);
    EXPECT_EQ(row->RowNumber(), 5);
    row->SetMaxRowNumber(2);
    EXPECT_EQ(row->MinRowNumber(), 2);
    EXPECT_EQ(row->RowNumber(), 2);
    // The minimum does not go below one row.
    row->SetMinRowNumber(0);
    EXPECT_EQ(row->MinRowNumber(), 1);
}

TEST(PropertyMultirow, MergeTakesTheSmallerLimits)
{
    TProperties a(nullptr), b(nullptr);
    for (auto [list, lo, hi] : {std::tuple{&a, 2, 20}, std::tuple{&b, 3, 10}}) {
        auto* row = list->AddOf<TPropertyMultirow>(nullptr, "m", {1}, -1);
        row->SetMaxRowNumber(hi);
        row->SetMinRowNumber(lo);
    }
    // The merge works on the rows of list a in place. Each limit is taken as the smaller of the
    // two, which is not the overlap of the ranges: 2 to 20 with 3 to 10 gives 2 to 10, not 3 to
    // 10.
    a.CompoundWith({&b});
    auto* merged = static_cast<TPropertyMultirow*>(a.Properties(0));
    EXPECT_EQ(merged->MinRowNumber(), 2);
    EXPECT_EQ(merged->MaxRowNumber(), 10);
}

TEST(PropertyCustom, PaintFocusAndMerge)
{
    TProperties list(nullptr);
    std::vector<TRect> painted;
    auto paint = [&](TProperty*, TCanvas&, const TRect& r, unsigned) { painted.push_back(r); };
    TPropertyCustom* row = list.AddCustom("c", 4, RowNumberRange(2, 6), paint, {1});
    EXPECT_EQ(row->RowNumber(), 4);
    int lo = 0, hi = 0;
    row->GetRowNumberRange(lo, hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 6);
    EXPECT_TRUE(row->HasValueColumn());
    EXPECT_TRUE(row->KeepsValuePainted());

    TRecordingDC dc;
    TCanvas canvas(&dc);
    // Without source paint the handler gets the left edge of the value rectangle as it was passed
    // in.
    row->PaintValueText(canvas, {5, 0, 100, 60}, 0);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].Left, 5);

    TRect focus{0, 0, 50, 10};
    // The row closes the focus rectangle to zero width, so there is no area left for a focus
    // frame.
    row->GetFocusRect(canvas, focus);
    EXPECT_EQ(focus.Right, focus.Left);

    unsigned flags = tdoDrawHorzLine | tdoDrawImage | tdoDrawText | tdoDrawVertLines;
    row->AdjustPaintFlags(flags);
    EXPECT_EQ(flags, unsigned(tdoDrawHorzLine | tdoDrawImage | tdoDrawText | tdoDrawVertLines));
    // Source paint lets the drawing run over the name column, so the row has no separate value
    // column. Of the flags passed in, just the vertical lines remain, and the resize line is
    // added.
    row->SetSourcePaint(true);
    EXPECT_FALSE(row->HasValueColumn());
    row->AdjustPaintFlags(flags);
    EXPECT_EQ(flags, unsigned(tdoDrawVertLines | tdoDrawResizeLine));

    // Handlers of other code do not survive a merge; source paint of either does.
    TProperties other(nullptr);
    TPropertyCustom* second = other.AddCustom(
        "c", 4, RowNumberRange(2, 6), [](TProperty*, TCanvas&, const TRect&, unsigned) {}, {1});
    list.CompoundWith({&other});
    EXPECT_FALSE(row->OnPaint());
    EXPECT_TRUE(row->SourcePaint());
    // The merge changes the receiving list alone; the row of the other list keeps its own setting.
    EXPECT_FALSE(second->SourcePaint());
}

} // namespace ovl::test

namespace ovl::test {

using PropertyLabelRowsTreeTest = RowEditorTest;

TEST_F(PropertyLabelRowsTreeTest, SourcePaintSpansTheNameColumn)
{
    std::vector<TRect> painted;
    Fill([&](TProperties& p) {
        TPropertyLabel* group = p.AddLabel("Группа", {1});
        group->SetExpanded(true);
        group->GetSubProperties()->AddCustom(
            "Рисунок", 2, RowNumberRange(1, 4), true,
            [&](TProperty*, TCanvas&, const TRect& r, unsigned) { painted.push_back(r); }, {2});
    });
    // The row is fetched through the tree's collection, as a child of the group, because the
    // painting depends on its node there.
    TProperty* custom = Rows().Properties(0)->GetSubProperties()->Properties(0);
    ASSERT_TRUE(custom->Node());
    TRecordingDC dc;
    TCanvas canvas(&dc);
    custom->PaintValueText(canvas, {200, 0, 400, 32}, 0);
    ASSERT_EQ(painted.size(), 1u);
    // The passed value rectangle starts at 200, but the drawing begins one pixel left of the
    // node's text. The right edge stays as passed.
    EXPECT_EQ(painted[0].Left, tree->DisplayRect(custom->Node(), true).Left - 1);
    EXPECT_EQ(painted[0].Right, 400);

    // Under a parent with an image the row reaches one indent further left.
    TImageList images;
    // The image index set on the parent below needs a picture at position 0 of the list.
    images.Add(QImage(16, 16, QImage::Format_ARGB32));
    tree->SetImages(&images);
    Rows().Properties(0)->SetImageIndex(0);
    custom->PaintValueText(canvas, {200, 0, 400, 32}, 0);
    ASSERT_EQ(painted.size(), 2u);
    // The text position is read again after the change, since the images may have moved it.
    EXPECT_EQ(painted[1].Left, tree->DisplayRect(custom->Node(), true).Left - 1 - tree->Indent());
    // The image list is local to this test while the tree belongs to the fixture and outlives it,
    // so the list is detached before it goes.
    tree->SetImages(nullptr);
}

TEST_F(PropertyLabelRowsTreeTest, ThemedBarInATree)
{
    Fill([](TProperties& p) {
        TPropertyProgress* row = p.AddProgress("Загрузка", {1});
        row->SetProgressMode(ppmDefined);
        row->SetProgress(0.5);
    });
    TRecordingDC dc;
    TCanvas canvas(&dc);
    Rows().Properties(0)->PaintValueText(canvas, {10, 0, 210, 16}, 0);
    // The tree's style draws the bar, which lands as one picture.
    ASSERT_EQ(dc.Blits().size(), 1u);
    // The picture starts at the left edge of the value rectangle, not at that of the row.
    EXPECT_EQ(dc.Blits()[0].Call.Dest.Left, 10);
}

} // namespace ovl::test
