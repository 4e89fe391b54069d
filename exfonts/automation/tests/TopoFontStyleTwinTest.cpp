// The twins of font and text styles: members by interface and by name,
// Booleans as -1, the text style's twin through its font interface, Assign
// between font and text twins, and neutral answers once the style is gone.

#include "exfonts/automation/TopoTextStyleTwin.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "exfonts/topo/TopoTextStyle.h"
#include "figures/UndoManager.h"
#include "platform/rtl/ProgramUnits.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test::topo_font_style_twin_test {
namespace {

// Starts the topographic signs unit once for the process and then drives font and text styles
// through their twins, checking the results on the styles themselves. The static initialiser adds
// the unit before Initialize and is skipped on later calls, so each test's SetUp can call it
// freely. A text style is also a font style, and much here depends on that: asked for as a font,
// it must still answer with its text twin, and Assign has to tell the two apart by the twin it is
// given.
void StartUnitOnce()
{
    static ExFontManager Manager;
    static TProgramUnits Program;
    static const bool Started = [] {
        AddTopoSignsUnit(Program, Manager);
        Program.Initialize();
        return true;
    }();
    (void)Started;
}

// Both styles report to this fixture and so share one undo manager, which is declared first in
// order to outlive them. A test that counts steps must therefore touch only the style it means to
// count.
class TopoFontStyleTwinTest : public ::testing::Test, public IObjectEvents {
protected:
    void SetUp() override { StartUnitOnce(); }
    TUndoManager* GetUndoManager() override { return &Undo; }
    void ObjectChanged(TObject*, std::uint32_t) override {}

    TUndoManager Undo;
    std::unique_ptr<TTopoFontStyle> Font = std::make_unique<TTopoFontStyle>(this, nullptr);
    std::unique_ptr<TTopoTextStyle> Text = std::make_unique<TTopoTextStyle>(this, nullptr);
};

TEST_F(TopoFontStyleTwinTest, FontMembersByInterfaceAndByName)
{
    ComPtr<ITopoFontStyle> Twin = Com(*Font);
    EXPECT_EQ(Com(*Font).get(), Twin.get());
    // Style 3 holds two flags, bold as 1 and italic as 2. Clearing italic below leaves 3 - 2 = 1,
    // so Bold still reads -1 by name.
    Twin->SetFontParameters("Courier New", 2.5, 0x0000FF, 3, 204).Check();
    EXPECT_EQ(Undo.GetUndoCount(), 1);
    EXPECT_EQ(Font->FontName(), "Courier New");
    EXPECT_EQ(Font->FontCharset(), 204);
    PutByName(*Twin, "Italic", {Variant(false)}).Check();
    EXPECT_EQ(Font->FontStyle(), 1);
    EXPECT_EQ(CallByName(*Twin, "Bold").Value().AsInteger(), -1);
    PutByName(*Twin, "FontSize", {Variant(4.0)}).Check();
    EXPECT_EQ(CallByName(*Twin, "FontSize").Value().AsDouble(), 4.0);
    // 0x1CC is 460; without the bit above the low byte, 0xCC or 204 remains.
    PutByName(*Twin, "FontCharset", {Variant(0x1CC)}).Check();
    EXPECT_EQ(Font->FontCharset(), 0xCC) << "cut to a byte";
    CallByName(*Twin, "Reset").Value();
    EXPECT_TRUE(Font->EqualTo(DefaultTopoFontStyle()));
}

TEST_F(TopoFontStyleTwinTest, TextTwinAnswersBothInterfaces)
{
    ComPtr<ITopoFontStyle> AsFont = Com(static_cast<TTopoFontStyle&>(*Text));
    ComPtr<ITopoTextStyle> AsText = AsFont.As<ITopoTextStyle>();
    ASSERT_TRUE(AsText) << "a text style's twin is a text twin";
    EXPECT_EQ(Com(*Text).get(), AsText.get());
    // The angle is brought back by one full turn: 3π/2 - 2π = -π/2. The subtraction rounds, hence
    // the comparison with a tolerance.
    PutByName(*AsText, "Skew", {Variant(3 * 3.141592653589793 / 2)}).Check();
    EXPECT_NEAR(Text->Skew(), -3.141592653589793 / 2, 1e-12);
    // This has to come before the valid placement 4, because the check expects the placement a new
    // text style has.
    PutByName(*AsText, "TextPlacement", {Variant(12)}).Check();
    EXPECT_EQ(Text->TextPlacement(), ptpLeftTop) << "an unknown placement is ignored";
    PutByName(*AsText, "TextPlacement", {Variant(4)}).Check();
    EXPECT_EQ(Text->TextPlacement(), ptpCenter);
    PutByName(*AsText, "Transparent", {Variant(false)}).Check();
    EXPECT_EQ(CallByName(*AsText, "Transparent").Value().AsInteger(), 0);
    // A negative ratio is stored as 0, not as its absolute value.
    PutByName(*AsText, "RatioXY", {Variant(-2.0)}).Check();
    EXPECT_EQ(Text->RatioXY(), 0);
}

TEST_F(TopoFontStyleTwinTest, AssignBetweenFontAndTextTwins)
{
    // Offset and mirroring get values unlike a new style's, so that the checks at the end can tell
    // skipped from copied.
    Text->SetFontParameters("Courier New", 3, 0x00FF00, 2, 204);
    Text->SetRotation(0.5);
    Text->SetOffset({4, 5});
    Text->SetMirrored(true);
    // A font twin takes the font from a text twin.
    CallByName(*Com(*Font), "Assign", {VariantFromInterface(Com(*Text))}).Value();
    EXPECT_EQ(Font->FontName(), "Courier New");
    EXPECT_EQ(Font->FontSize(), 3);
    // A text twin takes nothing from a font twin, and from a text twin all
    // but the offset and the mirroring.
    TTopoTextStyle Target(this, nullptr);
    // Font already holds Courier New from the step above, so a Target still equal to the defaults
    // proves that nothing was copied.
    Com(Target)->Assign(Com(*Font)).Check();
    EXPECT_TRUE(Target.EqualTo(DefaultTopoTextStyle()));
    // The cast changes only the static type. Com still gives the text twin, so the rotation 0.5
    // arrives along with the font.
    Com(Target)->Assign(Com(static_cast<TTopoFontStyle&>(*Text))).Check();
    EXPECT_EQ(Target.FontName(), "Courier New");
    EXPECT_EQ(Target.Rotation(), 0.5);
    EXPECT_EQ(Target.OffsetX(), 0);
    EXPECT_FALSE(Target.Mirrored());
}

TEST_F(TopoFontStyleTwinTest, NeutralOnceTheStyleIsGone)
{
    ComPtr<ITopoTextStyle> Twin = Com(*Text);
    // Only the text style goes; its twin stays held by Twin, gives neutral answers and lets
    // setters and Reset succeed without effect.
    Text.reset();
    EXPECT_EQ(Twin->GetFontName().Value(), "");
    EXPECT_EQ(Twin->GetRotation().Value(), 0.0);
    EXPECT_FALSE(Twin->GetBold().Value());
    EXPECT_EQ(Twin->SetSkew(1).Code(), S_OK);
    EXPECT_EQ(Twin->Reset().Code(), S_OK);
}

} // namespace
} // namespace ovl::test::topo_font_style_twin_test
