// The twins of point sign styles: by interface and by name, the same twin
// twice, neutral once the style is gone, Boolean answers as -1, failures as
// automation errors, and Assign between twins.

#include "exfonts/automation/TopoStyleTwins.h"

#include "exfonts/figures/CircleFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "exfonts/topo/TopoSymbolStyleAux.h"
#include "figures/UndoManager.h"
#include "platform/rtl/ProgramUnits.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

// The point-sign font of the catalogue: one group whose first sign uses
// colour 1 and one text, and whose second uses nothing.
void StartTopoSignsOnce()
{
    static ExFontManager Manager;
    static TProgramUnits Program;
    static const bool Started = [] {
        TExFont& Font = *Manager.AddNew();
        TExFontCaps Caps = Font.Caps();
        Caps.ExFontType = ExFontTypeSymbols;
        Caps.Flag = 1; // the items are in memory already
        Font.SetCaps(Caps);
        Font.SetDescription("Trelvanex Topographic Symbols");
        auto Item = std::make_unique<TExFontItem>(NoExFont);
        Item->SetDescription("Пункты");
        Item->AddNew(ExFontTypeSymbols, "Пункт", 0);
        Item->AddNew(ExFontTypeSymbols, "Пустой", 1);
        TFigures& Figures = static_cast<TSymbol&>(Item->GetItems(0, 0)).Figures();
        auto Circle = NewFigure(fkFillCircle);
        Circle->SetAdjustColor(1);
        Figures.AddFigure(std::move(Circle));
        auto Text = NewFigure(fkTextInRect);
        Text->SetAdjustColor(FixedAdjustColor);
        Figures.AddFigure(std::move(Text));
        Font.SetItem(0, std::move(Item));
        AddTopoSignsUnit(Program, Manager);
        Program.Initialize();
        return true;
    }();
    (void)Started;
}

class TopoStyleTwinsTest : public ::testing::Test, public IObjectEvents {
protected:
    void SetUp() override { StartTopoSignsOnce(); }
    TUndoManager* GetUndoManager() override { return &Undo; }
    void ObjectChanged(TObject*, std::uint32_t) override {}

    TUndoManager Undo;
    std::unique_ptr<TTopoSymbolStyleAux> Style =
        std::make_unique<TTopoSymbolStyleAux>(this, nullptr);
};

TEST_F(TopoStyleTwinsTest, MembersByInterfaceAndByName)
{
    ComPtr<ITopoSymbolStyle> Twin = Com(*Style);
    Twin->SetStyle(MakeTopoSignCode(0, 0), 0x0000FF, 0.5, 250).Check();
    EXPECT_EQ(Style->Kind(), tskSign);
    EXPECT_EQ(Undo.GetUndoCount(), 1) << "SetStyle is one step";
    EXPECT_EQ(Twin->GetSignName().Value(), "Пункт");
    EXPECT_EQ(Twin->GetScale().Value(), 250);
    EXPECT_EQ(Twin->GetColorCount().Value(), 1);
    EXPECT_EQ(Twin->GetTextCount().Value(), 1);

    PutByName(*Twin, "Rotation", {Variant(1.5)}).Check();
    EXPECT_EQ(Style->Rotation(), 1.5);
    PutByName(*Twin, "Colors", {Variant(7), Variant(0x00FF00)}).Check();
    EXPECT_EQ(Style->Colors(3), 0x00FF00) << "index forced into 0 to 3";
    EXPECT_EQ(CallByName(*Twin, "Colors", {Variant(3)}).Value().AsInteger(), 0x00FF00);
    PutByName(*Twin, "Color", {Variant(0x123456)}).Check();
    EXPECT_EQ(Style->ColorsArray(), (TColor4Array{0x123456, 0x123456, 0x123456, 0x123456}));
    PutByName(*Twin, "Scale", {Variant(0.0)}).Check();
    EXPECT_EQ(Style->Scale(), 1);
    PutByName(*Twin, "Texts", {Variant(0), Variant("Север")}).Check();
    EXPECT_EQ(CallByName(*Twin, "Texts", {Variant(0)}).Value().AsString(), "Север");
    EXPECT_EQ(CallByName(*Twin, "Sign").Value().AsInteger(),
              static_cast<std::int32_t>(MakeTopoSignCode(0, 0)));

    // A used colour answers -1, as automation Booleans do; an unused one 0.
    EXPECT_EQ(CallByName(*Twin, "IsColorUsed", {Variant(1)}).Value().AsInteger(), -1);
    EXPECT_EQ(CallByName(*Twin, "IsColorUsed", {Variant(0)}).Value().AsInteger(), 0);

    // A text beyond the sign's texts is the automation error of the list.
    const ComResult<void> Bad = Twin->SetTexts(5, "x");
    EXPECT_NE(Bad.Code(), S_OK);
    EXPECT_NE(Bad.Message().find("Недопустимый номер текстовой надписи"), std::string::npos)
        << Bad.Message();

    // Reset through the twin is undoable as one step.
    const int Before = Undo.GetUndoCount();
    CallByName(*Twin, "Reset").Value();
    EXPECT_EQ(Style->Kind(), tskNone);
    EXPECT_EQ(Undo.GetUndoCount(), Before + 1);

    // The same twin through its parent interface.
    ComPtr<ITopoSignStyle> Sign = Twin.As<ITopoSignStyle>();
    ASSERT_TRUE(Sign);
    EXPECT_EQ(Sign->GetColor().Value(), clBlack);
}

TEST_F(TopoStyleTwinsTest, OneTwinWhileItLivesAndNeutralOnceTheStyleIsGone)
{
    ComPtr<ITopoSymbolStyle> Twin = Com(*Style);
    EXPECT_EQ(Com(*Style).get(), Twin.get());
    Twin = nullptr;
    // Released by every client: the next request makes a new twin.
    ComPtr<ITopoSymbolStyle> Again = Com(*Style);
    ASSERT_TRUE(Again);
    EXPECT_EQ(Again->GetScale().Value(), 100);

    Style.reset();
    EXPECT_EQ(Again->GetSign().Value(), 0);
    EXPECT_EQ(Again->GetSignName().Value(), "");
    EXPECT_EQ(Again->GetRotation().Value(), 0.0);
    EXPECT_FALSE(Again->IsColorUsed(1).Value());
    EXPECT_EQ(Again->SetSign(5).Code(), S_OK);
    EXPECT_EQ(Again->SetStyle(0, 0, 0, 0).Code(), S_OK);
    EXPECT_EQ(Again->GetScale().Value(), 0.0);
}

TEST_F(TopoStyleTwinsTest, AssignTakesSignColoursTurnAndSizeButNotKindOrTexts)
{
    Style->SetStyle(MakeTopoSignCode(0, 0), clRed, 0.25, 300);
    Style->SetColors(2, clBlue);
    Style->SetText(0, "А");
    TTopoSymbolStyleAux Target(this, nullptr);
    Undo.Clear();
    ComPtr<ITopoSymbolStyle> TargetTwin = Com(Target);
    CallByName(*TargetTwin, "Assign", {VariantFromInterface(Com(*Style))}).Value();
    EXPECT_EQ(Target.Sign(), Style->Sign());
    EXPECT_EQ(Target.ColorsArray(), Style->ColorsArray());
    EXPECT_EQ(Target.Rotation(), 0.25);
    EXPECT_EQ(Target.Scale(), 300);
    EXPECT_EQ(Target.Kind(), tskNone) << "no twin offers the interface of a kind";
    EXPECT_EQ(Target.Texts(0), "");
    // Each setter its own step: four colours, turn and size (the sign was
    // the same already).
    EXPECT_EQ(Undo.GetUndoCount(), 6);
    TargetTwin->Assign(nullptr).Check();
}

} // namespace
} // namespace ovl::test
