// List-choice rows: integer combos, pictures, placements, line styles and
// fonts; their values, merges and editors, alone and in a property tree.

#include "controls/inspector/PropertyEditors.h"
#include "controls/inspector/PropertyTree.h"
#include "controls/tests/RowEditorFixture.h"
#include "controls/trees/SelectorGlyphs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/rtl/Exception.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QAbstractItemView>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {

namespace {

/// The texts a paint recorded.
std::vector<std::string> Texts(const TRecordingDC& dc)
{
    std::vector<std::string> texts;
    for (const auto& call : dc.Calls())
        if (call.Call.Kind == TDrawCall::dcText)
            texts.push_back(call.Call.Text);
    return texts;
}

} // namespace

TEST(PropertyIntCombo, ValuesByIndex)
{
    struct TCase {
        int Value;
        std::string Text;
        bool Boolean;
    } cases[] = {{5, "", true}, {1, "b", true}, {0, "a", false}, {-1, "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TProperties list(nullptr);
        TPropertyIntCombo* row = list.AddIntCombo("c", c.Value, {"a", "b", "c"}, {1});
        EXPECT_EQ(row->AsString(), c.Text) << c.Value;
        EXPECT_EQ(row->AsInteger(), c.Value);
        EXPECT_DOUBLE_EQ(row->AsDouble(), c.Value);
        EXPECT_EQ(row->AsBoolean(), c.Boolean) << c.Value;
        EXPECT_EQ(row->RowNumber(), 1);
        int lo = 0, hi = 0;
        row->GetRowNumberRange(lo, hi);
        EXPECT_EQ(lo, hi); // not resizable
    }
}

TEST(PropertyRowValues, ByClass)
{
    TProperties list(nullptr);
    struct TCase {
        const char* Name;
        TProperty* Row;
        std::string Text;
        int Integer;
        double Double;
        bool Boolean;
    } cases[] = {
        {"text", list.AddText("t", "2.5", {1}), "2.5", 0, 2.5, true},
        {"memo", list.AddMemo("m", "0", 3, {2}), "0", 0, 0, false},
        {"point text", list.AddPointText("p", ptpCenter, {3}), "По центру", 4, 4, true},
        {"line text", list.AddLineText("l", ltpTopCopy, {4}), "Над линией с повторами", 0, 0, true},
        {"line style", list.AddLineStyle("s", lsClear, {5}), "Нет линии", 0, 0, true},
        {"font name", list.AddFontName("f", "Нет такого", {6}), "Нет такого", 0, 0, true},
        {"charset", list.AddFontCharset("c", "Нет такого", 204, {7}), SDefaultCharsetName, 204, 204,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Row->AsString(), c.Text) << c.Name;
        EXPECT_EQ(c.Row->AsInteger(), c.Integer) << c.Name;
        EXPECT_DOUBLE_EQ(c.Row->AsDouble(), c.Double) << c.Name;
        EXPECT_EQ(c.Row->AsBoolean(), c.Boolean) << c.Name;
    }
}

TEST(PropertyIntCombo, ImagesMustMatchTheItems)
{
    TProperties list(nullptr);
    const std::vector<std::string> items{"a", "b"};
    const std::vector<int> one{7};
    try {
        list.AddIntComboImages("c", 0, items, one, {1});
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), SIntComboImagesMismatch);
    }
    EXPECT_EQ(list.Count(), 0);

    const std::vector<int> two{7, -1};
    TPropertyIntCombo* row = list.AddIntComboImages("c", 0, items, two, {1});
    EXPECT_EQ(row->ItemImage(0), 7);
    // An item picture shows only in a rectangle of at least 11 pixels here.
    EXPECT_TRUE(row->HasItemPicture({0, 0, 50, 11}, 0));
    EXPECT_FALSE(row->HasItemPicture({0, 0, 50, 10}, 0));
    EXPECT_FALSE(row->HasItemPicture({0, 0, 50, 20}, 1));
    EXPECT_FALSE(row->HasItemPicture({0, 0, 50, 20}, 2));
}

TEST(PropertyIntCombo, Merges)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> ItemsA, ItemsB;
        int ValueA, ValueB;
        int WidthA, WidthB;
        int ItemCount, Value, Width;
    } cases[] = {
        {"same", {"a", "b"}, {"a", "b"}, 1, 1, 80, 80, 2, 1, 80},
        {"values differ", {"a", "b"}, {"a", "b"}, 0, 1, 80, 120, 2, -1, 120},
        {"items differ", {"a", "b"}, {"a", "c"}, 1, 1, 80, 0, 0, 1, 0},
        {"counts differ", {"a", "b"}, {"a"}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TProperties a(nullptr), b(nullptr);
        a.AddIntCombo("c", c.ValueA, std::span<const std::string>(c.ItemsA), {1})
            ->SetControlWidth(c.WidthA);
        b.AddIntCombo("c", c.ValueB, std::span<const std::string>(c.ItemsB), {1})
            ->SetControlWidth(c.WidthB);
        a.CompoundWith({&b});
        auto* row = static_cast<TPropertyIntCombo*>(a.Properties(0));
        EXPECT_EQ(row->ItemCount(), c.ItemCount) << c.Name;
        EXPECT_EQ(row->Value(), c.Value) << c.Name;
        EXPECT_EQ(row->ControlWidth(), c.Width) << c.Name;
        if (c.ItemCount == 0) {
            EXPECT_EQ(row->AsString(), "") << c.Name;
            TRecordingDC dc;
            TCanvas canvas(&dc);
            row->PaintValueText(canvas, {0, 0, 100, 15}, 0);
            EXPECT_TRUE(Texts(dc).empty() || Texts(dc) == std::vector<std::string>{""}) << c.Name;
        }
    }
}

TEST(PropertyIntCombo, EditorWidthAndValueFromCode)
{
    QWidget parent;
    parent.resize(300, 40);
    struct TCase {
        int ControlWidth, Width;
    } cases[] = {{80, 80}, {0, 200}, {300, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ControlWidth << " " << c.Width);
        TProperties list(nullptr);
        TPropertyIntCombo* row = list.AddIntCombo("c", 1, {"a", "b", "c"}, {1});
        row->SetControlWidth(c.ControlWidth);
        row->ShowEditor(&parent, {10, 5, 210, 25}, false);
        ASSERT_TRUE(row->Edit());
        EXPECT_EQ(row->Edit()->width(), c.Width) << c.ControlWidth;
        EXPECT_EQ(row->Edit()->x(), 10);
        EXPECT_EQ(row->Edit()->count(), 3);
        EXPECT_EQ(row->Edit()->currentIndex(), 1);
        row->SetValue(2);
        EXPECT_EQ(row->Edit()->currentIndex(), 2);
        row->HideEditor();
        EXPECT_FALSE(row->Edit());
    }
}

TEST(PropertyIntComboPictures, ItemsAndPainting)
{
    TBitmap red(4, 4), blue(4, 4);
    const std::vector<const TGraphic*> pictures{&red, &blue};
    TProperties list(nullptr);
    TPropertyIntComboPictures* row =
        list.AddIntComboPictures("p", 1, pictures, true, true, "C:/pictures/tree.bmp", {1});
    EXPECT_EQ(row->ItemCount(), 5);
    EXPECT_EQ(row->RowNumber(), 3);
    EXPECT_FALSE(row->ItemPicture(0));
    ASSERT_TRUE(row->ItemPicture(1));
    EXPECT_NE(row->ItemPicture(1), &red); // a copy
    EXPECT_EQ(row->ItemPicture(2)->Width(), 4);
    EXPECT_FALSE(row->ItemPicture(3));
    int height = 0;
    row->MeasureItem(0, height);
    EXPECT_EQ(height, 42);

    struct TCase {
        int Index;
        std::vector<std::string> Texts;
    } cases[] = {
        {0, {SPictureNone}},
        {3, {"C:/pictures/tree.bmp"}},
        {4, {SPictureLoad}},
        {1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Index);
        TRecordingDC dc;
        TCanvas canvas(&dc);
        row->DrawItem(c.Index, canvas, {0, 0, 300, 42}, 0, false);
        EXPECT_EQ(Texts(dc), c.Texts) << c.Index;
    }

    // The pictures outlive the row they were copied from.
    TPropertyIntComboPictures copy(&list);
    copy.Assign(row);
    list.Clear();
    ASSERT_TRUE(copy.ItemPicture(2));
    EXPECT_EQ(copy.ItemPicture(2)->Height(), 4);
    EXPECT_TRUE(copy.AllowPictureLoad());
}

TEST(PropertyPlacementRows, PointItemsMirrorThePlacement)
{
    for (int p = ptpRightBottom; p <= ptpLeftTop; ++p) {
        TProperties list(nullptr);
        TPropertyPointText* row = list.AddPointText("p", TPointTextPlacement(p), {1});
        ASSERT_EQ(row->ItemCount(), 9);
        EXPECT_EQ(row->ItemIndex(), 8 - p);
        EXPECT_EQ(row->AsInteger(), p);
        EXPECT_EQ(row->ItemImage(8 - p), 3127 + p);
    }
    TProperties list(nullptr);
    TPropertyPointText* row = list.AddPointText("p", ptpCenter, {1});
    EXPECT_EQ(row->AsString(), "По центру");
    EXPECT_EQ(list.AddPointText("q", ptpLeftTop, {2})->AsString(), "Справа снизу");

    TPropertyLineText* line = list.AddLineText("l", ltpCenterRight, {3});
    EXPECT_EQ(line->ItemCount(), 12);
    EXPECT_EQ(line->ItemIndex(), 7);
    EXPECT_EQ(line->AsString(), "По центру справа");
    EXPECT_EQ(line->GetItemPictureWidth(), GetLineTextBitmap(ltpTopCopy).Width());
}

TEST(PropertyPlacementRows, MergesShowNoItem)
{
    TProperties a(nullptr), b(nullptr);
    a.AddPointText("p", ptpTop, {1});
    b.AddPointText("p", ptpLeft, {1});
    a.AddLineText("l", ltpTopLeft, {2});
    b.AddLineText("l", ltpBottomLeft, {2});
    a.AddLineStyle("s", lsDash, {3});
    b.AddLineStyle("s", lsDot, {3});
    a.AddLineStyle("same", lsSolid2, {4});
    b.AddLineStyle("same", lsSolid2, {4});
    a.CompoundWith({&b});
    ASSERT_EQ(a.Count(), 4);
    for (int i = 0; i < 3; ++i) {
        auto* row = static_cast<TPropertyIntComboCustom*>(a.Properties(i));
        EXPECT_EQ(row->ItemIndex(), -1) << i;
        EXPECT_EQ(row->AsString(), "") << i;
        EXPECT_EQ(row->AsInteger(), MixedPlacement) << i;
    }
    EXPECT_EQ(a.Properties(3)->AsString(), "Сплошная (толщина 2)");

    QWidget parent;
    auto* point = static_cast<TPropertyPointText*>(a.Properties(0));
    point->ShowEditor(&parent, {0, 0, 200, 20}, false);
    EXPECT_EQ(point->Edit()->currentIndex(), -1);
}

TEST(PropertyPlacementRows, LineStyleLists)
{
    struct TCase {
        TLineStyle Max;
        int Count;
        std::string Last;
        int LastImage;
    } cases[] = {
        {lsSolid1, 6, "Сплошная", 3654},
        {lsSolid3, 8, "Сплошная (толщина 3)", 3655},
        {lsSolid10, 15, "Сплошная (толщина 10)", 3662},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " " << c.Last << " " << c.LastImage);
        TProperties list(nullptr);
        TPropertyLineStyle* row = list.AddLineStyle("s", lsDot, {1}, c.Max);
        ASSERT_EQ(row->ItemCount(), c.Count);
        EXPECT_EQ(row->ItemText(c.Count - 1), c.Last);
        EXPECT_EQ(row->ItemImage(c.Count - 1), c.LastImage);
        EXPECT_EQ(row->ItemText(0), "Нет линии");
        EXPECT_EQ(row->ItemImage(2), 3650);
    }
    TProperties list(nullptr);
    TPropertyLineStyle* row = list.AddLineStyle("s", lsSolid2, {1});
    row->SetMaxLineStyle(lsSolid5);
    EXPECT_EQ(row->LineStyle(), lsSolid2);
    row->SetMaxLineStyle(lsDot);
    EXPECT_EQ(row->LineStyle(), lsDot);
}

TEST(PropertyFontRows, NamesAndCharsets)
{
    TProperties list(nullptr);
    TPropertyFontName* fonts = list.AddFontName("f", "Нет такого шрифта", {1});
    EXPECT_EQ(fonts->AsString(), "Нет такого шрифта");
    EXPECT_EQ(fonts->ItemIndex(), -1);
    int scalable = 0;
    for (const TFontFamily& family : GetFontNames())
        scalable += family.Kind == fkTrueType;
    ASSERT_GT(scalable, 0);
    EXPECT_EQ(fonts->ItemCount(), scalable);
    for (int i = 0; i < fonts->ItemCount(); ++i)
        EXPECT_EQ(fonts->ItemImage(i), fkTrueType) << fonts->ItemText(i);
    const std::string first = fonts->ItemText(0);
    fonts->SetFontName(first);
    EXPECT_EQ(fonts->ItemIndex(), 0);
    int height = 0;
    fonts->MeasureItem(0, height);
    EXPECT_EQ(height, 20);

    QWidget parent;
    TPropertyFontName* absent = list.AddFontName("g", "Нет такого шрифта", {2});
    absent->ShowEditor(&parent, {0, 0, 200, 20}, false);
    EXPECT_EQ(absent->Edit()->currentIndex(), -1);

    TPropertyFontCharset* none = list.AddFontCharset("c", "Нет такого шрифта", 1, {3});
    ASSERT_EQ(none->ItemCount(), 1);
    EXPECT_EQ(none->ItemText(0), SDefaultCharsetName);
    EXPECT_EQ(none->ItemCharset(0), 1);
    EXPECT_EQ(none->AsString(), SDefaultCharsetName);
}

TEST(PropertyFontRows, CharsetMergeAndSetFromCode)
{
    TProperties a(nullptr), b(nullptr);
    a.AddFontCharset("c", "Нет такого шрифта", 204, {1});
    b.AddFontCharset("c", "Нет такого шрифта", 0, {1});
    a.CompoundWith({&b});
    auto* merged = static_cast<TPropertyFontCharset*>(a.Properties(0));
    EXPECT_EQ(merged->FontCharset(), MixedFontCharset);
    EXPECT_EQ(merged->ItemIndex(), -1);
    EXPECT_EQ(merged->AsString(), "");
}

// ---- in a tree

using PropertyComboEditorTest = RowEditorTest;

TEST_F(PropertyComboEditorTest, SpaceOpensTheListAndTabMovesOn)
{
    Fill([](TProperties& p) {
        p.AddIntCombo("C", 0, {"a", "b"}, {1});
        p.AddText("T", "", {2});
    });
    auto* combo = static_cast<TPropertyIntCombo*>(Rows().Properties(0));
    tree->SetCurrent(combo);
    ASSERT_TRUE(combo->Edit());
    EXPECT_FALSE(combo->Edit()->hasFocus());
    EXPECT_TRUE(Key(tree, Qt::Key_Space, Qt::NoModifier, " "));
    EXPECT_TRUE(WaitUntil([&] { return combo->Edit()->view()->isVisible(); }));
    combo->Edit()->hidePopup();
    Drain();
    Activate(&form, combo->Edit()); // the offscreen platform does not give it back

    combo->Edit()->setCurrentIndex(1);
    Drain();
    EXPECT_EQ(combo->Value(), 1);
    EXPECT_EQ(changes, std::vector<std::string>{"b"});

    Key(combo->Edit(), Qt::Key_Tab);
    Drain();
    EXPECT_EQ(tree->Current(), Rows().Properties(1));
    EXPECT_TRUE(tree->hasFocus());
    EXPECT_FALSE(combo->Edit());
}

TEST_F(PropertyComboEditorTest, ChoicesOfPlacementAndCharsetRows)
{
    // A family with at least two character sets.
    std::string family;
    std::vector<TFontCharset> sets;
    for (const TFontFamily& f : GetFontNames()) {
        sets.clear();
        GetFontCharsets(f.Name, &sets);
        if (sets.size() >= 2) {
            family = f.Name;
            break;
        }
    }
    ASSERT_FALSE(family.empty());
    Fill([&](TProperties& p) {
        p.AddPointText("P", ptpCenter, {1});
        p.AddFontCharset("C", family, sets[0].Charset, {2});
    });
    auto* point = static_cast<TPropertyPointText*>(Rows().Properties(0));
    tree->SetCurrent(point);
    ASSERT_TRUE(point->Edit());
    EXPECT_EQ(point->Edit()->currentIndex(), 4);
    point->Edit()->setCurrentIndex(0);
    Drain();
    EXPECT_EQ(point->Placement(), ptpLeftTop);
    EXPECT_EQ(changes, std::vector<std::string>{"Справа снизу"});

    changes.clear();
    auto* charset = static_cast<TPropertyFontCharset*>(Rows().Properties(1));
    tree->SetCurrent(charset);
    ASSERT_TRUE(charset->Edit());
    EXPECT_EQ(charset->Edit()->currentIndex(), 0);
    charset->SetFontCharset(sets[1].Charset);
    EXPECT_EQ(charset->Edit()->currentIndex(), 1);
    Drain();
    EXPECT_TRUE(changes.empty());

    charset->Edit()->setCurrentIndex(0);
    Drain();
    EXPECT_EQ(charset->FontCharset(), sets[0].Charset);
    EXPECT_EQ(changes, std::vector<std::string>{sets[0].Name});
}

} // namespace ovl::test
