// The twins of arrow and dimension styles: every member through its
// interface and by name, in order; the same twin twice; neutral once the
// style is gone; Assign that changes nothing.

#include "exfonts/automation/TopoArrowStyleTwins.h"

#include "exfonts/topo/TopoDimensionStyle.h"
#include "figures/UndoManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test::topo_arrow_style_twins_test {
namespace {

// Writes through a twin and then reads the style behind it, so that a call which answers well but
// changes the wrong thing is noticed. The fixture itself is the style's owner: the style gets
// `this` as its IObjectEvents, and GetUndoManager hands out the fixture's own Undo, which lets a
// test count and roll back the steps a call records. Undo is declared before Style, so it is built
// first and destroyed last, and the style never outlives the undo manager it reports to. One test
// destroys the style early, to see what the twins still held then answer.
class TopoArrowStyleTwinsTest : public ::testing::Test, public IObjectEvents {
protected:
    TUndoManager* GetUndoManager() override { return &Undo; }
    void ObjectChanged(TObject*, std::uint32_t) override {}

    TUndoManager Undo;
    std::unique_ptr<TTopoDimensionStyle> Style =
        std::make_unique<TTopoDimensionStyle>(this, nullptr);
};

// Each member in the interface's order: a call through the interface, the
// same through its name, and what the style shows afterwards.
TEST_F(TopoArrowStyleTwinsTest, EveryMemberThroughTheInterfaceAndByName)
{
    ComPtr<ITopoDimensionStyle> Twin = Com(*Style);
    ASSERT_TRUE(Twin);
    // Check runs after ByInterface and again after ByName, so both routes must leave the style in
    // the same state. All cases share one style and run in list order: Assign expects the width
    // 0.2 and so must come before LineWidth, which sets 0.35, and Reset must stay last because the
    // reads after the loop expect its values.
    struct TCase {
        const char* Name;
        std::function<void(ITopoArrowStyle&)> ByInterface;
        std::function<void(ITopoArrowStyle&)> ByName;
        std::function<void()> Check;
    };
    TTopoDimensionStyle& S = *Style;
    const std::vector<TCase> Cases = {
        {"Assign", [&](ITopoArrowStyle& I) { I.Assign(nullptr).Check(); },
         [&](ITopoArrowStyle& I) {
             // Width 9 differs from the 0.2 that Check expects, so a copied width would show.
             // Other lives until the lambda ends, longer than the call that uses its twin.
             TTopoArrowStyle Other(nullptr, nullptr);
             Other.SetLineWidth(9);
             CallByName(I, "Assign", {VariantFromInterface(Com(Other))}).Value();
         },
         [&] { EXPECT_EQ(S.LineWidth(), 0.2) << "Assign changes nothing"; }},
        {"NotchKind", [&](ITopoArrowStyle& I) { I.SetNotchKind(nkCircleEmpty).Check(); },
         [&](ITopoArrowStyle& I) {
             PutByName(I, "NotchKind", {Variant(std::int32_t(nkCircleEmpty))}).Check();
             EXPECT_EQ(CallByName(I, "NotchKind").Value().AsInteger(), nkCircleEmpty);
         },
         [&] { EXPECT_EQ(S.NotchKind(), nkCircleEmpty); }},
        {"NotchSize", [&](ITopoArrowStyle& I) { I.SetNotchSize(2.5).Check(); },
         [&](ITopoArrowStyle& I) {
             PutByName(I, "NotchSize", {Variant(2.5)}).Check();
             EXPECT_EQ(CallByName(I, "NotchSize").Value().AsDouble(), 2.5);
         },
         [&] { EXPECT_EQ(S.NotchSize(), 2.5); }},
        {"LineWidth", [&](ITopoArrowStyle& I) { I.SetLineWidth(0.35).Check(); },
         [&](ITopoArrowStyle& I) {
             PutByName(I, "LineWidth", {Variant(0.35)}).Check();
             EXPECT_EQ(CallByName(I, "LineWidth").Value().AsDouble(), 0.35);
         },
         [&] { EXPECT_EQ(S.LineWidth(), 0.35); }},
        {"LineColor", [&](ITopoArrowStyle& I) { I.SetLineColor(0x00FF00).Check(); },
         [&](ITopoArrowStyle& I) {
             PutByName(I, "LineColor", {Variant(0x00FF00)}).Check();
             EXPECT_EQ(CallByName(I, "LineColor").Value().AsInteger(), 0x00FF00);
         },
         [&] { EXPECT_EQ(S.LineColor(), 0x00FF00); }},
        {"Reset", [&](ITopoArrowStyle& I) { I.Reset().Check(); },
         [&](ITopoArrowStyle& I) { CallByName(I, "Reset").Value(); },
         [&] {
             EXPECT_EQ(S.LineColor(), clBlack);
             EXPECT_EQ(S.NotchKind(), nkArrowNormalSolid);
             EXPECT_EQ(S.JogLineFactor(), 1.0);
         }},
    };
    for (const TCase& C : Cases) {
        // Adds the case's name to a failure message, since the checks are shared lambdas and their
        // line alone does not tell which route was being run.
        SCOPED_TRACE(C.Name);
        C.ByInterface(*Twin);
        C.Check();
        C.ByName(*Twin);
        C.Check();
    }
    EXPECT_EQ(Twin->GetNotchKind().Value(), nkArrowNormalSolid);
    EXPECT_EQ(Twin->GetLineColor().Value(), clBlack);
}

TEST_F(TopoArrowStyleTwinsTest, PutsAreUndoableAndTheKindKeepsItsLowByte)
{
    ComPtr<ITopoDimensionStyle> Twin = Com(*Style);
    Style->SetJogLineFactor(50);
    // Lets the counts below start from zero, while the jog line factor stays at 50, away from the
    // 1.0 it has after a Reset.
    Undo.Clear();
    Twin->SetLineWidth(1.5).Check();
    // 0x100 sets a bit just above the low byte, so the style receives plain nkSlashForward.
    Twin->SetNotchKind(0x100 + nkSlashForward).Check();
    EXPECT_EQ(Style->NotchKind(), nkSlashForward);
    ASSERT_EQ(Undo.GetUndoCount(), 2);
    // The caption speaks of the arrow's thickness, the first of the two puts, so index 0 is the
    // oldest step.
    EXPECT_EQ(Undo.GetUndoCaption(0), "Изменение толщины стрелки");
    // Reset records a step for each value that changes.
    Twin->Reset().Check();
    // Width, notch kind and jog line factor all differ from their reset values, which gives 2 + 3
    // = 5 steps.
    EXPECT_EQ(Undo.GetUndoCount(), 5);
    // Three steps take back the whole Reset and neither of the puts.
    Undo.Undo(3);
    EXPECT_EQ(Style->JogLineFactor(), 50);
}

TEST_F(TopoArrowStyleTwinsTest, OneTwinWhileItLivesAndNeutralOnceTheStyleIsGone)
{
    ComPtr<ITopoDimensionStyle> Twin = Com(*Style);
    EXPECT_EQ(Com(*Style).get(), Twin.get());
    // The cast picks the Com overload for arrow styles at compile time, so the right twin can only
    // be found from the object's run-time type.
    ComPtr<ITopoArrowStyle> AsArrow = Com(static_cast<TTopoArrowStyle&>(*Style));
    EXPECT_EQ(AsArrow.get(), static_cast<ITopoArrowStyle*>(Twin.get()))
        << "a dimension style answers its own twin to the arrow's Com";
    EXPECT_TRUE(AsArrow.As<ITopoDimensionStyle>());

    TTopoArrowStyle Arrow(nullptr, nullptr);
    ComPtr<ITopoArrowStyle> ArrowTwin = Com(Arrow);
    EXPECT_FALSE(ArrowTwin.As<ITopoDimensionStyle>()) << "an arrow is no dimension";
    EXPECT_EQ(ArrowTwin->GetNotchSize().Value(), 1.0);

    // Twin and AsArrow still hold the twin here, but that does not keep the style alive. From now
    // on the answers are zeros and not the style's defaults: notch size 0.0 where a new arrow has
    // 1.0.
    Style.reset();
    EXPECT_EQ(Twin->GetNotchKind().Value(), 0);
    EXPECT_EQ(Twin->GetNotchSize().Value(), 0.0);
    EXPECT_EQ(Twin->GetLineWidth().Value(), 0.0);
    EXPECT_EQ(Twin->GetLineColor().Value(), 0);
    EXPECT_EQ(Twin->SetLineWidth(3).Code(), S_OK);
    EXPECT_EQ(Twin->Reset().Code(), S_OK);
    // The 3 written above was accepted with S_OK but kept nowhere, so the width still reads 0.0.
    EXPECT_EQ(CallByName(*Twin, "LineWidth").Value().AsDouble(), 0.0);
}

} // namespace
} // namespace ovl::test::topo_arrow_style_twins_test
