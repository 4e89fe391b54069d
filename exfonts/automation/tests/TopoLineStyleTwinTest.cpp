// The twin of line styles: members by interface and by name, kinds out of
// range ignored, Booleans as -1, compound setters as one step, neutral once
// the style is gone, and Assign between twins.

#include "exfonts/automation/TopoLineStyleTwin.h"

#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/topo/TopoLineStyle.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "figures/UndoManager.h"
#include "platform/rtl/ProgramUnits.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test::topo_line_style_twin_test {
namespace {

// The unit over an empty font list: the styles need its defaults only.
void StartLineUnitOnce()
{
    static ExFontManager Manager;
    static TProgramUnits Program;
    // Runs on the first call only, whichever test makes it. The unit must be added to Program
    // before Initialize, and the static Manager and Program stay alive for the later tests.
    static const bool Started = [] {
        AddTopoSignsUnit(Program, Manager);
        Program.Initialize();
        return true;
    }();
    (void)Started;
}

// Acts as the style's owner, so that each recorded step can be counted in Undo. Undo must stay
// above Style: members are destroyed in reverse order, and the style has to go first.
class TopoLineStyleTwinTest : public ::testing::Test, public IObjectEvents {
protected:
    void SetUp() override { StartLineUnitOnce(); }
    TUndoManager* GetUndoManager() override { return &Undo; }
    void ObjectChanged(TObject*, std::uint32_t) override {}

    TUndoManager Undo;
    std::unique_ptr<TTopoLineStyle> Style = std::make_unique<TTopoLineStyle>(this, nullptr);
};

TEST_F(TopoLineStyleTwinTest, MembersByInterfaceAndByName)
{
    ComPtr<ITopoLineStyle> Twin = Com(*Style);
    EXPECT_EQ(Com(*Style).get(), Twin.get());
    // The arguments are kind, sign, colour, width and scale. Scale 0 lies below the lower limit
    // and becomes 1.
    Twin->SetStyle(tlkSign, static_cast<std::int32_t>(MakeTopoSignCode(1, 2)), 0x0000FF, 0.7, 0)
        .Check();
    EXPECT_EQ(Undo.GetUndoCount(), 1) << "SetStyle is one step";
    EXPECT_EQ(Style->Kind(), tlkSign);
    EXPECT_EQ(Style->Sign(), MakeTopoSignCode(1, 2));
    EXPECT_EQ(Style->Width(), 0.7);
    EXPECT_EQ(Style->Scale(), 1) << "clamped";

    PutByName(*Twin, "Kind", {Variant(9)}).Check();
    EXPECT_EQ(Style->Kind(), tlkSign) << "an unknown kind is ignored";
    PutByName(*Twin, "Kind", {Variant(1)}).Check();
    EXPECT_EQ(CallByName(*Twin, "Kind").Value().AsInteger(), 1);
    PutByName(*Twin, "Width", {Variant(1.25)}).Check();
    EXPECT_EQ(Style->Width(), 1.25);
    // 1e12 does not fit a 32-bit integer, yet it must end at the upper limit 10000 and not at a
    // wrapped value. With the 0 above, this fixes both ends of the range, 1 to 10000.
    PutByName(*Twin, "Scale", {Variant(1e12)}).Check();
    EXPECT_EQ(Style->Scale(), 10000);
    PutByName(*Twin, "DrawBySegments", {Variant(true)}).Check();
    EXPECT_EQ(CallByName(*Twin, "DrawBySegments").Value().AsInteger(), -1);
    // Read before ReverseDraw is set, this shows that turning on DrawBySegments left the other
    // flag alone.
    EXPECT_EQ(CallByName(*Twin, "ReverseDraw").Value().AsInteger(), 0);
    PutByName(*Twin, "ReverseDraw", {Variant(true)}).Check();
    EXPECT_TRUE(Style->ReverseDraw());

    // The puts above recorded steps of their own, so only the difference counts: each of the two
    // compound calls changes several values but adds one step, hence Before + 2.
    const int Before = Undo.GetUndoCount();
    CallByName(*Twin, "SetSolidStyle", {Variant(0x00FF00), Variant(0.4)}).Value();
    EXPECT_EQ(Style->Kind(), tlkSolid);
    EXPECT_EQ(Style->Color(), 0x00FF00);
    CallByName(*Twin, "SetSignStyle", {Variant(0), Variant(0x0000FF), Variant(50.0)}).Value();
    EXPECT_EQ(Style->Kind(), tlkSign);
    EXPECT_EQ(Style->Scale(), 50);
    EXPECT_EQ(Undo.GetUndoCount(), Before + 2);

    ComPtr<ITopoSignStyle> Sign = Twin.As<ITopoSignStyle>();
    ASSERT_TRUE(Sign);
    // The parent interface reaches the same style, so it answers the colour that SetSignStyle
    // wrote last.
    EXPECT_EQ(Sign->GetColor().Value(), 0x0000FF);
}

TEST_F(TopoLineStyleTwinTest, AssignTakesKindSignColoursWidthAndScaleOnly)
{
    Style->SetStyle(tlkSign, MakeTopoSignCode(0, 3), clRed, 2.5, 300);
    // One slot now differs from the red of the others, so comparing the whole arrays shows that
    // the colours are copied slot by slot and not filled from a single one.
    Style->SetColors(2, clBlue);
    // Turned on in the source only, so that the check for false in Target shows the flag is left
    // out of Assign.
    Style->SetDrawBySegments(true);
    TTopoLineStyle Target(this, nullptr);
    CallByName(*Com(Target), "Assign", {VariantFromInterface(Com(*Style))}).Value();
    EXPECT_EQ(Target.Kind(), tlkSign);
    EXPECT_EQ(Target.Sign(), Style->Sign());
    EXPECT_EQ(Target.ColorsArray(), Style->ColorsArray());
    EXPECT_EQ(Target.Width(), 2.5);
    EXPECT_EQ(Target.Scale(), 300);
    EXPECT_FALSE(Target.DrawBySegments());
    // A null source is no error either.
    Com(Target)->Assign(nullptr).Check();
}

TEST_F(TopoLineStyleTwinTest, NeutralOnceTheStyleIsGone)
{
    // Twin is taken before the reset because Com needs a living style. Afterwards it is the only
    // thing left: numbers read as zero, the flag as false, and both the compound setter and the
    // plain put return S_OK.
    ComPtr<ITopoLineStyle> Twin = Com(*Style);
    Style.reset();
    EXPECT_EQ(Twin->GetKind().Value(), 0);
    EXPECT_EQ(Twin->GetWidth().Value(), 0.0);
    EXPECT_FALSE(Twin->GetReverseDraw().Value());
    EXPECT_EQ(Twin->SetSolidStyle(0, 1).Code(), S_OK);
    EXPECT_EQ(Twin->SetKind(2).Code(), S_OK);
}

} // namespace
} // namespace ovl::test::topo_line_style_twin_test
