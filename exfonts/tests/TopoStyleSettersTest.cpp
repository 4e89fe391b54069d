// The undoable setters of every kind of topographic style, from one table
// per kind: each records one step under its caption and reports once, the
// same value again records and reports nothing, undo brings back what was
// before; a value that is not a number is refused without a step, a report
// or a change; the sizes of signs are clamped, and a clamp to the value
// already held records nothing.

#include "exfonts/tests/TopoFixtures.h"
#include "exfonts/topo/TopoDimensionStyle.h"
#include "exfonts/topo/TopoFillStyle.h"
#include "exfonts/topo/TopoLineStyle.h"
#include "exfonts/topo/TopoSymbolStyleAux.h"
#include "exfonts/topo/TopoTextStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ovl::test::topo_style_setters_test {
namespace {

using TStylePtr = std::unique_ptr<TCustomTopoStyle>;

/// One setter call on a style of one kind.
struct TSetterCase {
    std::string Name; // the kind and the setter, as the test list shows them
    // Makes a fresh style for the given owner. With a null owner it gives an unrecorded twin in
    // the same starting state, which the tests use as the "before" picture.
    std::function<TStylePtr(IObjectEvents*)> Make;
    // Takes the base class so that cases of all kinds fit in one table; the cast to the real class
    // happens inside, in the wrapper made by CasesOf.
    std::function<void(TCustomTopoStyle&)> Set;
    // Caption expected on the recorded step; empty in the NaN cases, where no step may appear.
    std::string Caption;
};

// googletest finds this overload by the type of its argument and shows the case by name. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const TSetterCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

/// A setter call written for the style class it calls.
template <class TStyle> struct TTypedCase {
    const char* Setter;
    // Typed on the concrete style, so the lambdas in the tables can call its setters without a
    // cast.
    std::function<void(TStyle&)> Set;
    const char* Caption = ""; // of the step it records, if it records one
};

/// The cases of the styles of class TStyle, named Kind_Setter; each is made
/// with its owner and then Prepare, when given.
template <class TStyle>
std::vector<TSetterCase> CasesOf(const std::string& Kind,
                                 const std::vector<TTypedCase<TStyle>>& Typed,
                                 const std::function<void(TStyle&)>& Prepare = {})
{
    // Prepare is captured by value because the returned cases outlive this call. It runs with the
    // owner already attached, so a prepared style may have recorded steps before the test begins;
    // tests therefore count from what they find after Make.
    auto Make = [Prepare](IObjectEvents* Owner) {
        auto Style = std::make_unique<TStyle>(Owner, nullptr);
        if (Prepare)
            Prepare(*Style);
        return TStylePtr(std::move(Style));
    };
    std::vector<TSetterCase> Result;
    // Each typed setter is copied into a wrapper taking the base class, since the table passed in
    // is gone by the time the tests run. The cast is to a reference, so a style of the wrong class
    // raises std::bad_cast instead of being skipped silently. With kind "Line" and setter "Width"
    // the case is named Line_Width.
    for (const TTypedCase<TStyle>& C : Typed)
        Result.push_back(
            {Kind + "_" + C.Setter, Make,
             [Set = C.Set](TCustomTopoStyle& Style) { Set(dynamic_cast<TStyle&>(Style)); },
             C.Caption});
    return Result;
}

void Append(std::vector<TSetterCase>& To, const std::vector<TSetterCase>& Cases)
{
    To.insert(To.end(), Cases.begin(), Cases.end());
}

/// The signs of point styles start at a sign with texts and colours.
void PrepareSign(TTopoSymbolStyleAux& Style)
{
    // The text case sets text 1, so the sign must have at least two texts; sign 0/1 of the test
    // font has two. It also differs from sign 1/0, which the sign case switches to, so that case
    // is a real change.
    Style.SetSign(MakeTopoSignCode(0, 1));
}

/// Every setter, given a value other than the one a new style holds.
std::vector<TSetterCase> ChangeCases()
{
    std::vector<TSetterCase> Cases;
    // A value equal to the one a new style holds would record no step and fail the test, so a
    // changed default may need a new value here. That is why LeadersShow is set to false, the
    // opposite of JogLineShow.
    Append(Cases,
           CasesOf<TTopoDimensionStyle>(
               "Arrow",
               {
                   {"LineWidth", [](auto& S) { S.SetLineWidth(0.5); }, "Изменение толщины стрелки"},
                   {"LineColor", [](auto& S) { S.SetLineColor(clRed); }, "Изменение цвета стрелки"},
                   {"NotchKind", [](auto& S) { S.SetNotchKind(nkRhombEmpty); },
                    "Изменение типа окончания стрелки"},
                   {"NotchSize", [](auto& S) { S.SetNotchSize(2.5); },
                    "Изменение размера окончания стрелки"},
                   {"JogLineShow", [](auto& S) { S.SetJogLineShow(true); },
                    "Изменение отображения зигзага разрыва"},
                   {"JogLinePosition", [](auto& S) { S.SetJogLinePosition(0.75); },
                    "Изменение положения зигзага разрыва"},
                   {"JogLineFactor", [](auto& S) { S.SetJogLineFactor(3); },
                    "Изменение масштаба зигзага разрыва"},
                   {"LeadersShow", [](auto& S) { S.SetLeadersShow(false); },
                    "Изменение видимости линии выноски"},
               }));
    // The last four rows set several fields at once. They must still give one step, under the
    // common caption for fill parameters, not one step for each field.
    Append(
        Cases,
        CasesOf<TTopoFillStyle>(
            "Fill",
            {
                {"Kind", [](auto& S) { S.SetKind(tfkSignOverSolid); }, "Изменение способа заливки"},
                {"BackColor", [](auto& S) { S.SetBackColor(clRed); },
                 "Изменение цвета фона заливки"},
                {"Scale", [](auto& S) { S.SetScale(40); }, "Изменение масштаба знаков заливки"},
                {"Offset",
                 [](auto& S) {
                     // Both coordinates change in one call, which must be a single step with its
                     // own caption, not the two captions of OffsetX and OffsetY.
                     S.SetOffset({1.5, -2});
                 },
                 "Изменение смещения заливки"},
                {"OffsetX", [](auto& S) { S.SetOffsetX(3); },
                 "Изменение смещения заливки по горизонтали"},
                {"OffsetY", [](auto& S) { S.SetOffsetY(-3); },
                 "Изменение смещения заливки по вертикали"},
                {"Sign", [](auto& S) { S.SetSign(MakeTopoSignCode(0, 1)); },
                 "Изменение вида знаков заливки"},
                {"Style",
                 [](auto& S) { S.SetStyle(tfkSign, MakeTopoSignCode(0, 1), clRed, clBlue, 50); },
                 "Изменение параметров заливки"},
                {"SignStyle", [](auto& S) { S.SetSignStyle(MakeTopoSignCode(0, 1), clBlue, 50); },
                 "Изменение параметров заливки"},
                {"SignOverSolidStyle",
                 [](auto& S) {
                     S.SetSignOverSolidStyle(MakeTopoSignCode(0, 1), clRed, clBlue, 50);
                 },
                 "Изменение параметров заливки"},
                {"SolidStyle", [](auto& S) { S.SetSolidStyle(clRed); },
                 "Изменение параметров заливки"},
            }));
    // Bold, Italic, Underline and StrikeOut each have a caption apart from that of FontStyle, so
    // the step names the setter that was called. FontParameters changes name, size, colour, style
    // and charset together as one step.
    Append(Cases,
           CasesOf<TTopoFontStyle>(
               "Font",
               {
                   {"FontName", [](auto& S) { S.SetFontName("Times New Roman"); },
                    "Изменение имени шрифта"},
                   {"FontCharset", [](auto& S) { S.SetFontCharset(204); },
                    "Изменение набора символов шрифта"},
                   {"FontSize", [](auto& S) { S.SetFontSize(2.5); }, "Изменение размера шрифта"},
                   {"FontColor", [](auto& S) { S.SetFontColor(clRed); }, "Изменение цвета шрифта"},
                   {"FontStyle", [](auto& S) { S.SetFontStyle(5); }, "Изменение стилей шрифта"},
                   {"Bold", [](auto& S) { S.SetBold(true); }, "Изменение стиля жирности шрифта"},
                   {"Italic", [](auto& S) { S.SetItalic(true); }, "Изменение стиля наклона шрифта"},
                   {"Underline", [](auto& S) { S.SetUnderline(true); },
                    "Изменение стиля подчеркивания шрифта"},
                   {"StrikeOut", [](auto& S) { S.SetStrikeOut(true); },
                    "Изменение стиля зачёркивания шрифта"},
                   {"Outline", [](auto& S) { S.SetOutline(true); },
                    "Изменение стиля отрисовки текста контуром"},
                   {"FontParameters",
                    [](auto& S) { S.SetFontParameters("Courier New", 3, clBlue, 1, 204); },
                    "Изменение параметров шрифта"},
               }));
    // Style, SignStyle and SolidStyle share one caption, as they change the kind, sign, colour or
    // width together. Kind, Width and Scale alone keep captions of their own.
    Append(
        Cases,
        CasesOf<TTopoLineStyle>(
            "Line",
            {
                {"Kind", [](auto& S) { S.SetKind(tlkSign); }, "Изменение способа отрисовки линии"},
                {"Width", [](auto& S) { S.SetWidth(1.5); }, "Изменение толщины линии"},
                {"Scale", [](auto& S) { S.SetScale(250); }, "Изменение масштаба линейных знаков"},
                {"DrawBySegments", [](auto& S) { S.SetDrawBySegments(true); },
                 "Изменение стиля отрисовки линии отрезками"},
                {"ReverseDraw", [](auto& S) { S.SetReverseDraw(true); },
                 "Изменение стиля обратной отрисовки линии"},
                {"Sign", [](auto& S) { S.SetSign(MakeTopoSignCode(1, 0)); },
                 "Изменение вида линейных знаков"},
                {"Style",
                 [](auto& S) { S.SetStyle(tlkSign, MakeTopoSignCode(0, 1), clRed, 3, 50); },
                 "Изменение параметров отрисовки линии"},
                {"SignStyle", [](auto& S) { S.SetSignStyle(MakeTopoSignCode(0, 1), clRed, 50); },
                 "Изменение параметров отрисовки линии"},
                {"SolidStyle", [](auto& S) { S.SetSolidStyle(clRed, 0.7); },
                 "Изменение параметров отрисовки линии"},
            }));
    // PrepareSign is passed here because the text case needs a sign with texts. It runs inside
    // Make, for the style under test and for its unowned twin alike, so the two start equal.
    Append(
        Cases,
        CasesOf<TTopoSymbolStyleAux>(
            "Sign",
            {
                {"Sign", [](auto& S) { S.SetSign(MakeTopoSignCode(1, 0)); },
                 "Изменение вида условного знака"},
                {"Colors", [](auto& S) { S.SetColors(2, clRed); },
                 "Изменение цвета условного знака"},
                {"Rotation", [](auto& S) { S.SetRotation(1.25); },
                 "Изменение поворота условного знака"},
                {"Scale", [](auto& S) { S.SetScale(250); }, "Изменение масштаба условного знака"},
                {"Kind", [](auto& S) { S.SetKind(tskSign); }, "Изменение способа отрисовки узла"},
                {"Text", [](auto& S) { S.SetText(1, "7"); },
                 "Изменение настраиваемой строки условного знака"},
            },
            PrepareSign));
    Append(
        Cases,
        CasesOf<TTopoTextStyle>(
            "Text",
            {
                {"Rotation", [](auto& S) { S.SetRotation(0.5); }, "Изменение угла поворота текста"},
                {"Skew", [](auto& S) { S.SetSkew(0.25); }, "Изменение угла наклона текста"},
                {"RatioXY", [](auto& S) { S.SetRatioXY(2); },
                 "Изменение масштаба текста по вертикали"},
                {"Mirrored", [](auto& S) { S.SetMirrored(true); }, "Изменение зеркальности текста"},
                {"Offset",
                 [](auto& S) {
                     // Here too the pair of coordinates is one step; OffsetX and OffsetY below are
                     // checked with captions of their own.
                     S.SetOffset({1, 2});
                 },
                 "Изменение смещения текста"},
                {"OffsetX", [](auto& S) { S.SetOffsetX(3); },
                 "Изменение смещения текста по горизонтали"},
                {"OffsetY", [](auto& S) { S.SetOffsetY(3); },
                 "Изменение смещения текста по вертикали"},
                {"BackColor", [](auto& S) { S.SetBackColor(clRed); },
                 "Изменение цвета фона под текстом"},
                {"TextPlacement", [](auto& S) { S.SetTextPlacement(ptpCenter); },
                 "Изменение размещение текста"},
                {"Transparent", [](auto& S) { S.SetTransparent(false); },
                 "Изменение прозрачности фона под текстом"},
            }));
    return Cases;
}

// A NaN is unequal even to itself, so a setter that merely compares the new value with the old one
// would take it for a change each time. Being a constant at namespace scope, it can be used in the
// lambdas without a capture.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The scale setters take a float, so their cases get a NaN of that type and need no conversion.
constexpr float NaNF = std::numeric_limits<float>::quiet_NaN();

/// Every setter of a number or a point, given one that is not a number.
std::vector<TSetterCase> NaNCases()
{
    // The rows carry no caption, since a refused value records no step to compare one with.
    std::vector<TSetterCase> Cases;
    Append(Cases, CasesOf<TTopoDimensionStyle>(
                      "Arrow", {
                                   {"LineWidth", [](auto& S) { S.SetLineWidth(NaN); }},
                                   {"NotchSize", [](auto& S) { S.SetNotchSize(NaN); }},
                               }));
    Append(Cases,
           CasesOf<TTopoFillStyle>("Fill", {
                                               {"Scale", [](auto& S) { S.SetScale(NaNF); }},
                                               {"Offset",
                                                [](auto& S) {
                                                    // One bad coordinate is enough to refuse the whole
                                                    // point: the valid 1 must not be stored either. Here
                                                    // the first coordinate is bad; the text case below
                                                    // has the second.
                                                    S.SetOffset({NaN, 1});
                                                }},
                                               {"OffsetX", [](auto& S) { S.SetOffsetX(NaN); }},
                                               {"OffsetY", [](auto& S) { S.SetOffsetY(NaN); }},
                                           }));
    Append(Cases,
           CasesOf<TTopoFontStyle>("Font", {
                                               {"FontSize", [](auto& S) { S.SetFontSize(NaN); }},
                                           }));
    Append(Cases, CasesOf<TTopoLineStyle>("Line", {
                                                      {"Width", [](auto& S) { S.SetWidth(NaN); }},
                                                      {"Scale", [](auto& S) { S.SetScale(NaNF); }},
                                                  }));
    // The preparation itself may record a step when the style has an owner, so the test takes its
    // counts after Make and looks for no further ones.
    Append(Cases,
           CasesOf<TTopoSymbolStyleAux>("Sign",
                                        {
                                            {"Rotation", [](auto& S) { S.SetRotation(NaN); }},
                                            {"Scale", [](auto& S) { S.SetScale(NaNF); }},
                                        },
                                        PrepareSign));
    Append(Cases,
           CasesOf<TTopoTextStyle>("Text", {
                                               {"Rotation", [](auto& S) { S.SetRotation(NaN); }},
                                               {"Skew", [](auto& S) { S.SetSkew(NaN); }},
                                               {"Offset",
                                                [](auto& S) {
                                                    // The mirror of the fill case: a valid first
                                                    // coordinate must not slip through before the second
                                                    // is found bad.
                                                    S.SetOffset({1, NaN});
                                                }},
                                               {"OffsetX", [](auto& S) { S.SetOffsetX(NaN); }},
                                               {"OffsetY", [](auto& S) { S.SetOffsetY(NaN); }},
                                           }));
    return Cases;
}

/// The settings a style's stored form leaves to its owner: the offsets of
/// texts and fills, the geometry of arrows and dimension lines.
std::vector<double> KeptOutside(const TCustomTopoStyle& Style)
{
    // Stays empty for a style that none of the casts below matches; two empty lists are equal, so
    // for such a style the stored form alone decides.
    std::vector<double> Values;
    if (const auto* Fill = dynamic_cast<const TTopoFillStyle*>(&Style))
        Values = {Fill->OffsetX(), Fill->OffsetY()};
    if (const auto* Text = dynamic_cast<const TTopoTextStyle*>(&Style))
        Values = {Text->OffsetX(), Text->OffsetY()};
    // Assigns the list, so it must come before the dimension branch: a style that passes both
    // casts gets its notch size first and the other four values appended after it.
    if (const auto* Arrow = dynamic_cast<const TTopoArrowStyle*>(&Style))
        Values = {Arrow->NotchSize()};
    // Inserts instead of assigning, to keep a notch size already collected. The two flags become
    // 1.0 or 0.0 so that they fit in the same list of numbers, for example 2.5, 1, 0.75, 3, 1.
    if (const auto* Dimension = dynamic_cast<const TTopoDimensionStyle*>(&Style))
        Values.insert(Values.end(),
                      {Dimension->JogLineShow() ? 1.0 : 0.0, Dimension->JogLinePosition(),
                       Dimension->JogLineFactor(), Dimension->LeadersShow() ? 1.0 : 0.0});
    return Values;
}

/// Whether A and B hold the same settings: the same stored form and the same
/// settings kept outside it (a NaN among them is never the same).
::testing::AssertionResult SameSettings(const TCustomTopoStyle& A, const TCustomTopoStyle& B)
{
    // Covers the stored settings only. An arrow with another notch size or a fill with another
    // offset can pass here, which is why the second comparison is needed.
    if (!A.EqualTo(B))
        return ::testing::AssertionFailure() << "the stored forms differ";
    const std::vector<double> OutsideA = KeptOutside(A);
    const std::vector<double> OutsideB = KeptOutside(B);
    // The comparison is exact, without a tolerance: undo and a refused value must leave the very
    // same number. Since NaN differs from NaN, a bad offset that was let in makes the styles
    // differ.
    if (OutsideA != OutsideB)
        return ::testing::AssertionFailure() << "the settings outside the stored form differ: "
                                             << ::testing::PrintToString(OutsideA) << " and "
                                             << ::testing::PrintToString(OutsideB);
    return ::testing::AssertionSuccess();
}

// Supplies the last part of the test's name. googletest wants these unique within a suite and made
// of letters, digits and underscores, which the Kind_Setter form keeps as long as no setter name
// repeats within its kind.
std::string CaseName(const ::testing::TestParamInfo<TSetterCase>& Info)
{
    return Info.param.Name;
}

class TopoStyleSetterTest : public ::testing::TestWithParam<TSetterCase> {
protected:
    // The case tables are built when the tests are registered, before this runs. They therefore
    // hold functions that make styles, not styles, and Make is called in the test body after the
    // signs have been started.
    void SetUp() override { StartTopoSigns(); }
};

// One step under the setter's caption, reported once as one change; the same
// value again records and reports nothing; undo brings back what was before.
TEST_P(TopoStyleSetterTest, RecordsOneStepUnderItsCaptionAndUndoRestores)
{
    const TSetterCase& C = GetParam();
    TStyleOwner Own;
    // Declared after Own, so the style is destroyed first and never outlives the owner it was
    // given.
    const TStylePtr Style = C.Make(&Own);
    // The same Make without an owner gives the starting state, preparation included, without
    // touching the counts in Own.
    const TStylePtr Before = C.Make(nullptr);
    // Not assumed to be 0, since a prepared sign style may already have a step from its SetSign.
    const int Steps = Own.Undo.GetUndoCount();
    const int Reports = Own.Reports;
    C.Set(*Style);
    // Asserted, not just expected: the next line reads the caption at index Steps, which exists
    // only if a step was added. Indexes start at 0, so with one step present before the call the
    // new one is at index 1.
    ASSERT_EQ(Own.Undo.GetUndoCount(), Steps + 1);
    EXPECT_EQ(Own.Undo.GetUndoCaption(Steps), C.Caption);
    EXPECT_EQ(Own.Reports, Reports + 1);
    // The low 16 bits of the reported value must be 1 for a single change; the bits above them are
    // masked out and not checked.
    EXPECT_EQ(Own.LastChanges & 0xFFFF, 1u);
    // Proves that the setter really altered something the comparison can see. Without it the check
    // after the undo could pass for a setter that recorded a step but changed nothing.
    EXPECT_FALSE(SameSettings(*Style, *Before));
    // The same value a second time must be recognised as held, or the undo list would fill with
    // steps that do nothing.
    C.Set(*Style);
    EXPECT_EQ(Own.Undo.GetUndoCount(), Steps + 1) << "unchanged value";
    EXPECT_EQ(Own.Reports, Reports + 1) << "unchanged value";
    // Undoes the setter's step alone. A step recorded by the preparation stays, which is right
    // because Before was prepared too.
    Own.Undo.Undo(1);
    EXPECT_TRUE(SameSettings(*Style, *Before));
}

// ValuesIn copies the cases, so the temporary table may go. A row added to ChangeCases becomes a
// test of its own without a change here.
INSTANTIATE_TEST_SUITE_P(Setters, TopoStyleSetterTest, ::testing::ValuesIn(ChangeCases()),
                         CaseName);

// A NaN must not reach the drawing or the file: the setter keeps the old
// value, records no step and reports nothing.
class TopoStyleNaNTest : public ::testing::TestWithParam<TSetterCase> {
protected:
    void SetUp() override { StartTopoSigns(); }
};

TEST_P(TopoStyleNaNTest, IsRefusedWithoutAStep)
{
    const TSetterCase& C = GetParam();
    TStyleOwner Own;
    const TStylePtr Style = C.Make(&Own);
    // Serves as the untouched original: the style given a NaN must still match it at the end.
    const TStylePtr Before = C.Make(nullptr);
    const int Steps = Own.Undo.GetUndoCount();
    const int Reports = Own.Reports;
    C.Set(*Style);
    EXPECT_EQ(Own.Undo.GetUndoCount(), Steps);
    EXPECT_EQ(Own.Reports, Reports);
    // Needed besides the two counts, because a setter could store the value silently. A NaN kept
    // in the offsets or the notch size would fail here through the unequal lists.
    EXPECT_TRUE(SameSettings(*Style, *Before));
}

INSTANTIATE_TEST_SUITE_P(Setters, TopoStyleNaNTest, ::testing::ValuesIn(NaNCases()), CaseName);

/// A kind whose signs have a size in percent: how a style of it is made and
/// its size set and read.
struct TScaleKind {
    std::string Name;
    std::function<TStylePtr(IObjectEvents*)> Make;
    // The value is passed as a float, the type the size is also read back in, so the expected
    // sizes can be compared exactly.
    std::function<void(TCustomTopoStyle&, float)> SetScale;
    std::function<float(const TCustomTopoStyle&)> Scale;
};

void PrintTo(const TScaleKind& Kind, std::ostream* Os)
{
    *Os << Kind.Name;
}

// Builds the functions for one class from its type alone. The lambdas capture nothing and cast the
// base reference back, raising std::bad_cast if they are handed a style of another class. The
// class must offer SetScale and Scale.
template <class TStyle> TScaleKind ScaleKind(const std::string& Name)
{
    return {
        Name,
        [](IObjectEvents* Owner) { return TStylePtr(std::make_unique<TStyle>(Owner, nullptr)); },
        [](TCustomTopoStyle& Style, float Value) { dynamic_cast<TStyle&>(Style).SetScale(Value); },
        [](const TCustomTopoStyle& Style) { return dynamic_cast<const TStyle&>(Style).Scale(); }};
}

std::string ScaleKindName(const ::testing::TestParamInfo<TScaleKind>& Info)
{
    return Info.param.Name;
}

class TopoStyleScaleTest : public ::testing::TestWithParam<TScaleKind> {
protected:
    // The styles are made in the test body, after this has run.
    void SetUp() override { StartTopoSigns(); }
};

TEST_P(TopoStyleScaleTest, IsClampedAndAClampToTheHeldValueRecordsNothing)
{
    const TScaleKind& K = GetParam();
    TStyleOwner Own;
    const TStylePtr Style = K.Make(&Own);
    struct TCase {
        float Given;
        float Stored;
    };
    // The range is 1 to 10000: 0 and -5 come out as 1, 20000 and 1e6 as 10000, and 37.5 passes
    // unchanged, so fractions are not rounded. One style goes through all cases in turn, each
    // starting from the size the last one left.
    for (const TCase& C : {TCase{0, 1}, TCase{20000, 10000}, TCase{-5, 1}, TCase{37.5F, 37.5F},
                           TCase{1e6F, 10000}}) {
        SCOPED_TRACE(C.Given);
        K.SetScale(*Style, C.Given);
        EXPECT_EQ(K.Scale(*Style), C.Stored);
    }
    // A size at one end of the range and a request beyond that same end, which is clamped back to
    // it.
    struct TClamp {
        float Held;
        float Given;
    };
    // A setter that compared before clamping would see 0.25 as different from 1 and record a step
    // from 1 to 1. The upper end is checked likewise, with 20000 given at 10000.
    for (const TClamp& C : {TClamp{1, 0.25F}, TClamp{10000, 20000}}) {
        SCOPED_TRACE(testing::Message() << C.Given << " given at " << C.Held);
        K.SetScale(*Style, C.Held);
        // Counted after the held size has been set, as reaching it may itself record a step and a
        // report.
        const int Steps = Own.Undo.GetUndoCount();
        const int Reports = Own.Reports;
        K.SetScale(*Style, C.Given);
        EXPECT_EQ(K.Scale(*Style), C.Held);
        EXPECT_EQ(Own.Undo.GetUndoCount(), Steps);
        EXPECT_EQ(Own.Reports, Reports);
    }
}

// Three kinds share this one test, so their limits must stay the same. A further kind with a size
// in percent needs just one more row here.
INSTANTIATE_TEST_SUITE_P(Kinds, TopoStyleScaleTest,
                         ::testing::Values(ScaleKind<TTopoFillStyle>("Fill"),
                                           ScaleKind<TTopoLineStyle>("Line"),
                                           ScaleKind<TTopoSymbolStyleAux>("Sign")),
                         ScaleKindName);

} // namespace
} // namespace ovl::test::topo_style_setters_test
