// The twin of fill styles: members by interface and by name, kinds out of
// range ignored, compound setters as one step, neutral once the style is
// gone, and Assign between twins without the offset.

#include "exfonts/automation/TopoFillStyleTwin.h"

#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/topo/TopoFillStyle.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "figures/UndoManager.h"
#include "platform/rtl/ProgramUnits.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test::topo_fill_style_twin_test {
namespace {

// The unit over an empty font list: the styles need its defaults only.
void StartFillUnitOnce()
{
    static ExFontManager Manager;
    static TProgramUnits Program;
    // The initialiser of a function-local static runs once per process, so later calls skip the
    // lambda. The unit has to be added before Initialize, and Manager and Program are static too,
    // so they last through all the tests.
    static const bool Started = [] {
        AddTopoSignsUnit(Program, Manager);
        Program.Initialize();
        return true;
    }();
    (void)Started;
}

// Owner of the style under test: undo steps land in Undo, and change notices are dropped. Undo
// stands before Style so that it is destroyed after it. SetUp runs once the members are built, so
// in the first test the style already exists when the unit starts.
class TopoFillStyleTwinTest : public ::testing::Test, public IObjectEvents {
protected:
    void SetUp() override { StartFillUnitOnce(); }
    TUndoManager* GetUndoManager() override { return &Undo; }
    void ObjectChanged(TObject*, std::uint32_t) override {}

    TUndoManager Undo;
    std::unique_ptr<TTopoFillStyle> Style = std::make_unique<TTopoFillStyle>(this, nullptr);
};

TEST_F(TopoFillStyleTwinTest, MembersByInterfaceAndByName)
{
    ComPtr<ITopoFillStyle> Twin = Com(*Style);
    EXPECT_EQ(Com(*Style).get(), Twin.get());
    // The arguments are kind, sign, back colour, sign colour and scale. The one sign colour also
    // reaches slot 3 of the colours, and the scale 20000 is cut to the upper limit 10000.
    Twin->SetStyle(tfkSignOverSolid, static_cast<std::int32_t>(MakeTopoSignCode(1, 2)), 0xFF0000,
                   0x0000FF, 20000)
        .Check();
    EXPECT_EQ(Undo.GetUndoCount(), 1) << "SetStyle is one step";
    EXPECT_EQ(Style->Kind(), tfkSignOverSolid);
    EXPECT_EQ(Style->BackColor(), 0xFF0000);
    EXPECT_EQ(Style->Colors(3), 0x0000FF);
    EXPECT_EQ(Style->Scale(), 10000);

    PutByName(*Twin, "Kind", {Variant(-1)}).Check();
    EXPECT_EQ(Style->Kind(), tfkSignOverSolid) << "an unknown kind is ignored";
    // A valid kind after the ignored -1 shows that the put by name does work, so the unchanged
    // kind above came from the range check.
    PutByName(*Twin, "Kind", {Variant(2)}).Check();
    EXPECT_EQ(CallByName(*Twin, "Kind").Value().AsInteger(), 2);
    PutByName(*Twin, "BackColor", {Variant(0x00FF00)}).Check();
    EXPECT_EQ(CallByName(*Twin, "BackColor").Value().AsInteger(), 0x00FF00);
    PutByName(*Twin, "Scale", {Variant(75.0)}).Check();
    EXPECT_EQ(Style->Scale(), 75);

    CallByName(*Twin, "SetSolidStyle", {Variant(0x123456)}).Value();
    EXPECT_EQ(Style->Kind(), tfkSolid);
    EXPECT_EQ(Style->BackColor(), 0x123456);
    // Arguments by name keep the order of the interface: sign, colour, scale. The call with a
    // solid ground below has the back colour between sign and colour, so 0xABCDEF must end up in
    // BackColor.
    CallByName(*Twin, "SetSignStyle", {Variant(0), Variant(0x0000FF), Variant(50.0)}).Value();
    EXPECT_EQ(Style->Kind(), tfkSign);
    CallByName(*Twin, "SetSignOverSolidStyle",
               {Variant(0), Variant(0xABCDEF), Variant(0x0000FF), Variant(60.0)})
        .Value();
    EXPECT_EQ(Style->Kind(), tfkSignOverSolid);
    EXPECT_EQ(Style->BackColor(), 0xABCDEF);
    EXPECT_EQ(Style->Scale(), 60);
}

TEST_F(TopoFillStyleTwinTest, AssignLeavesTheOffset)
{
    Style->SetSignOverSolidStyle(MakeTopoSignCode(0, 3), clRed, clBlue, 300);
    // A non-zero offset in the source is what gives the check for 0 in Target its meaning.
    Style->SetOffset({5, 6});
    TTopoFillStyle Target(this, nullptr);
    // Both twins are temporaries that live to the end of this statement. The checks below read
    // Target itself, so the copied values must have reached the style.
    CallByName(*Com(Target), "Assign", {VariantFromInterface(Com(*Style))}).Value();
    EXPECT_EQ(Target.Kind(), tfkSignOverSolid);
    EXPECT_EQ(Target.Sign(), Style->Sign());
    EXPECT_EQ(Target.ColorsArray(), Style->ColorsArray());
    EXPECT_EQ(Target.BackColor(), clRed);
    EXPECT_EQ(Target.Scale(), 300);
    EXPECT_EQ(Target.OffsetX(), 0);
    // A null source is accepted without an error.
    Com(Target)->Assign(nullptr).Check();
}

TEST_F(TopoFillStyleTwinTest, NeutralOnceTheStyleIsGone)
{
    // The twin has to be taken while the style lives, since Com needs the object. Held past the
    // reset, it answers zeros, and a setter still returns S_OK.
    ComPtr<ITopoFillStyle> Twin = Com(*Style);
    Style.reset();
    EXPECT_EQ(Twin->GetKind().Value(), 0);
    EXPECT_EQ(Twin->GetBackColor().Value(), 0);
    EXPECT_EQ(Twin->GetScale().Value(), 0.0);
    EXPECT_EQ(Twin->SetSolidStyle(0).Code(), S_OK);
}

} // namespace
} // namespace ovl::test::topo_fill_style_twin_test
