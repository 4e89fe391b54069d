// Sign codes, the kinds and size factor of the point sign style and of its
// sign base (their setters and the clamp of the size are in
// TopoStyleSettersTest.cpp), their texts and sign choices over a test font,
// the property-stream and compact forms, and EqualTo and Assign.

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "exfonts/tests/GoldenBytes.h"
#include "exfonts/tests/TopoFixtures.h"
#include "exfonts/topo/TopoFillStyle.h"
#include "exfonts/topo/TopoLineStyle.h"
#include "exfonts/topo/TopoStyleStreams.h"
#include "exfonts/topo/TopoSymbolStyleAux.h"
#include "exfonts/topo/TopographicSigns.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovl::test::topo_sign_style_test {
namespace {

TEST(TopoSignCode, SplitsAndJoins)
{
    struct TCase {
        int Group;
        int Item;
        TTopoSignCode Code;
    };
    for (const TCase& C :
         {TCase{0, 0, 0x80000000u}, TCase{3, 5, 0x80030014u}, TCase{32767, 16383, 0xFFFFFFFCu},
          TCase{-1, 4, NoTopoSign}, TCase{2, -1, NoTopoSign}}) {
        SCOPED_TRACE(testing::Message() << C.Group << "/" << C.Item);
        EXPECT_EQ(MakeTopoSignCode(C.Group, C.Item), C.Code) << C.Group << "/" << C.Item;
        if (C.Code != NoTopoSign) {
            EXPECT_EQ(TopoSignGroup(C.Code), C.Group);
            EXPECT_EQ(TopoSignItem(C.Code), C.Item);
        }
    }
    EXPECT_EQ(TopoSignGroup(NoTopoSign), -1);
    EXPECT_EQ(TopoSignItem(NoTopoSign), -1);
}

class TopoSignStyleTest : public ::testing::Test {
protected:
    void SetUp() override { StartTopoSigns(); }

    std::vector<std::string> Steps() const { return Owner.Steps(); }

    TStyleOwner Owner;
    TTopoSymbolStyleAux Style{&Owner, nullptr};
};

// The size row of every sign style takes any number: one beyond the sizes,
// or beyond what a float holds, gives the nearest size.
TEST_F(TopoSignStyleTest, SizeRowsClampEveryNumber)
{
    TTopoFillStyle Fill(&Owner, nullptr);
    Fill.SetSignStyle(MakeTopoSignCode(0, 0), clRed, 100);
    TTopoLineStyle Line(&Owner, nullptr);
    Line.SetSignStyle(MakeTopoSignCode(0, 0), clRed, 100);
    Style.SetKind(tskSign);
    const struct {
        const char* Kind;
        TTopoSignStyle& Style;
        std::function<void(TProperties&)> Rows;
        TTopoPropertyIdIndex Id;
    } Kinds[] = {
        {"fill", Fill, [&](TProperties& R) { Fill.GetProperties(R, false, false, false, plsMain); },
         tpiFillScale},
        {"line", Line,
         [&](TProperties& R) { Line.GetProperties(R, false, false, false, false, false, plsMain); },
         tpiLineScale},
        {"symbol", Style,
         [&](TProperties& R) { Style.GetProperties(R, false, false, false, plsMain, "", false); },
         tpiSymbolScale},
    };
    const struct {
        double Typed;
        float Scale;
    } Values[] = {{1e300, 10000}, {-1e300, 1}, {3e38, 10000}, {0, 1}, {250, 250}};
    for (const auto& K : Kinds) {
        for (const auto& V : Values) {
            SCOPED_TRACE(testing::Message() << K.Kind << " " << V.Typed);
            TRootProperties Rows;
            K.Rows(Rows);
            auto* Size = dynamic_cast<TPropertyDouble*>(
                Rows.Find(TPropertyIds{TopoPropertyId(K.Id), 0}, nullptr, false, true));
            ASSERT_NE(Size, nullptr);
            Size->SetValue(V.Typed);
            EXPECT_TRUE(K.Style.SetProperty(*Size, false));
            EXPECT_EQ(K.Style.Scale(), V.Scale);
        }
    }
}

TEST_F(TopoSignStyleTest, ConstructionIsSilentAndHoldsTheDefaults)
{
    EXPECT_EQ(Owner.Undo.GetUndoCount(), 0);
    EXPECT_EQ(Owner.Reports, 0);
    EXPECT_EQ(Style.Sign(), FirstTopoSign);
    EXPECT_EQ(Style.Kind(), tskNone);
    EXPECT_EQ(Style.Color(), clBlack);
    EXPECT_EQ(Style.Scale(), 100);
    EXPECT_EQ(Style.Rotation(), 0);
    EXPECT_EQ(Style.Description(), "Пункт ГГС");
}

// A kind this program does not know draws the sign, as a stored one does.
TEST_F(TopoSignStyleTest, UnknownKindIsTakenAsTheSign)
{
    Style.SetKind(static_cast<TTopoSymbolKind>(7));
    EXPECT_EQ(Style.Kind(), tskSign);
    Owner.Undo.Undo(1);
    EXPECT_EQ(Style.Kind(), tskNone);
}

TEST_F(TopoSignStyleTest, SetColorIsOneStepRestoringFourColours)
{
    for (int i = 0; i < 4; ++i)
        Style.SetColors(i, 0x10 * (i + 1));
    const int Before = Owner.Undo.GetUndoCount();
    Style.SetColor(0x00FF00);
    ASSERT_EQ(Owner.Undo.GetUndoCount(), Before + 1);
    EXPECT_EQ(Owner.Undo.GetUndoCaption(Before), "Изменение цвета условного знака");
    EXPECT_EQ(Style.ColorsArray(), (TColor4Array{0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00}));
    Owner.Undo.Undo(1);
    EXPECT_EQ(Style.ColorsArray(), (TColor4Array{0x10, 0x20, 0x30, 0x40}));
    // Indexes beyond 0 to 3 are forced into them.
    Style.SetColors(9, clBlue);
    EXPECT_EQ(Style.Colors(3), clBlue);
    EXPECT_EQ(Style.Colors(-4), Style.Colors(0));
}

// The size factor is the size in percent over 100, up to the largest size.
TEST_F(TopoSignStyleTest, FactorFollowsTheClampedScale)
{
    Style.SetScale(20000);
    EXPECT_DOUBLE_EQ(Style.Factor(), 100.0);
}

TEST_F(TopoSignStyleTest, TextsFollowTheirNumbersAndRefuseBadIndexes)
{
    // "Репер" has texts numbered 5 and 2: text 0 lives in entry 5.
    Style.SetSign(MakeTopoSignCode(0, 1));
    ASSERT_EQ(Style.TextCount(), 2);
    Style.SetText(0, "А");
    Style.SetText(1, "Б");
    EXPECT_EQ(Style.Texts(0), "А");
    EXPECT_EQ(Style.Texts(1), "Б");
    EXPECT_EQ(Style.GetDrawTexts(), std::string("\x01\x01Б\x01\x01\x01А"));
    for (int Bad : {-1, 2}) {
        SCOPED_TRACE(Bad);
        try {
            Style.SetText(Bad, "x");
            ADD_FAILURE() << Bad;
        } catch (const EListError& E) {
            EXPECT_STREQ(E.what(), "Недопустимый номер текстовой надписи");
        }
    }
    // A sign without texts has none to give to the renderer.
    Style.SetSign(MakeTopoSignCode(0, 0));
    EXPECT_EQ(Style.TextCount(), 0);
    EXPECT_EQ(Style.GetDrawTexts(), "");
    EXPECT_THROW(Style.SetText(0, "x"), EListError);
}

TEST_F(TopoSignStyleTest, SignGroupAndItemAreForcedIntoTheCatalogue)
{
    struct TCase {
        int FromGroup;
        int FromItem;
        int Group;
        TTopoSignCode Expected;
    };
    for (const TCase& C : {
             TCase{0, 2, 9, MakeTopoSignCode(3, 1)}, // beyond the last: its last sign
             TCase{0, 1, 9, MakeTopoSignCode(3, 1)}, // the last group has sign 1: kept
             TCase{0, 0, 9, MakeTopoSignCode(3, 0)}, TCase{3, 1, -4, MakeTopoSignCode(0, 1)},
             TCase{0, 1, 2, NoTopoSign}, // a group without signs: no sign
         }) {
        SCOPED_TRACE(testing::Message()
                     << C.FromGroup << "/" << C.FromItem << " to group " << C.Group);
        Style.SetSign(MakeTopoSignCode(C.FromGroup, C.FromItem));
        Style.SetSignGroup(C.Group);
        EXPECT_EQ(Style.Sign(), C.Expected)
            << C.FromGroup << "/" << C.FromItem << " -> " << C.Group;
    }
    Style.SetSign(MakeTopoSignCode(0, 0));
    Style.SetSignItem(40);
    EXPECT_EQ(Style.Sign(), MakeTopoSignCode(0, 2));
    EXPECT_EQ(Style.SignName(), "Марка");
}

TEST_F(TopoSignStyleTest, ColoursInUseAndTheirCount)
{
    Style.SetSign(MakeTopoSignCode(0, 1)); // colours 0 and 2
    EXPECT_EQ(Style.ColorCount(), 2);
    std::vector<bool> Used;
    for (int i = -1; i < 5; ++i)
        Used.push_back(Style.IsColorUsed(i));
    EXPECT_EQ(Used, (std::vector<bool>{true, true, false, true, false, false}));
    Style.SetSign(NoTopoSign);
    EXPECT_EQ(Style.ColorCount(), 0);
    EXPECT_FALSE(Style.IsColorUsed(0));
    EXPECT_EQ(Style.Description(), "");
}

// A text whose number is below 0 has no entry to be kept in; such a text
// was once recorded and reported although nothing changed.
TEST_F(TopoSignStyleTest, TextWithoutAnEntryRecordsAndReportsNothing)
{
    Style.SetSign(MakeTopoSignCode(1, 0));
    ASSERT_EQ(Style.TextCount(), 1);
    const int Before = Owner.Undo.GetUndoCount();
    const int Reports = Owner.Reports;
    Style.SetText(0, "Т-1");
    EXPECT_EQ(Owner.Undo.GetUndoCount(), Before);
    EXPECT_EQ(Owner.Reports, Reports);
    EXPECT_EQ(Style.Texts(0), "");
}

// ---- stored forms

TEST_F(TopoSignStyleTest, DefaultsWriteNothingAndLoadingColourFillsAllFour)
{
    EXPECT_TRUE(StoredNames([&](TPropertyStream& S) { Style.SaveTo(S, ""); }).empty());

    Style.SetSign(MakeTopoSignCode(0, 1));
    Style.SetColors(1, clRed);
    Style.SetText(0, "А");
    EXPECT_EQ(StoredNames([&](TPropertyStream& S) { Style.SaveTo(S, ""); }),
              (std::vector<std::string>{"Color1", "Sign", "Text0", "TextCount"}))
        << "colours 2 and 3 equal colour 0 and the empty text 1 are not written";

    // Only "Color" (and the sign, so that the texts have a place): all four
    // colours take it, the texts stay.
    TPropertyStreamBinary Stream("");
    Stream.WriteInteger("Sign", static_cast<std::int32_t>(MakeTopoSignCode(0, 1)), 0);
    Stream.WriteInteger("Color", 0x123456, 0);
    TTopoSymbolStyleAux Loaded(nullptr, nullptr);
    Loaded.SetSign(MakeTopoSignCode(0, 1));
    Loaded.SetText(0, "kept");
    Loaded.SetColors(3, clRed);
    Loaded.LoadFrom(Stream, "");
    EXPECT_EQ(Loaded.ColorsArray(), (TColor4Array{0x123456, 0x123456, 0x123456, 0x123456}));
    EXPECT_EQ(Loaded.Texts(0), "kept");

    // An empty directory gives the default sign and black.
    TPropertyStreamBinary Empty("");
    Loaded.SetSign(MakeTopoSignCode(1, 0));
    Loaded.LoadFrom(Empty, "");
    EXPECT_EQ(Loaded.Sign(), FirstTopoSign);
    EXPECT_EQ(Loaded.ColorsArray(), (TColor4Array{0, 0, 0, 0}));
}

TEST_F(TopoSignStyleTest, PropertyStreamRoundTripInADirectory)
{
    Style.SetStyle(MakeTopoSignCode(0, 1), 0x00A0B0, 0.5, 150);
    Style.SetColors(2, clBlue);
    Style.SetText(1, "Сев");
    TPropertyStreamBinary Stream("");
    Style.SaveTo(Stream, "Node");
    EXPECT_EQ(StoredNames([&](TPropertyStream& S) { Style.SaveTo(S, "Node"); }),
              (std::vector<std::string>{"Node"}));
    Stream.OpenRoot();
    TStyleOwner Other;
    TTopoSymbolStyleAux Loaded(&Other, nullptr);
    Loaded.LoadFrom(Stream, "Node");
    EXPECT_TRUE(Loaded.EqualTo(Style));
    EXPECT_EQ(Loaded.Kind(), tskSign);
    EXPECT_EQ(Loaded.Texts(1), "Сев");
    EXPECT_EQ(Other.Reports + Other.Undo.GetUndoCount(), 2)
        << "only the text goes through its setter";
}

// A style whose items fail midway leaves the stream in the directory it was
// given, so that the next style is not written into, or read from, its own.
TEST(TopoStyleStreams, ItemsThatRaiseLeaveTheirDirectory)
{
    for (const bool Create : {true, false}) {
        SCOPED_TRACE(Create ? "written" : "read");
        TPropertyStreamBinary Stream("");
        if (!Create) {
            Stream.CreateDir("Node");
            Stream.WriteInteger("Inside", 1, 0);
            Stream.Close();
            Stream.OpenRoot();
        }
        EXPECT_THROW(InStreamDirectory(Stream, "Node", Create,
                                       [&] {
                                           Stream.ReadInteger("Inside", 0);
                                           throw std::runtime_error("midway");
                                       }),
                     std::runtime_error);
        ASSERT_EQ(Stream.GetCount(), 1);
        TPropertyItemType Type{};
        std::string Name;
        Stream.GetItem(0, Type, Name);
        EXPECT_EQ(Name, "Node");
    }
}

TEST_F(TopoSignStyleTest, LegacyKeysReadFromTheCurrentDirectory)
{
    struct TCase {
        int CCode;
        int CState;
        TTopoSymbolKind Kind;
        TTopoSignCode Sign;
    };
    for (const TCase& C :
         {TCase{3, -1, tskNone, MakeTopoSignCode(3, 0)},
          TCase{1, 0, tskSign, MakeTopoSignCode(1, 0)}, TCase{-1, -1, tskNone, FirstTopoSign}}) {
        SCOPED_TRACE(testing::Message() << "CCode " << C.CCode << " CState " << C.CState);
        TPropertyStreamBinary Stream("");
        Stream.WriteInteger("CCode", C.CCode, -1);
        Stream.WriteInteger("CState", C.CState, -1);
        Stream.WriteInteger("CCOlor", 0x0000FF, 0);
        Stream.WriteDouble("AChar", 0.75, 0);
        Stream.WriteInteger("PChar", 25, 0);
        TTopoSymbolStyleAux Loaded(nullptr, nullptr);
        Loaded.SetColor(clWhite);
        Loaded.LoadFrom(Stream, "NoSuchDir");
        EXPECT_EQ(Loaded.Kind(), C.Kind) << C.CCode << "/" << C.CState;
        EXPECT_EQ(Loaded.Sign(), C.Sign);
        EXPECT_EQ(Loaded.ColorsArray(), (TColor4Array{0x0000FF, 0, 0, 0}));
        EXPECT_DOUBLE_EQ(Loaded.Rotation(), 0.75);
        EXPECT_EQ(Loaded.Scale(), 125);
    }
}

// The compact form of version 1, built from its table: int32 version, byte
// kind, int32 sign, four int32 colours, double rotation, single scale.
TEST_F(TopoSignStyleTest, CompactFormIsWrittenByteForByteAndReadBack)
{
    Style.SetStyle(0x80030014u, 0x00112233, 0.5, 250);
    Style.SetColors(3, 0x0A0B0C);
    TBytesStream Bytes;
    Style.SaveToStream(Bytes);
    const std::vector<std::uint8_t> Expected = {
        0x01, 0x00, 0x00, 0x00,                         // version 1
        0x01,                                           // kind tskSign
        0x14, 0x00, 0x03, 0x80,                         // sign $80030014
        0x33, 0x22, 0x11, 0x00, 0x33, 0x22, 0x11, 0x00, // colours 0 and 1
        0x33, 0x22, 0x11, 0x00, 0x0C, 0x0B, 0x0A, 0x00, // colours 2 and 3
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, // rotation 0.5
        0x00, 0x00, 0x7A, 0x43,                         // scale 250
    };
    EXPECT_EQ(Bytes.Bytes(), Expected);

    // A style without a kind writes no kind byte.
    TTopoSymbolStyle Plain(nullptr, nullptr);
    Plain.Assign(static_cast<const TTopoSymbolStyle&>(Style));
    TBytesStream PlainBytes;
    Plain.SaveToStream(PlainBytes);
    std::vector<std::uint8_t> WithoutKind = Expected;
    WithoutKind.erase(WithoutKind.begin() + 4);
    EXPECT_EQ(PlainBytes.Bytes(), WithoutKind);

    Bytes.SetPosition(0);
    TStyleOwner Own;
    TTopoSymbolStyleAux Loaded(&Own, nullptr);
    Loaded.LoadFromStream(Bytes);
    EXPECT_TRUE(Loaded.EqualTo(Style));
    EXPECT_EQ(Own.Undo.GetUndoCount() + Own.Reports, 0) << "read without undo or report";
}

TEST_F(TopoSignStyleTest, EqualToAndAssignFollowTheStoredForm)
{
    TTopoSymbolStyleAux Other(nullptr, nullptr);
    EXPECT_TRUE(Style.EqualTo(Other));
    Other.SetRotation(0.1);
    EXPECT_FALSE(Style.EqualTo(Other));

    // Between a class and its descendant, either way, through the stored
    // form (texts included).
    Other.SetSign(MakeTopoSignCode(0, 1));
    Other.SetText(0, "x");
    TTopoSymbolStyle Plain(nullptr, nullptr);
    Plain.TCustomTopoStyle::Assign(Other);
    EXPECT_DOUBLE_EQ(Plain.Rotation(), 0.1);
    EXPECT_EQ(Plain.Texts(0), "x");
    Style.TCustomTopoStyle::Assign(Plain);
    EXPECT_DOUBLE_EQ(Style.Rotation(), 0.1);

    // The point style's own Assign copies sign, colours, turn and size in
    // one step, and the kind only between styles that both have one.
    TStyleOwner Own;
    TTopoSymbolStyleAux Target(&Own, nullptr);
    Other.SetKind(tskSign);
    Other.SetScale(300);
    Target.Assign(static_cast<const TTopoSymbolStyle&>(Other));
    EXPECT_EQ(Target.Kind(), tskSign);
    EXPECT_EQ(Target.Scale(), 300);
    EXPECT_EQ(Target.Texts(0), "");
    ASSERT_EQ(Own.Undo.GetUndoCount(), 1);
    EXPECT_EQ(Own.Undo.GetUndoCaption(0), "Изменение параметров отрисовки узла");
    TTopoSymbolStyleAux Kindless(nullptr, nullptr);
    Kindless.Assign(Plain);
    EXPECT_EQ(Kindless.Kind(), tskNone);
}

// A sign style of another branch of the family.
class TOtherSignStyle : public TTopoSignStyle {
public:
    static const TTopoStyleClass ClassInfo;
    TOtherSignStyle() : TTopoSignStyle(nullptr, nullptr) { SetDefaultsSilently(); }
    const TTopoStyleClass* ClassType() const override { return &ClassInfo; }
    const TTopographicSignSet& GetSignSet() const override { return TopographicSigns().Lines(); }
    void PaintPreview(TCanvas&, const TRect&, bool) override {}
    bool SetProperty(TProperty&, bool) override { return false; }
};
const TTopoStyleClass TOtherSignStyle::ClassInfo{"TOtherSignStyle", &TTopoSignStyle::ClassInfo};

TEST_F(TopoSignStyleTest, AssignBetweenUnrelatedClassesDoesNothing)
{
    TOtherSignStyle Other;
    Other.SetColor(clRed);
    Style.TCustomTopoStyle::Assign(Other);
    EXPECT_EQ(Style.Color(), clBlack);
    EXPECT_EQ(Owner.Undo.GetUndoCount(), 0);
}

} // namespace
} // namespace ovl::test::topo_sign_style_test
