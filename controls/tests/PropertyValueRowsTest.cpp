// Check-box, number, scale, angle, date and point rows without a tree: their
// texts, merges, key and click handling and the width rule of their editors.

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyDateRows.h"
#include "controls/inspector/PropertyEditors.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "records/Tolerance.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace ovl::test {

namespace {

/// A root list with the default units and digits, in a locale whose decimal
/// separator is a comma.
class ValueRowsTest : public testing::Test {
protected:
    // The comma of this locale shows up in the number texts expected below, such as "1,50", and a
    // semicolon separates paired values and coordinates.
    void SetUp() override
    {
        root.Clear();
        TFormatSettings fs = FormatSettingsRussian();
        root.SetFormatSettings(fs);
    }
    TRootProperties root;
};

// ---- check boxes

TEST(CheckBoxImages, StateImageTable)
{
    // The expected numbers add up: 1, 3 or 5 for checked, unchecked or grayed, plus 1 if locked, 6
    // for radio and 10 for small. A locked checked radio gives 1 + 1 + 6 = 8. A grayed radio
    // counts as unchecked: 3 + 6 = 9, not 11.
    struct TCase {
        TCheckBoxState State;
        bool Small, Radio, Locked;
        int Image;
    };
    for (const TCase& c :
         {TCase{cbChecked, false, false, false, 1}, TCase{cbUnchecked, false, false, true, 4},
          TCase{cbGrayed, false, false, false, 5}, TCase{cbGrayed, false, true, false, 9},
          TCase{cbChecked, false, true, true, 8}, TCase{cbGrayed, true, false, true, 16},
          TCase{cbUnchecked, true, true, true, 20}, TCase{cbChecked, true, true, false, 17}}) {
        SCOPED_TRACE(testing::Message() << c.Small << " " << c.Radio << " " << c.Locked);
        EXPECT_EQ(CheckBoxStateImage(c.State, c.Small, c.Radio, c.Locked), c.Image)
            << c.State << c.Small << c.Radio << c.Locked;
    }
    EXPECT_EQ(CheckBoxSmallImage(cbGrayed, false, false), 1582);
    EXPECT_EQ(CheckBoxSmallImage(cbChecked, true, true), 1589);
    // A mixed radio button never shows checked, locked or not.
    EXPECT_EQ(CheckBoxSmallImage(cbGrayed, true, true), 1590);
    EXPECT_EQ(CheckBoxSmallImage(cbGrayed, true, false), 1585);
}

TEST_F(ValueRowsTest, CheckBoxOnTheIconHasNoValueColumnAndToggles)
{
    TPropertyBoolean* row = root.AddBoolean("Видимый", true, {1});
    // The box moves to the place of the state image, so the row has no value column and the click
    // below changes nothing; Space still toggles it.
    row->SetStateOnIcon(true);
    EXPECT_FALSE(row->HasValueColumn());
    EXPECT_EQ(row->StateImage(), 1);
    row->ClickValue(5, 5);
    EXPECT_EQ(row->CheckState(), cbChecked);
    int key = Qt::Key_Space;
    row->KeyDown(key, 0);
    // The key is passed by reference and zeroed when the row has used it, which tells the caller
    // not to handle it again.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(row->CheckState(), cbUnchecked);
    EXPECT_EQ(row->StateImage(), 3);

    row->SetReadOnly(true);
    key = Qt::Key_Space;
    row->KeyDown(key, 0);
    // A read-only row leaves the key as it was, so the caller can still act on it. The image goes
    // from 3 to 4, the locked form of the unchecked box.
    EXPECT_EQ(key, int(Qt::Key_Space));
    EXPECT_EQ(row->CheckState(), cbUnchecked);
    EXPECT_EQ(row->StateImage(), 4);
}

TEST_F(ValueRowsTest, MergedCheckBoxIsGrayedAndOneClickUnchecks)
{
    TRootProperties other;
    TPropertyBoolean* a = root.AddBoolean("a", true, {1});
    TPropertyBoolean* b = other.AddBoolean("a", false, {1});
    ASSERT_TRUE(a->MergeWith(b));
    // True merged with false gives the third state. Its text is empty, yet it reads as true and 1,
    // so AsBoolean alone cannot tell a mixed row from a checked one.
    EXPECT_EQ(a->CheckState(), cbGrayed);
    EXPECT_EQ(a->AsString(), "");
    EXPECT_TRUE(a->AsBoolean());
    EXPECT_EQ(a->AsInteger(), 1);
    // Position 16 already lies outside the clickable box and changes nothing. Positions 15 and 1
    // are both inside, so that pair of press and release counts as a click.
    a->ClickValue(16, 16);
    EXPECT_EQ(a->CheckState(), cbGrayed);
    a->ClickValue(15, 1);
    // A grayed box goes to unchecked, the same as a checked one would.
    EXPECT_EQ(a->CheckState(), cbUnchecked);
    EXPECT_EQ(a->AsString(), "0");
}

TEST(CheckBoxGlyph, GeometryThroughTheRecordingDevice)
{
    const TRect box{40, 10, 58, 28};
    // Draws a checked glyph and returns where its image landed. The guard for an empty list makes
    // a missing blit fail the comparison instead of reading past the end.
    auto drawn = [&](bool themed, bool small) {
        TRecordingDC dc;
        TCanvas canvas(&dc);
        TCheckGlyphLook look;
        look.Themed = themed;
        DrawCheckGlyph(canvas, box, cbChecked, false, small, look);
        EXPECT_EQ(dc.Blits().size(), 1u);
        return dc.Blits().empty() ? TRect{} : dc.Blits()[0].Call.Dest;
    };
    EXPECT_EQ(drawn(true, false), box);
    // The small themed glyph is 14 pixels wide and centred in the 18-pixel box: (18 - 14) / 2 = 2
    // pixels in from each side.
    EXPECT_EQ(drawn(true, true), (TRect{42, 12, 56, 26}));
    // Without themes the 16 x 16 small image at the box's corner.
    EXPECT_EQ(drawn(false, false), (TRect{40, 10, 56, 26}));
}

TEST_F(ValueRowsTest, CheckBoxTextFollowsTheBox)
{
    TPropertyBoolean* row = root.AddBoolean("a", cbChecked, {1});
    row->SetInfoExtra("подпись");
    TRecordingDC dc;
    TCanvas canvas(&dc);
    row->PaintValue(canvas, {100, 0, 300, 18}, 0, 0, INT32_MAX);
    // Starts at -1 so that a row which paints no text fails the check. The loop stops at the first
    // text call.
    int textLeft = -1;
    for (const auto& call : dc.Calls())
        if (call.Call.Kind == TDrawCall::dcText) {
            textLeft = call.Call.Points.at(0).X;
            break;
        }
    // Box 18 wide, 3 pixels gap, the value text's own 2-pixel indent.
    EXPECT_EQ(textLeft, 100 + 18 + 3 + 2);
}

// ---- the editor protocol's rules

TEST(ControlRows, WidthRuleAndItsMerge)
{
    // A width of 0 means no limit, so the editor takes all the room there is. Otherwise the width
    // is a maximum: 100 in 60 pixels gives 60, 100 in 150 stays 100.
    EXPECT_EQ(ControlWidthIn(0, 80), 80);
    EXPECT_EQ(ControlWidthIn(100, 60), 60);
    EXPECT_EQ(ControlWidthIn(100, 150), 100);
    // The cell is 60 pixels wide, less than the limit, so the editor fills it exactly.
    EXPECT_EQ(ControlBounds(100, {10, 5, 70, 23}), (TRect{10, 5, 70, 23}));
    // The wider limit wins, and 0 beats any number because it stands for no limit at all. The
    // order of the arguments makes no difference.
    EXPECT_EQ(MergeControlWidth(100, 150), 150);
    EXPECT_EQ(MergeControlWidth(100, 0), 0);
    EXPECT_EQ(MergeControlWidth(0, 100), 0);
    EXPECT_EQ(MergeControlWidth(120, 120), 120);
}

TEST_F(ValueRowsTest, ControlRowsMergeWidthAndInteractivity)
{
    TRootProperties other;
    other.Clear();
    TPropertyInteger* a = root.AddInteger("a", 1, {1});
    TPropertyInteger* b = other.AddInteger("a", 1, {1});
    a->SetControlWidth(100);
    b->SetControlWidth(150);
    // Just one of the two rows is interactive, and the merged row then is not.
    a->SetInteractive(true);
    ASSERT_TRUE(a->MergeWith(b));
    EXPECT_EQ(a->ControlWidth(), 150);
    EXPECT_FALSE(a->Interactive());
    EXPECT_EQ(a->AsString(), "1"); // equal values stay shown
}

TEST_F(ValueRowsTest, BuilderRefusesAClassOutsideTheFamily)
{
    // A double row does not belong to the integer family. The count afterwards shows that the
    // refusal leaves no half-built row in the list.
    EXPECT_THROW(root.AddInteger("a", 1, {1}, &TPropertyDouble::ClassInfo), Exception);
    EXPECT_EQ(root.Count(), 0);
}

// ---- number texts

TEST_F(ValueRowsTest, NumberTexts)
{
    TPropertyDouble* chainage = root.AddDouble("a", 1205.5, {1});
    // Two digits after the plus split 1205.5 into 12 hundreds and a remainder of 5.5, written with
    // two decimals as 12+05,50.
    chainage->SetPicketPlusDigits(2);
    chainage->SetPicketDecimal(2);
    // This list gets no format settings of its own, and the same value then appears with a dot.
    TRootProperties dotted;
    dotted.Clear();
    TPropertyDouble* dotChainage = dotted.AddDouble("a", 1205.5, {1});
    dotChainage->SetPicketPlusDigits(2);
    dotChainage->SetPicketDecimal(2);
    TPropertyInteger* paired = root.AddInteger("b", 5, {2});
    // The paired number is the value times this factor: 5 * 2.5 = 12.5, shown as 12 because halves
    // round to even.
    paired->SetPaired(2.5);
    TPropertyDouble* plain = root.AddDouble("c", 1.5, {3});
    TPropertyDouble* withPaired = root.AddDouble("d", 1.5, {4});
    withPaired->SetPaired(1000);
    // The paired number gets one digit more than the value, 2 + 1 = 3, hence 1500,000.
    withPaired->SetPairedDeltaDigits(1);
    TPropertyDouble* whole = root.AddDouble("e", 1.5, {5});
    // With no digits the value shows as 2, but the paired number comes from the unrounded 1.5 and
    // is 1500, not 2000. The extra digit is not applied here.
    whole->SetDigits(0);
    whole->SetPaired(1000);
    whole->SetPairedDeltaDigits(1);
    // 0.00004 is 1 / 25000. As an integer it rounds to 0, so the number behind the text must be
    // read as a double.
    TPropertyScale* scale = root.AddScale("f", 0.00004, TScaleRange{}, srSimple100, {6});
    // The angle is held in radians: pi / 4 is 45 degrees, and that is also what AsInteger gives.
    TPropertyAngle* angle =
        root.AddAngle("g", M_PI / 4, apDegreesMinutes, arUnlimited, aoRightCCW, {7});
    struct TCase {
        TProperty* Row;
        std::string Text;
    };
    for (const TCase& c :
         {TCase{dotChainage, "12+05.50"}, TCase{chainage, "12+05,50"}, TCase{paired, "5;12"},
          TCase{plain, "1,50"}, TCase{withPaired, "1,50; 1500,000"}, TCase{whole, "2; 1500"},
          TCase{scale, "1:25000"}, TCase{angle, "45°00'"}}) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(c.Row->AsString(), c.Text) << c.Row->Name();
    }
    EXPECT_EQ(whole->AsInteger(), 2); // 1.5 to even
    EXPECT_EQ(angle->AsInteger(), 45);
    EXPECT_EQ(scale->AsInteger(), 0);
}

TEST_F(ValueRowsTest, MergedNumbersShowNothing)
{
    TRootProperties other;
    other.Clear();
    TPropertyDouble* a = root.AddDouble("a", 1.0, {1});
    // Differing values leave the row without one: the text is empty, the number reads 0, and the
    // row now accepts having no value.
    ASSERT_TRUE(a->MergeWith(other.AddDouble("a", 2.0, {1})));
    EXPECT_EQ(a->AsString(), "");
    EXPECT_EQ(a->AsDouble(), 0);
    EXPECT_TRUE(a->AllowNone());
    // Values that differ only past the digits shown differ all the same;
    // equal ones stay.
    TPropertyDouble* near = root.AddDouble("near", 1.0, {5});
    ASSERT_TRUE(near->MergeWith(other.AddDouble("near", 1.0 + 1e-13, {5})));
    EXPECT_EQ(near->AsString(), "");
    TPropertyDouble* same = root.AddDouble("same", 0.1, {6});
    ASSERT_TRUE(same->MergeWith(other.AddDouble("same", 0.1, {6})));
    EXPECT_EQ(same->AsString(), "0,10");

    // The merged range covers both: minimum -5 from j, maximum 10 from i, and the finer step 1.
    // The paired factor is set on i alone and so drops to 0.
    TPropertyInteger* i = root.AddInteger("i", 3, IntegerRange(0, 10, 2), {2});
    i->SetPaired(2);
    TPropertyInteger* j = other.AddInteger("i", 4, IntegerRange(-5, 8, 1), {2});
    ASSERT_TRUE(i->MergeWith(j));
    EXPECT_EQ(i->AsString(), "");
    EXPECT_EQ(i->MinValue(), -5);
    EXPECT_EQ(i->MaxValue(), 10);
    EXPECT_EQ(i->Step(), 1);
    EXPECT_EQ(i->Paired(), 0);

    TPropertyAngle* g = root.AddAngle("g", 1, apDegrees, ar0_90, aoTopCW, {3});
    ASSERT_TRUE(g->MergeWith(other.AddAngle("g", 1, apDegreesMinutes, ar0_90, aoTopCW, {3})));
    // Degrees merged with degrees and minutes go to seconds, finer than either. The two values are
    // equal, so the text stays.
    EXPECT_EQ(g->Precision(), apDegreesMinutesSeconds);
    EXPECT_EQ(g->Range(), ar0_90);
    EXPECT_NE(g->AsString(), "");

    // A scale row keeps its own scale; differing presets leave none.
    TPropertyScale* s = root.AddScale("s", 0.001, {1e-6, 1}, srSimple10, {4});
    ASSERT_TRUE(s->MergeWith(other.AddScale("s", 0.002, {1e-7, 0.5}, srSimple100, {4})));
    // Unlike the number rows above, this one keeps 0.001 although the other row has 0.002. The
    // limits widen to 1e-7 and 1, and the differing presets become a custom row with an empty
    // list.
    EXPECT_EQ(s->Scale(), 0.001);
    EXPECT_EQ(s->MinScale(), 1e-7);
    EXPECT_EQ(s->MaxScale(), 1);
    EXPECT_EQ(s->ScaleRow(), srCustom);
    EXPECT_EQ(s->Scales().Count(), 0);
}

// Every row hands its value to its editor this way: an editor that refuses
// the value shows the row's fallback instead, and nothing escapes.
TEST(EditorValue, AValueTheEditorRefusesLeavesTheFallback)
{
    std::string shown = "old";
    SetEditorValue([&] { shown = "value"; }, [&] { shown = "fallback"; });
    EXPECT_EQ(shown, "value");
    // The first callback has already written "half" when it throws, so the fallback must overwrite
    // a partly changed editor, and the exception must stop inside SetEditorValue.
    SetEditorValue(
        [&] {
            shown = "half";
            throw EConvertError("refused");
        },
        [&] { shown = "fallback"; });
    EXPECT_EQ(shown, "fallback");
}

TEST_F(ValueRowsTest, AssignCopiesWhatARebuiltRowShows)
{
    TRootProperties other;
    other.Clear();
    TPropertyDouble* source = other.AddDouble("a", 1205.5, DoubleRange(0, 2000, 5), {1});
    source->SetPicketPlusDigits(2);
    source->SetPicketDecimal(1);
    source->SetAllowNone(true);
    // Starts with another value and no limits or picket digits, so whatever the checks find can
    // only have come through Assign.
    TPropertyDouble* target = root.AddDouble("a", 0, {1});
    target->Assign(source);
    EXPECT_EQ(target->AsString(), "12+05,5");
    EXPECT_EQ(target->MaxValue(), 2000);
    EXPECT_TRUE(target->AllowNone());

    TPropertyPoint* p = other.AddPoint("p", {1, 2}, 1, {2});
    // The limits are set on the Y axis alone and must arrive on that same axis of the copy.
    p->SetRange(TPropertyCoordinates::axY, true, 0, 10);
    TPropertyPoint* q = root.AddPoint("p", {0, 0}, 1, {2});
    q->Assign(p);
    EXPECT_TRUE(q->RangeCheck(TPropertyCoordinates::axY));
    EXPECT_EQ(q->Max(TPropertyCoordinates::axY), 10);
}

// ---- date and time

TFormatSettings TwelveHourSettings()
{
    // Starts from the invariant settings and replaces the three formats that the twelve-hour cases
    // depend on. The single M, d and h give no leading zeros, as in 3/9/2024 and 1:05.
    TFormatSettings fs = FormatSettingsInvariant();
    fs.ShortDateFormat = "M/d/yyyy";
    fs.ShortTimeFormat = "h:mm AMPM";
    fs.LongTimeFormat = "h:mm:ss AMPM";
    return fs;
}

TEST_F(ValueRowsTest, NewDateRowShowsTodayAndNothingWhenCleared)
{
    // Built from the class record instead of AddDate, so the style and value are those the row
    // gives itself.
    TPropertyDateTime* row =
        static_cast<TPropertyDateTime*>(root.Add(&TPropertyDateTime::ClassInfo, "Дата", {1}));
    EXPECT_EQ(row->Style(), dtDate);
    EXPECT_EQ(row->AsString(), DateToStr(Date(), root.FormatSettings()));
    // The row is first allowed to have no value and then told to have none; its text is then empty
    // rather than a zero date.
    row->SetAllowNone(true);
    row->SetNone(true);
    EXPECT_EQ(row->AsString(), "");
}

TEST_F(ValueRowsTest, DateRowMergedWithTimeRowShowsBoth)
{
    TRootProperties other;
    const TDateTime day = EncodeDateTime(2024, 3, 9, 13, 5, 7, 250);
    TPropertyDateTime* date = root.AddDate("a", day, {1});
    ASSERT_TRUE(date->MergeWith(other.AddTime("a", day, {1})));
    // A date row and a time row of the same moment merge into a style that shows both parts. The
    // text stops at seconds, so the 250 milliseconds stay hidden.
    EXPECT_EQ(date->Style(), dtDateTime);
    EXPECT_EQ(date->AsString(), "09.03.2024 13:05:07");
    TPropertyDateTime* c = root.AddDate("c", day, {3});
    // Date values count in days, so adding 1 gives the next day. The dates differ and the text
    // goes empty.
    ASSERT_TRUE(c->MergeWith(other.AddDate("c", day + 1, {3})));
    EXPECT_EQ(c->AsString(), "");
}

TEST(DateRowTexts, StylesAndTimeViewsInTwoLocales)
{
    const TDateTime t = EncodeDateTime(2024, 3, 9, 13, 5, 7, 250);
    struct TCase {
        const TFormatSettings* Fs;
        TDateTimeStyle Style;
        TTimeViewStyle View;
        std::string Text;
    };
    // The cases keep pointers to these settings, so the settings must live as long as the loop.
    const TFormatSettings twelve = TwelveHourSettings();
    TFormatSettings ampmFirst = twelve;
    // With the marker in front the milliseconds still follow the seconds: PM 01:05:07.250. With
    // the marker behind they go before it: 1:05:07.250 PM.
    ampmFirst.LongTimeFormat = "AMPM hh:mm:ss";
    const TFormatSettings& ru = FormatSettingsRussian();
    for (const TCase& c : {
             TCase{&ru, dtDate, dtHourMinSec, "09.03.2024"},
             TCase{&ru, dtTime, dtHourMin, "13:05"},
             TCase{&ru, dtTime, dtHourMinSec, "13:05:07"},
             TCase{&ru, dtDateTime, dtHourMinSecMil, "09.03.2024 13:05:07.250"},
             TCase{&twelve, dtDate, dtHourMin, "3/9/2024"},
             TCase{&twelve, dtTime, dtHourMin, "1:05 PM"},
             TCase{&twelve, dtDateTime, dtHourMinSec, "3/9/2024 1:05:07 PM"},
             TCase{&twelve, dtTime, dtHourMinSecMil, "1:05:07.250 PM"},
             TCase{&ampmFirst, dtTime, dtHourMinSecMil, "PM 01:05:07.250"},
         }) {
        SCOPED_TRACE(c.Text);
        // A list of its own for each case keeps one locale from carrying over into the next.
        TRootProperties root;
        root.Clear();
        root.SetFormatSettings(*c.Fs);
        TPropertyDateTime* row = root.AddDateTime("a", t, {1});
        // AddDateTime sets a style of its own, which is replaced here by the one under test.
        row->SetStyle(c.Style);
        row->SetTimeView(c.View);
        EXPECT_EQ(row->AsString(), c.Text) << c.Fs->LongTimeFormat << " " << c.View;
    }
}

// ---- points

TEST_F(ValueRowsTest, MergedPointsShowAMarkForMixedCoordinates)
{
    TRootProperties other;
    other.Clear();
    TPropertyPoint* a = root.AddPoint("p", {1, 2}, 1, {1});
    ASSERT_TRUE(a->MergeWith(other.AddPoint("p", {1, 3}, 0.5, {1})));
    // X agrees in both points and stays, while Y differs and turns into a mark. The smaller step
    // wins.
    EXPECT_EQ(a->AsString(), "1,00; ?");
    EXPECT_EQ(a->Step(), 0.5);
    // Applying the merged row to a point writes just the agreed coordinate: X becomes 1, while Y
    // keeps the 7 of the point passed in.
    const TViewPoint applied = a->SetupPoint({5, 7});
    EXPECT_EQ(applied.X, 1);
    EXPECT_EQ(applied.Y, 7);

    TPropertyPoint3D* b = root.AddPoint3D("q", {1, 2, 3}, 1, {2});
    ASSERT_TRUE(b->MergeWith(other.AddPoint3D("q", {1, 2, 4}, 1, {2})));
    EXPECT_EQ(b->AsString(), "1,00; 2,00; ?");
    // The flags are kept per coordinate: Z alone differs, 3 against 4, so it alone counts as
    // having no value.
    EXPECT_FALSE(b->NoneX());
    EXPECT_FALSE(b->NoneY());
    EXPECT_TRUE(b->NoneZ());
}

TEST_F(ValueRowsTest, PointTextsAndDefinedness)
{
    TPropertyPoint* p = root.AddPoint("p", {UndefinedValue, 2}, 1, {1});
    // One undefined coordinate is enough to make the whole point undefined.
    EXPECT_FALSE(p->AsBoolean());
    p->SetPoint({1205.5, 2.25});
    EXPECT_TRUE(p->AsBoolean());
    p->SetPicketPlusDigits(2);
    p->SetPicketDecimal(1);
    // Picket digits shape X alone. Y follows its own digit count, so 2.25 reads 2,250.
    p->SetDigits(TPropertyCoordinates::axY, 3);
    EXPECT_EQ(p->AsString(), "12+05,5; 2,250");
    // The integer comes from X: 1205.5 rounds to the even 1206.
    EXPECT_EQ(p->AsInteger(), 1206);
    p->SetAllowNone(true);
    p->SetNoneX(true);
    p->SetNoneY(true);
    // With both coordinates missing the text is empty, not a pair of marks.
    EXPECT_EQ(p->AsString(), "");
}

} // namespace

} // namespace ovl::test
