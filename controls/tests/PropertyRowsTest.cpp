// Rows, their ids and memories, actions and verbs, without a window.

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyActions.h"
#include "controls/inspector/PropertyContainer.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ovl::test {

namespace {

/// A row with a text value, as the typed rows have.
class TTextRow : public TProperty {
public:
    // ClassType returns the address of this object, so a row's class is known by that pointer.
    // AddText hands the same pointer to TProperties::Add to choose what gets created.
    static const TPropertyClassInfo ClassInfo;
    using TProperty::TProperty;
    TPropertyClass ClassType() const override { return &ClassInfo; }
    std::string AsString() const override { return Text; }
    std::string Text;
};
const TPropertyClassInfo TTextRow::ClassInfo =
    MakePropertyClass<TTextRow>("TTextRow", &TProperty::ClassInfo);

// Behaves exactly as TTextRow but carries a class record of its own, with TTextRow as its parent,
// so that MergeWith can be offered a row of a different, derived class.
class TOtherRow : public TTextRow {
public:
    static const TPropertyClassInfo ClassInfo;
    using TTextRow::TTextRow;
    TPropertyClass ClassType() const override { return &ClassInfo; }
};
const TPropertyClassInfo TOtherRow::ClassInfo =
    MakePropertyClass<TOtherRow>("TOtherRow", &TTextRow::ClassInfo);

/// The map view as a recorder.
class TFakeContainer : public IContainer {
public:
    // What one FlashModelPoints call was given, plus what its draw procedure drew. The points are
    // held by value, because the span in the call is only a view of the caller's array.
    struct TFlash {
        std::vector<TModelPoint> Points;
        bool RemoveDuplicates;
        TFlashPointsMode Mode;
        std::vector<std::vector<TPoint>> Drawn; // polylines the draw procedure drew
    };
    void HighlightModelPoint(const TModelPoint& point, const void*) override
    {
        Highlighted.push_back(point);
    }
    // Runs the draw procedure at once, on a recording device, and hands it the data pointer
    // without looking at it. Whatever data points to therefore has to live only for the length of
    // this call. With a null draw procedure Drawn stays empty.
    void FlashModelPoints(std::span<const TModelPoint> points, const void*, bool removeDuplicates,
                          TFlashDrawProc drawProc, const void* data, TFlashPointsMode mode) override
    {
        TFlash flash{{points.begin(), points.end()}, removeDuplicates, mode, {}};
        if (drawProc) {
            TRecordingDC dc;
            TCanvas canvas(&dc);
            drawProc(canvas, data);
            // Only polylines are kept, so the indexes into Drawn are not shifted by pen changes or
            // other drawing calls.
            for (const auto& call : dc.Calls())
                if (call.Call.Kind == TDrawCall::dcPolyline)
                    flash.Drawn.push_back(call.Call.Points);
        }
        Flashes.push_back(flash);
    }
    TCoordinateTransformator* CurrentTransformator(const void*) override { return Transformator; }
    int Cursor() override { return 0; }
    TModelPoint TrackModelPoint(const void*) override { return {}; }
    void SetCursor(int) override {}

    // Borrowed, not owned, and null until a test sets it. It is returned as it stands, which lets
    // a test take the view away again and run a verb without one.
    TCoordinateTransformator* Transformator = nullptr;
    std::vector<TModelPoint> Highlighted;
    std::vector<TFlash> Flashes;
};

/// A view of a given scale with its origin at device (0, 0).
class TScaledTransformator : public TCoordinateTransformator {
public:
    // The scale is in device pixels per model unit: at 2, a length of 50 units covers 100 pixels.
    explicit TScaledTransformator(double scale) : FScale(scale) {}
    double ViewScale() override { return FScale; }

private:
    double FScale;
};

TTextRow* AddText(TProperties& list, const std::string& name, std::initializer_list<int32_t> ids,
                  const std::string& text = {})
{
    // The cast is sound because the class record passed to Add is the one of TTextRow.
    auto* row = static_cast<TTextRow*>(list.Add(&TTextRow::ClassInfo, name, ids));
    row->Text = text;
    return row;
}

} // namespace

TEST(PropertyIds, CounterAndOrder)
{
    // Other tests of this binary may have taken ids: only the sequence is fixed.
    const int32_t first = NewPropertyId();
    // Generated ids start above a thousand million, well away from the small ids such as {1} that
    // these tests write by hand.
    EXPECT_GT(first, 1000000000);
    EXPECT_EQ(NewPropertyId(), first + 1);

    // Ids compare part by part, first part first, as signed numbers. {-7, 9, 9, 9} is below {2} on
    // the first part alone, {1, 2} is above {1, -1}, and parts left out are zero, so {5} equals
    // {5, 0}. The last case is settled only by the fourth part.
    struct TCase {
        TPropertyIds A, B;
        int Expected;
    } cases[] = {
        {{1, 2}, {1, 3}, -1},
        {{1, 2}, {1, -1}, 1},
        {{5}, {5, 0}, 0},
        {{-7, 9, 9, 9}, {2}, -1},
        {{1, 1, 1, 2}, {1, 1, 1, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(CompareIds(c.A, c.B), c.Expected) << c.A.Id << "," << c.A.Id2;
    }
}

TEST(PropertyIds, PacksReplaceAndDefault)
{
    TPropertyIdsPack set;
    set.Add(TPropertyIds{1, 2});
    // Adding the same ids again must not make a second entry, otherwise the single Delete below
    // would leave one behind.
    set.Add(TPropertyIds{1, 2});
    EXPECT_EQ(set.Count(), 1);
    EXPECT_TRUE(set.Exists(TPropertyIds{1, 2}));
    // Deleting ids that were never added is allowed and changes nothing.
    set.Delete(TPropertyIds{9});
    set.Delete(TPropertyIds{1, 2});
    EXPECT_EQ(set.Count(), 0);

    TPropertyNodeCollapser collapser;
    // The second argument is the answer for ids with no entry. The later calls pass the opposite
    // of the stored value, so they succeed only if the entry is really read and not the default.
    EXPECT_TRUE(collapser.GetExpanded({3, 4}, true));
    collapser.SetExpanded({3, 4}, false);
    collapser.SetExpanded({3, 4}, false);
    EXPECT_EQ(collapser.Count(), 1);
    EXPECT_FALSE(collapser.GetExpanded({3, 4}, true));
    collapser.SetExpanded({3, 4}, true);
    EXPECT_TRUE(collapser.GetExpanded({3, 4}, false));

    TPropertyNodeRowNumber rows;
    EXPECT_EQ(rows.GetRowNumber({7}, 2), 2);
    rows.SetRowNumber({7}, 4);
    rows.SetRowNumber({7}, 5);
    // {7} and {7, 0, 0, 0} are the same key, and the second SetRowNumber replaced 4 by 5 instead
    // of adding an entry, so the default 2 is not used.
    EXPECT_EQ(rows.GetRowNumber({7, 0, 0, 0}, 2), 5);
    EXPECT_EQ(rows.Count(), 1);
}

TEST(PropertyRow, DefaultsAndValueReading)
{
    TRootProperties root;
    TTextRow* row = AddText(root, "Длина", {5});
    EXPECT_EQ(row->Ids(), (TPropertyIds{5, 0, 0, 0}));
    EXPECT_EQ(row->AdjustPoint(), -1);
    EXPECT_EQ(row->RowNumber(), 1);
    EXPECT_EQ(row->BackColor(), clDefault);
    EXPECT_TRUE(row->ShortBackground());

    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    // The separator is set on the root, and the row must pick it up from there. With a comma set,
    // "2,25" reads as 2.25, but the point in "1.5" is still accepted.
    root.SetFormatSettings(comma);
    // The three readings follow different rules. AsInteger does not cut a fraction off: "1.5"
    // gives 0, not 1. AsBoolean looks at the text and not at the number: "" and "0" are false,
    // while "00" and "abc" are true although both read as zero.
    struct TCase {
        const char* Text;
        int Integer;
        double Double;
        bool Boolean;
    } cases[] = {
        {"0", 0, 0, false},      {"00", 0, 0, true},    {"", 0, 0, false},
        {"abc", 0, 0, true},     {"1.5", 0, 1.5, true}, {"2,25", 0, 2.25, true},
        {"-12", -12, -12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        row->Text = c.Text;
        EXPECT_EQ(row->AsInteger(), c.Integer) << c.Text;
        EXPECT_DOUBLE_EQ(row->AsDouble(), c.Double) << c.Text;
        EXPECT_EQ(row->AsBoolean(), c.Boolean) << c.Text;
    }
}

TEST(PropertyRow, HelpSignatureAndStyles)
{
    TRootProperties root;
    TTextRow* row = AddText(root, "Имя", {1});
    // With no signature set, the row answers with its name.
    EXPECT_EQ(row->HelpSignature(), "Имя");
    // The leading space and the trailing control character are both stripped before the signature
    // is given back.
    row->SetHelpSignature(" key\x01");
    EXPECT_EQ(row->HelpSignature(), "key");

    row->ApplyStyle(plsMain);
    EXPECT_EQ(row->BackColor(), TColor(0xC0FFFF));
    EXPECT_FALSE(row->ShortBackground());
    EXPECT_EQ(row->NameStyle(), fsBold);
    // plsMain left the name bold. Clearing it first makes the 0 read at the end show that
    // plsInvalidSelected puts no bold of its own on the name.
    row->SetNameStyle(0);
    row->ApplyStyle(plsInvalidSelected);
    EXPECT_EQ(row->BackColor(), TColor(0x4040FF));
    // plsMain had switched the short background off, so this style has to switch it on again and
    // not merely leave it alone.
    EXPECT_TRUE(row->ShortBackground());
    EXPECT_EQ(row->NameStyle(), 0);
}

TEST(PropertyRow, ExpansionWithHandlers)
{
    TRootProperties root;
    int runs = 0;
    const TPropertyExpandEvent handler = [&](TProperty*, IContainer*) { ++runs; };

    TTextRow* fixed = AddText(root, "a", {NewPropertyId()});
    // A row that may not collapse turns SetExpanded(false) into an expansion, and since it is then
    // open, its handler has to run straight away to fill it.
    fixed->SetDisableCollapse(true);
    fixed->SetExpanded(false, handler, nullptr);
    EXPECT_EQ(fixed->Expanding(), peExpanded);
    EXPECT_EQ(runs, 1);

    // A collapsed row keeps its handler so that it still fills on expansion.
    TTextRow* collapsed = AddText(root, "b", {NewPropertyId()});
    collapsed->SetExpanded(false, handler, nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(bool(collapsed->OnExpand()));
    collapsed->SetExpandedLocal(false, handler, nullptr);
    EXPECT_TRUE(bool(collapsed->OnExpand()));

    // Remembered expansion of the same ids runs the handler at once.
    const int32_t id = NewPropertyId();
    // The expansion memory is keyed by ids and outlives the list. Fresh ids from NewPropertyId
    // keep entries made by other tests from answering here.
    TTextRow* first = AddText(root, "c", {id});
    first->SetExpandedDefault(false, handler, nullptr);
    EXPECT_EQ(runs, 1);
    // A choice made by the user is what gets remembered. The row in the second root below shares
    // nothing with this one except its ids, yet it opens despite its default of collapsed.
    first->UserExpanded(true);
    TRootProperties next;
    TTextRow* again = AddText(next, "c", {id});
    again->SetExpandedDefault(false, handler, nullptr);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(again->Expanded());
    again->ResetCollapsed();
    EXPECT_FALSE(again->Expanded());

    // A local row is never remembered.
    TTextRow* local = AddText(root, "d", {NewPropertyId()});
    local->SetExpandedLocal(false);
    local->UserExpanded(true);
    EXPECT_EQ(local->Expanding(), peExpandedLocal);
    // The default passed is false, so a true answer could come only from an entry stored for these
    // ids.
    EXPECT_TRUE(PropertyNodeCollapser().GetExpanded(local->Ids(), false) == false);
}

TEST(PropertyRow, MergeRules)
{
    TRootProperties a, b;
    TTextRow* x = AddText(a, "x", {1});
    TTextRow* y = AddText(b, "y", {1});
    TOtherRow* other = static_cast<TOtherRow*>(b.Add(&TOtherRow::ClassInfo, "z", {2}));
    EXPECT_FALSE(x->MergeWith(other)); // another class
    EXPECT_FALSE(x->MergeWith(nullptr));

    // The two rows are made to differ in nearly every display field, so that each check after the
    // merge shows the rule for one of them.
    x->SetReadOnly(true);
    x->SetExpanded(true);
    y->SetExpandedLocal(false);
    x->SetImageIndex(3);
    x->SetRowNumber(2);
    y->SetRowNumber(5);
    x->SetNameStyle(fsBold | fsItalic);
    y->SetNameStyle(fsBold);
    x->SetBackColor(0x123456);
    x->AddIcon(1, "i");
    // MergeWith changes x in place. Read-only on one side is enough, of the row numbers 2 and 5
    // the larger stays, and of bold-italic and bold only the shared bold. Image index, colour and
    // icon, which y lacks, fall back to -1, clDefault and no action, while the name stays that of
    // x.
    ASSERT_TRUE(x->MergeWith(y));
    EXPECT_EQ(x->State(), psReadOnly);
    EXPECT_EQ(x->Expanding(), peCollapsedDefault);
    EXPECT_EQ(x->ImageIndex(), -1);
    EXPECT_EQ(x->RowNumber(), 5);
    EXPECT_EQ(x->NameStyle(), fsBold);
    EXPECT_EQ(x->BackColor(), clDefault);
    EXPECT_EQ(x->ActionCount(), 0);
    EXPECT_EQ(x->Name(), "x");

    // Handlers of different code are dropped, the same code kept.
    auto paint = [](TProperty*, TCanvas&, const TRect&, unsigned) {};
    // Both rows get the same lambda object, so their handlers hold a target of the same type and
    // count as equal.
    x->SetOnNamePaint(paint);
    y->SetOnNamePaint(paint);
    ASSERT_TRUE(x->MergeWith(y));
    EXPECT_TRUE(bool(x->OnNamePaint()));
    // Each lambda expression in C++ has a type of its own, so this one is different code although
    // its text matches that of paint.
    y->SetOnNamePaint([](TProperty*, TCanvas&, const TRect&, unsigned) {});
    ASSERT_TRUE(x->MergeWith(y));
    EXPECT_FALSE(bool(x->OnNamePaint()));
}

TEST(PropertyRow, AssignCopiesDisplayFieldsAndActions)
{
    TRootProperties root;
    TTextRow* source = AddText(root, "s", {1});
    TTextRow* target = AddText(root, "t", {2});
    source->SetHint("h");
    source->SetShortBackground(false);
    source->SetState(psDisabledValue);
    source->AddButton("…", [](const TPropertyButtonClickData&, bool&) {});
    // Both rows are given children. The final check then shows that Assign neither copies the
    // children of the source nor keeps the old ones of the target.
    source->GetSubProperties()->AddLabel("sub", {1});
    target->GetSubProperties()->AddLabel("old", {1});
    target->Assign(source);
    EXPECT_EQ(target->Name(), "s");
    EXPECT_EQ(target->Hint(), "h");
    EXPECT_FALSE(target->ShortBackground());
    EXPECT_EQ(target->State(), psDisabledValue);
    // Ids are the row's identity and are not taken over. Otherwise the copy would answer to the
    // source's remembered expansion and row number.
    EXPECT_EQ(target->Ids(), (TPropertyIds{2}));
    ASSERT_EQ(target->ActionCount(), 1);
    // The button is a copy tied to its new row. Were Prop still the source, a click on the target
    // would act on the wrong row.
    EXPECT_EQ(target->Actions(0)->Prop(), target);
    EXPECT_FALSE(target->HasSubProperties());
}

TEST(PropertyRow, ValueTextBand)
{
    TRootProperties root;
    TTextRow* row = AddText(root, "n", {1}, "12");
    row->SetInfoExtra("м");
    // Without a tree the text sits at the top of any rectangle.
    std::vector<int> tops;
    // Same top, heights 15 and 20: text centred in the rectangle would start at two different Y
    // values, text set at the top at one.
    for (const TRect& r : {TRect{0, 0, 100, 15}, TRect{0, 0, 100, 20}}) {
        TRecordingDC dc;
        TCanvas canvas(&dc);
        row->PaintValueText(canvas, r, 0);
        for (const auto& call : dc.Calls())
            if (call.Call.Kind == TDrawCall::dcText) {
                // Only the first text call of each painting counts, since the extra info may be
                // drawn by a further call.
                tops.push_back(call.Call.Points.at(0).Y);
                break;
            }
    }
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_EQ(tops[0], tops[1]);
}

namespace {

/// A row whose drop-down items have pictures; it records where things go.
class TPictureRow : public TProperty {
public:
    using TProperty::TProperty;
    // Item 0 has no picture, which gives the layout table one case where the text has to start
    // without room for one.
    bool HasItemPicture(const TRect&, int index) override { return index != 0; }
    void DrawItemPicture(int, TCanvas&, const TRect& rect, bool enabled) override
    {
        Picture = rect;
        PictureEnabled = enabled;
    }
    void DrawItemText(const TStrings&, int, TCanvas&, const TRect& rect, bool) override
    {
        Text = rect;
    }
    // Both start as zero rectangles, so a Picture still at zero means that DrawItemPicture was not
    // called.
    TRect Picture{}, Text{};
    bool PictureEnabled = false;
};

} // namespace

TEST(PropertyRow, ComboItemLayout)
{
    TStringList items;
    items.Add("без картинки");
    items.Add("с картинкой");
    items.Add("разделитель\x01");
    const TRect r{10, 0, 200, 20};
    // The rectangle starts at X 10. An inset of 2 gives 12, dropped only by the edit part outside
    // the value, and text stands 20 to the right of a picture: 12 and 32, or 10 and 30. In the
    // list a separator item gives up 3 pixels at the bottom, 20 to 17, for its line. A picture
    // position of -1 means no picture.
    struct TCase {
        const char* Name;
        int Index;
        unsigned State;
        bool Transparent;
        int TextLeft, TextBottom, PictureLeft, PictureTop;
    } cases[] = {
        {"plain", 0, ppfSelected, false, 12, 20, -1, -1},
        {"picture", 1, 0, false, 32, 20, 12, 0},
        {"separator", 2, ppfDisabled, false, 32, 17, 12, 0},
        {"edit part", 2, ppfComboEdit, false, 30, 20, 10, 1},
        {"edit part in the value", 1, ppfComboEdit, true, 32, 20, 12, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Root, row and recorder are new for each case, so a picture or line from the case before
        // cannot satisfy the checks.
        TRootProperties root;
        TPictureRow row(&root);
        TRecordingDC dc;
        TCanvas canvas(&dc);
        row.DrawComboItem(items, c.Index, canvas, r, c.State, c.Transparent);
        EXPECT_EQ(row.Text.Left, c.TextLeft) << c.Name;
        EXPECT_EQ(row.Text.Bottom, c.TextBottom) << c.Name;
        EXPECT_EQ(row.Picture.Left, c.PictureLeft < 0 ? 0 : c.PictureLeft) << c.Name;
        EXPECT_EQ(row.Picture.Top, c.PictureTop < 0 ? 0 : c.PictureTop) << c.Name;
        bool filled = false, line = false;
        for (const auto& call : dc.Calls()) {
            filled = filled || call.Call.Kind == TDrawCall::dcFillRect;
            // The separator line is recognised by its height, two pixels above the bottom of the
            // rectangle: Y 18 here.
            line = line || (call.Call.Kind == TDrawCall::dcPolyline &&
                            call.Call.Points.at(0).Y == r.Bottom - 2);
        }
        EXPECT_EQ(filled, !c.Transparent) << c.Name;
        // The mark at the end of the text makes a line only in the list. The edit part shows the
        // same item without it and keeps the full text height.
        EXPECT_EQ(line, c.Index == 2 && !(c.State & ppfComboEdit)) << c.Name;
    }
}

// ---- actions

TEST(PropertyActions, IndexErrorsAndButtonsWithoutHandler)
{
    TRootProperties root;
    TTextRow* row = AddText(root, "r", {1});
    TPropertyButton* orphan = row->AddButton("А", nullptr, true);
    EXPECT_FALSE(orphan->Enabled());
    EXPECT_FALSE(orphan->Usable());
    TPropertyMenu* menu = row->AddMenu();
    // A menu is usable as soon as it holds a verb of some kind. Even a lone separator counts,
    // although the separator itself is not enabled.
    EXPECT_FALSE(menu->Usable()); // no verbs
    menu->AddSeparator();
    EXPECT_TRUE(menu->Usable());
    EXPECT_EQ(menu->Verbs(0)->Caption(), "-");
    EXPECT_FALSE(menu->Verbs(0)->Enabled());

    // The row holds two actions, the button and the menu, so -1 and 2 are the nearest indexes on
    // either side of the valid 0 and 1.
    for (int bad : {-1, 2}) {
        SCOPED_TRACE(bad);
        try {
            row->Actions(bad);
            // Reached only when the call did not throw.
            FAIL();
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), SBadPropertyActionIndex);
        }
    }
    try {
        menu->Verbs(1);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), SBadPropertyVerbIndex);
    }
}

TEST(PropertyActions, WidthsAndRightToLeftOrder)
{
    TRootProperties root;
    TTextRow* row = AddText(root, "r", {1});
    TRecordingDC dc;
    TCanvas canvas(&dc);
    EXPECT_EQ(row->GetActionsWidth(canvas, 16), 0);

    TPropertyIcon* icon = row->AddIcon(2, "значок");
    // 16 for the icon at the width asked for, and 3 more. With no visible action the result is 0,
    // not a bare 3.
    EXPECT_EQ(row->GetActionsWidth(canvas, 16), 19);
    // A handler that throws hides its action, and the exception does not leave GetActionsWidth.
    // The icon stays hidden for the rest of the test but keeps its index 0.
    icon->SetOnUpdate([](TPropertyAction*) { throw Exception("сбой"); });
    EXPECT_EQ(row->GetActionsWidth(canvas, 16), 0);
    EXPECT_FALSE(icon->Visible());

    auto click = [](const TPropertyButtonClickData&, bool&) {};
    TPropertyButton* a = row->AddButton(1, click);
    TPropertyButton* b = row->AddButton(-1, click);
    TPropertyMenu* narrow = row->AddMenu();
    narrow->SetNarrow(true);
    // The hidden icon adds nothing, so the 3 appears once beside the three visible actions. The
    // last term, 11, is the narrow menu, which the drawing below places from 189 to 200.
    EXPECT_EQ(row->GetActionsWidth(canvas, 16), 3 + 21 + 17 + 11);

    TRect r{0, 0, 200, 16};
    // Actions are laid out from the right edge inwards, the last added outermost, and r.Right is
    // moved left past each of them. What remains of r is the room for the value.
    row->DrawActions(canvas, r, nullptr, false, -1, INT_MAX);
    EXPECT_EQ(narrow->LastDrawRight(), 200);
    EXPECT_EQ(narrow->LastDrawLeft(), 189);
    EXPECT_EQ(b->LastDrawRight(), 189);
    EXPECT_EQ(a->LastDrawRight(), b->LastDrawLeft());
    EXPECT_EQ(r.Right, a->LastDrawLeft());

    // Hit testing goes by the positions of the last drawing, so DrawActions has to run first. X
    // 195 lies inside the menu, yet an action that is not usable is passed over.
    EXPECT_EQ(row->PressableActionAt(195), -1); // the menu has no verbs
    narrow->AddVerb("x", -1, TVerbClickEvent([](TProperty*, TPropertyVerbEvent*) {}));
    // Indexes count hidden actions too: icon 0, the two buttons 1 and 2, menu 3. The next check
    // takes the left edge of a button as part of it.
    EXPECT_EQ(row->PressableActionAt(195), 3);
    EXPECT_EQ(row->PressableActionAt(a->LastDrawLeft()), 1);
}

TEST(PropertyActions, CloneKeepsKindAndVerbs)
{
    TPropertyMenu menu;
    menu.SetNarrow(true);
    menu.SetId(7);
    TFakeContainer container;
    const TModelPoint line[] = {{0, 0}, {1, 1}};
    menu.AddVerbFlash(TModelPoint{1, 2}, line, &container, fpmLines);
    menu.AddVerbDirectionFlash({3, 4}, 1.0, &container);
    auto copy = menu.Clone();
    // Clone returns a pointer to a base type. The casts here and on the verbs prove that the
    // derived kinds were copied and not cut down to their base.
    auto* m = dynamic_cast<TPropertyMenu*>(copy.get());
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->Narrow());
    EXPECT_EQ(m->Id(), 7);
    ASSERT_EQ(m->VerbCount(), 2);
    auto* flash = dynamic_cast<TPropertyVerbModelPointProc*>(m->Verbs(0));
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->Polyline.size(), 2u);
    // The container is shared by the copy, not cloned, so it has to outlive both menus.
    EXPECT_EQ(flash->Container(), &container);
    EXPECT_EQ(flash->Caption(), SHighlightPoint);
    EXPECT_EQ(flash->ImageIndex(), FlashVerbImageIndex);
    auto* direction = dynamic_cast<TPropertyVerbDirectionProc*>(m->Verbs(1));
    ASSERT_TRUE(direction);
    EXPECT_EQ(direction->Direction, 1.0);
}

TEST(PropertyVerbs, ModelPointFlash)
{
    TFakeContainer container;
    TPropertyMenu menu;
    const TModelPoint one[] = {{5, 5}};
    const TModelPoint two[] = {{0, 0}, {3, 4}};
    // A verb does two separate things when run: it highlights its point if that is defined, and
    // flashes its line if that has enough points. One point is not enough, so verb 0 only
    // highlights; verb 1 has no defined point and only flashes.
    menu.AddVerbFlash(TModelPoint{1, 2}, one, &container, fpmPoints);
    menu.AddVerbFlash(UndefinedModelPoint, two, &container, fpmPolygon);
    menu.AddVerbFlash(TModelPoint{1, 2}, two, nullptr, fpmPoints);
    menu.RunVerb(0);
    EXPECT_EQ(container.Highlighted.size(), 1u);
    EXPECT_TRUE(container.Flashes.empty());
    menu.RunVerb(1);
    EXPECT_EQ(container.Highlighted.size(), 1u);
    ASSERT_EQ(container.Flashes.size(), 1u);
    EXPECT_TRUE(container.Flashes[0].RemoveDuplicates);
    EXPECT_EQ(container.Flashes[0].Mode, fpmPolygon);
    menu.RunVerb(2); // without a container nothing happens
    EXPECT_EQ(container.Flashes.size(), 1u);
}

TEST(PropertyVerbs, DirectionArrowInDevicePixels)
{
    TScaledTransformator view(2);
    TFakeContainer container;
    // The verb asks the container for its view when it runs, not when it is added. That is why
    // clearing this pointer at the end affects the same verb.
    container.Transformator = &view;
    TPropertyMenu menu;
    // Direction 0 points along the model's X axis, so the shaft runs from {10, 20} to {60, 20}.
    menu.AddVerbDirectionFlash({10, 20}, 0, &container);
    menu.RunVerb(0);
    ASSERT_EQ(container.Highlighted.size(), 1u);
    ASSERT_EQ(container.Flashes.size(), 1u);
    const auto& flash = container.Flashes[0];
    EXPECT_FALSE(flash.RemoveDuplicates);
    EXPECT_EQ(flash.Mode, fpmPolyline);
    ASSERT_EQ(flash.Drawn.size(), 2u);
    // 50 model units at 2 pixels per unit: a shaft of 100 pixels.
    const TPoint p0 = view.PointModelToDevice({10, 20});
    const TPoint p1 = view.PointModelToDevice({60, 20});
    EXPECT_EQ(flash.Drawn[0], (std::vector<TPoint>{p0, p1}));
    const auto& head = flash.Drawn[1];
    ASSERT_EQ(head.size(), 3u);
    // The head is a single polyline from one barb over the tip to the other, so its middle point
    // must meet the end of the shaft.
    EXPECT_EQ(head[1], p1);
    for (const TPoint& end : {head[0], head[2]}) {
        SCOPED_TRACE(testing::Message() << end.X << " " << end.Y);
        const double length = std::hypot(end.X - p1.X, end.Y - p1.Y);
        // The barbs are 15 pixels long, and a pixel of slack covers rounding to whole coordinates.
        // The next check has both lie behind the tip.
        EXPECT_NEAR(length, 15, 1);
        EXPECT_LT(end.X, p1.X);
    }

    // Another scale keeps the arrow 100 pixels long.
    TScaledTransformator fine(1000);
    // At 1000 pixels per unit the 100 pixels are only 0.1 of a model unit, so the model length has
    // to be worked out from the scale.
    const TDirectionArrow arrow = DirectionArrow(fine, {0, 0}, std::numbers::pi / 2);
    EXPECT_NEAR(std::hypot(arrow.P1.X - arrow.P0.X, arrow.P1.Y - arrow.P0.Y), 100, 1);
    EXPECT_LT(arrow.P1.Y, arrow.P0.Y); // up in the model is up on the screen

    // A failing view is swallowed.
    container.Transformator = nullptr;
    EXPECT_NO_THROW(menu.RunVerb(0));
}

} // namespace ovl::test
