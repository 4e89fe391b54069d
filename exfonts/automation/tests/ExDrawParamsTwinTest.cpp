// The draw-parameters object: its defaults, every member through the
// interface and by name in the interface's order, the byte and single
// fields, the texts, and the record the font members take from it.

#include "exfonts/automation/ExDrawParamsTwin.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ovl::test::ex_draw_params_twin_test {
namespace {

// The tests look at one draw-parameters object from three sides: typed calls on the interface,
// calls by name, and the plain record the object exposes. The fixture makes a fresh object for
// each test, so texts and numbers left by one test cannot reach the next. A value goes in by one
// road and is read back by another and in the record, which shows how it is narrowed or joined
// when stored. The last test finds the record again from the interface pointer alone.
class ExDrawParamsTwinTest : public ::testing::Test {
protected:
    // Object comes first because the two members below are initialised from it. Record refers into
    // the object rather than to a copy, so the tests see each later put in it.
    ComPtr<TCExDrawParams> Object = CreateComObject<TCExDrawParams>();
    ComPtr<IExDrawParams> Params = Object;
    const TExDrawParams& Record = Object->ExDrawParams();
};

TEST_F(ExDrawParamsTwinTest, NewObjectHoldsTheDefaults)
{
    EXPECT_EQ(Params->GetSize().Value(), 10.0);
    EXPECT_EQ(Params->GetColor0().Value(), clBlack);
    EXPECT_EQ(Params->GetColor1().Value(), clRed);
    EXPECT_EQ(Params->GetColor2().Value(), clBlue);
    EXPECT_EQ(Params->GetColor3().Value(), clGreen);
    EXPECT_EQ(Params->GetBackColor().Value(), clWhite);
    EXPECT_EQ(Params->GetSmoothColor().Value(), clGray);
    EXPECT_FALSE(Params->GetMirror().Value());
    // The count is the number of separators plus one, so an empty string is already one empty
    // text.
    EXPECT_EQ(Params->GetTextCount().Value(), 1);
    EXPECT_EQ(Params->GetTexts(0).Value(), "");
}

// Each member pair in the interface's order: a put through the interface
// and its read there, then another value by name, read by name and in the
// record.
TEST_F(ExDrawParamsTwinTest, EveryMemberThroughTheInterfaceAndByName)
{
    struct TCase {
        const char* Name;
        std::function<void()> ByInterface;
        Variant Put;
        // The value expected from the read by name. It differs from Put where storing changes the
        // value: -1 put into StateIndex reads 255, and 5 put into Mirror reads -1.
        Variant Read;
        std::function<bool()> InRecord;
    };
    IExDrawParams& I = *Params;
    const std::vector<TCase> Cases = {
        {"Color0",
         [&] {
             I.SetColor0(0x010203).Check();
             EXPECT_EQ(I.GetColor0().Value(), 0x010203);
         },
         Variant(0x0A0B0C), Variant(0x0A0B0C), [&] { return Record.Colors[0] == 0x0A0B0C; }},
        {"Color1",
         [&] {
             I.SetColor1(0x010203).Check();
             EXPECT_EQ(I.GetColor1().Value(), 0x010203);
         },
         Variant(0x0A0B0D), Variant(0x0A0B0D), [&] { return Record.Colors[1] == 0x0A0B0D; }},
        {"Color2",
         [&] {
             I.SetColor2(0x010203).Check();
             EXPECT_EQ(I.GetColor2().Value(), 0x010203);
         },
         Variant(0x0A0B0E), Variant(0x0A0B0E), [&] { return Record.Colors[2] == 0x0A0B0E; }},
        {"Color3",
         [&] {
             I.SetColor3(0x010203).Check();
             EXPECT_EQ(I.GetColor3().Value(), 0x010203);
         },
         Variant(0x0A0B0F), Variant(0x0A0B0F), [&] { return Record.Colors[3] == 0x0A0B0F; }},
        {"BackColor",
         [&] {
             I.SetBackColor(0x111111).Check();
             EXPECT_EQ(I.GetBackColor().Value(), 0x111111);
         },
         Variant(0x222222), Variant(0x222222), [&] { return Record.BackColor == 0x222222; }},
        {"SmoothColor",
         [&] {
             I.SetSmoothColor(0x333333).Check();
             EXPECT_EQ(I.GetSmoothColor().Value(), 0x333333);
         },
         Variant(0x444444), Variant(0x444444), [&] { return Record.SmoothColor == 0x444444; }},
        {"SignIndex",
         [&] {
             // A negative index is kept, and the 70000 put by name would not survive a 16-bit
             // field.
             I.SetSignIndex(-3).Check();
             EXPECT_EQ(I.GetSignIndex().Value(), -3);
         },
         Variant(70000), Variant(70000), [&] { return Record.SignIndex == 70000; }},
        {"StateIndex",
         [&] {
             // The field is one byte, and a larger number keeps its low byte: 300 - 256 = 44. The
             // -1 put by name wraps to 255 in the same way.
             I.SetStateIndex(300).Check();
             EXPECT_EQ(I.GetStateIndex().Value(), 44);
         },
         Variant(-1), Variant(255), [&] { return Record.StateIndex == 255; }},
        {"Rotation",
         [&] {
             // 0.1 has no exact single form, so the read gives the single widened to double and
             // not 0.1 itself. 45.5 is exact in both.
             I.SetRotation(0.1).Check();
             EXPECT_EQ(I.GetRotation().Value(), double(0.1F));
         },
         Variant(45.5), Variant(45.5), [&] { return Record.Rotation == 45.5F; }},
        {"Mirror",
         [&] {
             I.SetMirror(true).Check();
             EXPECT_TRUE(I.GetMirror().Value());
         },
         Variant(5), Variant(-1), [&] { return Record.Mirror; }},
        {"Size",
         [&] {
             // 1e300 is beyond the range of a single and is held at the largest single instead of
             // becoming infinity.
             I.SetSize(1e300).Check();
             EXPECT_EQ(I.GetSize().Value(), double(std::numeric_limits<float>::max()));
         },
         Variant(12.25), Variant(12.25), [&] { return Record.Size == 12.25F; }},
        {"TextCount",
         [&] {
             // The put by name then lowers the count from 3 to 2, which leaves one separator
             // between two empty texts. The index checks after the loop start from that state.
             I.SetTextCount(3).Check();
             EXPECT_EQ(I.GetTextCount().Value(), 3);
         },
         Variant(2), Variant(2), [&] { return Record.Strings == "\x01"; }},
        {"ScaleIndex",
         [&] {
             // Another one-byte field: 257 - 256 = 1.
             I.SetScaleIndex(257).Check();
             EXPECT_EQ(I.GetScaleIndex().Value(), 1);
         },
         Variant(7), Variant(7), [&] { return Record.ScaleIndex == 7; }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.ByInterface();
        PutByName(I, C.Name, {C.Put}).Check();
        // Comparing as doubles lets integers, reals and booleans share one check; true counts as
        // -1 here.
        EXPECT_EQ(CallByName(I, C.Name).Value().AsDouble(), C.Read.AsDouble());
        EXPECT_TRUE(C.InRecord());
    }
    // Texts take an index.
    PutByName(I, "Texts", {Variant(1), Variant("Б")}).Check();
    EXPECT_EQ(CallByName(I, "Texts", {Variant(1)}).Value().AsString(), "Б");
    // The record holds an empty text, a separator and "Б" at this point, so text 0 goes in before
    // the separator.
    I.SetTexts(0, "А").Check();
    EXPECT_EQ(I.GetTexts(0).Value(), "А");
    EXPECT_EQ(Record.Strings, "А\x01Б");
}

TEST_F(ExDrawParamsTwinTest, TextsThroughTheSeparatedFields)
{
    // Text 2 on no texts: two separators, then the text.
    Params->SetTexts(2, "Север").Check();
    EXPECT_EQ(Record.Strings, "\x01\x01Север");
    EXPECT_EQ(Params->GetTextCount().Value(), 3);
    EXPECT_EQ(Params->GetTexts(1).Value(), "");
    EXPECT_EQ(Params->GetTexts(7).Value(), "") << "a text beyond the last is empty";

    Params->SetTexts(0, "А").Check();
    // The string is "А", two separators and "Север" before this call; the cut also removes the
    // separator after "А".
    Params->SetTextCount(1).Check();
    EXPECT_EQ(Record.Strings, "А") << "count 1 keeps only the first text";
    Params->SetTextCount(0).Check();
    EXPECT_EQ(Record.Strings, "А") << "count 0 leaves one text as it is";
    Params->SetTexts(-1, "x").Check();
    EXPECT_EQ(Record.Strings, "А") << "a negative index changes nothing";
}

TEST_F(ExDrawParamsTwinTest, FontMembersTakeOnlyThisClassOfObject)
{
    Params->SetSignIndex(5).Check();
    const TExDrawParams* Found = ExDrawParamsOf(Params);
    // The addresses are compared: the font members read the object's own record, so a later put is
    // seen without fetching it again.
    ASSERT_EQ(Found, &Record);
    EXPECT_EQ(Found->SignIndex, 5);
    EXPECT_EQ(ExDrawParamsOf(nullptr), nullptr);
}

} // namespace
} // namespace ovl::test::ex_draw_params_twin_test
