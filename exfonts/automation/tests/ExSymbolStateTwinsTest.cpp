// The twins of states and figure lists: every member through the interface
// and by name, Move's directions, free copies, neutral answers once the
// state is gone, and the edit lock of a font locked with a password.

#include "exfonts/automation/ExSymbolStateTwins.h"

#include "exfonts/automation/ExSymbolFiguresTwin.h"
#include "exfonts/automation/tests/LockedFont.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "platform/ui/DialogService.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test::ex_symbol_state_twins_test {
namespace {

// An item of FontType with one state, in no font (nothing locks it).
class ExSymbolStateTwinsTest : public ::testing::Test {
protected:
    // Builds a fresh item, keeps it in Items and returns a reference to its first state. The
    // vector owns the items through pointers, so a later call that grows it leaves earlier
    // references valid; clearing Items ends them.
    TCustomSymbol& NewItemState(std::int32_t FontType)
    {
        Items.push_back(std::make_unique<TExFontItem>(NoExFont));
        Items.back()->AddNew(FontType, "Основное", 0);
        return Items.back()->GetItems(0, 0);
    }
    // The kinds of the figures of List, in order.
    static std::vector<int> Kinds(const TFigures& List)
    {
        std::vector<int> Result;
        for (int i = 0; i < List.Count(); ++i)
            Result.push_back(List.Item(i).FigureKind());
        return Result;
    }

    // Declared before Items, so it is destroyed after them: the manager whose address goes to Com
    // outlives the items.
    ExFontManager Manager;
    std::vector<std::unique_ptr<TExFontItem>> Items;
};

TEST_F(ExSymbolStateTwinsTest, FigureListAddsDeletesAndMoves)
{
    // The cast is unchecked; it holds because the item was made with the matching font type.
    auto& State = static_cast<TSymbol&>(NewItemState(ExFontTypeSymbols));
    TFigures& List = State.Figures();
    // Put in through the native list, not the twin, so the twin has to show a figure it did not
    // add itself, and index 0 is taken.
    List.AddFigure(NewFigure(fkContact));
    ComPtr<IExSymbolFigures> F = Com(List, &Manager);
    // Asking again for the same list while F holds the twin must give the same object, hence the
    // pointer comparison.
    EXPECT_EQ(Com(List, &Manager).get(), F.get());

    // Appended after the contact, as the list keeps it.
    ComPtr<IExFigure> Circle = F->Add(fkCircle).Value();
    ASSERT_TRUE(Circle);
    EXPECT_EQ(Circle->GetFigureKind().Value(), fkCircle);
    // The call by name packs its arguments as Variants and returns the twin inside a Variant, so
    // the interface has to be taken out of it.
    ComPtr<IExFigure> Line = InterfaceFromVariant<IExFigure>(
        CallByName(*F, "Add", {Variant(std::int32_t(fkLine))}).Value());
    ASSERT_TRUE(Line);
    EXPECT_EQ(Kinds(List), (std::vector<int>{fkContact, fkCircle, fkLine}));
    EXPECT_EQ(Items[0]->Caps().Radius, -1) << "the radius is recomputed after a change";
    // A number that is no figure kind is an error, and the count of 3 below shows that nothing was
    // appended on the way.
    EXPECT_TRUE(F->Add(17).Failed());
    EXPECT_TRUE(F->Add(-1).Failed());
    EXPECT_EQ(F->GetCount().Value(), 3);
    EXPECT_EQ(CallByName(*F, "Count").Value().AsInteger(), 3);
    EXPECT_EQ(F->GetItem(1).Value().get(), Circle.get()) << "the figure's own twin";
    EXPECT_EQ(InterfaceFromVariant<IExFigure>(CallByName(*F, "Item", {Variant(2)}).Value()).get(),
              Line.get());
    // With three figures the last index is 2, so 3 is the first one past the end.
    EXPECT_TRUE(F->GetItem(3).Failed());

    // The cases run on one list without a reset: After is the order left by this move and the
    // start of the next, so their order matters.
    struct TMove {
        int From;
        int Direction;
        std::vector<int> After;
    };
    // Direction 0 moves a figure one place towards the end, 1 one place back, 2 to the end and 3
    // to the front. For example, {0, 2} turns circle, line, contact into line, contact, circle.
    const std::vector<TMove> Moves = {
        {2, 0, {fkContact, fkCircle, fkLine}}, // the last does not move on
        {0, 1, {fkContact, fkCircle, fkLine}}, // the first does not move back
        {0, 0, {fkCircle, fkContact, fkLine}}, {2, 1, {fkCircle, fkLine, fkContact}},
        {0, 2, {fkLine, fkContact, fkCircle}}, {2, 3, {fkCircle, fkLine, fkContact}},
        {1, 4, {fkCircle, fkLine, fkContact}}, // no such direction
        {5, 0, {fkCircle, fkLine, fkContact}}, // no such figure
    };
    for (const TMove& M : Moves) {
        SCOPED_TRACE(testing::Message() << M.From << " " << M.Direction);
        // Check passes for the last two cases as well: a wrong index or direction leaves the list
        // alone and is no error, unlike in GetItem and Delete.
        F->Move(M.From, M.Direction).Check();
        EXPECT_EQ(Kinds(List), M.After) << M.From << " " << M.Direction;
    }
    CallByName(*F, "Move", {Variant(0), Variant(2)}).Value();
    EXPECT_EQ(Kinds(List), (std::vector<int>{fkLine, fkContact, fkCircle}));

    // Index 2 is the circle after the move by name. The test still holds its twin, which must
    // answer -1 instead of reaching for the deleted figure.
    F->Delete(2).Check();
    EXPECT_EQ(Circle->GetFigureKind().Value(), -1) << "its twin sees it gone";
    CallByName(*F, "Delete", {Variant(0)}).Value();
    EXPECT_EQ(Kinds(List), (std::vector<int>{fkContact}));
    EXPECT_TRUE(F->Delete(4).Failed());
}

TEST_F(ExSymbolStateTwinsTest, StatesOfTheThreeKinds)
{
    auto& Point = static_cast<TSymbol&>(NewItemState(ExFontTypeSymbols));
    auto& Line = static_cast<TLine&>(NewItemState(ExFontTypeLines));
    auto& Fill = static_cast<TPolygon&>(NewItemState(ExFontTypeFills));
    // As gives an empty pointer when the twin lacks the interface, so a point state must offer its
    // own and, as checked below, not that of a line.
    EXPECT_TRUE(Com(Point, &Manager).As<IExPointState>());
    ComPtr<IExLineState> L = Com(Line, &Manager).As<IExLineState>();
    ComPtr<IExPolygonState> P = Com(Fill, &Manager).As<IExPolygonState>();
    ASSERT_TRUE(L);
    ASSERT_TRUE(P);
    EXPECT_FALSE(Com(Point, &Manager).As<IExLineState>());

    // The four shared members.
    ComPtr<IExSymbolState> S = Com(Point, &Manager);
    S->SetDescription("Вариант").Check();
    EXPECT_EQ(Point.StateDescription(), "Вариант");
    PutByName(*S, "Description", {Variant("Другой")}).Check();
    EXPECT_EQ(CallByName(*S, "Description").Value().AsString(), "Другой");
    EXPECT_EQ(S->GetFigures().Value().get(), Com(Point.Figures(), &Manager).get());
    EXPECT_EQ(InterfaceFromVariant<IExSymbolFigures>(CallByName(*L, "Figures").Value()).get(),
              Com(Line.PeriodFigures(), &Manager).get())
        << "a line's period figures";
    EXPECT_EQ(L->GetBeginFigures().Value().get(), Com(Line.BeginFigures(), &Manager).get());
    EXPECT_EQ(InterfaceFromVariant<IExSymbolFigures>(CallByName(*L, "EndFigures").Value()).get(),
              Com(Line.EndFigures(), &Manager).get());

    // Each number of a line and a fill: through the interface, then by name;
    // 16-bit fields keep the low 16 bits.
    struct TCase {
        // Not owning: L and P keep the twins alive while the cases run.
        IDispatch* Twin;
        const char* Name;
        std::function<void()> ByInterface;
        std::function<int()> Stored;
    };
    // 0x10005 loses its high part in a 16-bit field and is stored as 5, while the colour 0x123456
    // must come back whole.
    const std::vector<TCase> Cases = {
        {L.get(), "PeriodLength", [&] { L->SetPeriodLength(0x10005).Check(); },
         [&] { return Line.PeriodLength(); }},
        {L.get(), "BeginLength", [&] { L->SetBeginLength(7).Check(); },
         [&] { return Line.BeginLength(); }},
        {L.get(), "EndLength", [&] { L->SetEndLength(-3).Check(); },
         [&] { return Line.EndLength(); }},
        {L.get(), "EmptyLength", [&] { L->SetEmptyLength(4).Check(); },
         [&] { return Line.EmptyDlin(); }},
        {P.get(), "XPeriod", [&] { P->SetXPeriod(11).Check(); }, [&] { return Fill.XPeriod(); }},
        {P.get(), "YPeriod", [&] { P->SetYPeriod(12).Check(); }, [&] { return Fill.YPeriod(); }},
        {P.get(), "DX", [&] { P->SetDX(-2).Check(); }, [&] { return Fill.DX(); }},
        {P.get(), "BkColor", [&] { P->SetBkColor(0x123456).Check(); },
         [&] { return Fill.BkColor(); }},
    };
    // Matched to Cases by index, so a case added or moved there needs the same change here.
    const std::vector<int> AfterInterface = {5, 7, -3, 4, 11, 12, -2, 0x123456};
    for (std::size_t i = 0; i < Cases.size(); ++i) {
        const TCase& C = Cases[i];
        SCOPED_TRACE(C.Name);
        C.ByInterface();
        EXPECT_EQ(C.Stored(), AfterInterface[i]);
        EXPECT_EQ(CallByName(*C.Twin, C.Name).Value().AsInteger(), AfterInterface[i]);
        // 40 + i differs from the value set through the interface, so a write by name that did
        // nothing would show.
        PutByName(*C.Twin, C.Name, {Variant(40 + int(i))}).Check();
        EXPECT_EQ(C.Stored(), 40 + int(i));
    }
    L->SetAxisLine(true).Check();
    EXPECT_TRUE(Line.Os_line());
    PutByName(*L, "AxisLine", {Variant(0)}).Check();
    EXPECT_FALSE(L->GetAxisLine().Value());
    PutByName(*P, "FixBkColor", {Variant(5)}).Check();
    EXPECT_TRUE(Fill.FixBkColor()) << "any non-zero value is true";
    // A Boolean Variant holds true as -1, so the 5 written above does not come back as 5.
    EXPECT_EQ(CallByName(*P, "FixBkColor").Value().AsInteger(), -1);
    P->SetFixBkColor(false).Check();
    EXPECT_FALSE(P->GetFixBkColor().Value());
    // Left by the loop: PeriodLength is case 0 and got 40, DX is case 6 and got 46.
    EXPECT_EQ(L->GetPeriodLength().Value(), 40);
    EXPECT_EQ(P->GetDX().Value(), 46);
}

TEST_F(ExSymbolStateTwinsTest, CloneIsAFreeCopyAndGoneStatesAnswerNeutrally)
{
    auto& Fill = static_cast<TPolygon&>(NewItemState(ExFontTypeFills));
    Fill.SetXPeriod(30);
    Fill.Figures().AddFigure(NewFigure(fkFillCircle));
    ComPtr<IExPolygonState> P = Com(Fill, &Manager).As<IExPolygonState>();
    ComPtr<IExPolygonState> Copy =
        InterfaceFromVariant<IExPolygonState>(CallByName(*P, "Clone").Value());
    ASSERT_TRUE(Copy);
    EXPECT_NE(Copy.get(), P.get());
    EXPECT_EQ(Copy->GetXPeriod().Value(), 30);
    // The copy brings its figures along, not just its numbers.
    EXPECT_EQ(Copy->GetFigures().Value()->GetCount().Value(), 1);
    Copy->SetXPeriod(31).Check();
    EXPECT_EQ(Fill.XPeriod(), 30) << "the copy is the copy's own";
    EXPECT_EQ(P->GetClone().Value()->GetDescription().Value(), "Основное");

    // Taken while the state still exists, since afterwards GetFigures gives nothing.
    ComPtr<IExSymbolFigures> Figures = P->GetFigures().Value();
    // From here on Fill dangles, so the checks go through the twins alone.
    Items.clear(); // the item with its state and lists is gone
    EXPECT_EQ(P->GetXPeriod().Value(), 0);
    EXPECT_EQ(P->GetBkColor().Value(), 0xFFFFFF);
    EXPECT_EQ(P->GetDescription().Value(), "");
    EXPECT_FALSE(P->GetFigures().Value());
    EXPECT_FALSE(P->GetClone().Value());
    // A write to a gone state is dropped and still reports success.
    EXPECT_EQ(P->SetXPeriod(5).Code(), S_OK);
    EXPECT_EQ(Figures->GetCount().Value(), 0);
    EXPECT_FALSE(Figures->Add(fkPoint).Value());
    EXPECT_EQ(Copy->GetXPeriod().Value(), 31) << "the free copy lives with its twin";
}

// A font locked with a password whose dialog the service cancels.
TEST_F(ExSymbolStateTwinsTest, LockedFontRefusesEveryChangeAndReadsNeverAsk)
{
    // The callback gives the sign two period figures, so that the delete and the move tried below
    // would have something to change.
    TExFont& Font = LoadLockedFont(Manager, ExFontTypeLines, [](TExFontItem& Sign) {
        TFigures& Period = static_cast<TLine&>(Sign.GetItems(0, 0)).PeriodFigures();
        Period.AddFigure(NewFigure(fkLine));
        Period.AddFigure(NewFigure(fkPoint));
    });
    auto& Line = static_cast<TLine&>(Font.Items(0)->GetItems(0, 0));

    // The scope takes ownership; this plain pointer stays for reading the dialog count and is good
    // while Scope lives.
    auto* Dialogs = new TAnsweringDialogService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Dialogs)};
    // The length before any attempt; Period + 9 differs from it, so a write that slipped through
    // would be seen.
    const std::int16_t Period = Line.PeriodLength();
    ComPtr<IExLineState> L = Com(Line, &Manager).As<IExLineState>();
    ComPtr<IExSymbolFigures> F = L->GetFigures().Value();
    EXPECT_EQ(F->GetCount().Value(), 2);
    EXPECT_EQ(L->GetDescription().Value(), "Знак");
    EXPECT_TRUE(L->GetClone().Value());
    EXPECT_EQ(Dialogs->DialogsRun(), 0) << "reads never ask";

    // The changes share one signature so that the loop can treat them alike. Add returns a twin,
    // so its entry checks the result itself and hands back an empty success.
    const std::vector<std::function<ComResult<void>()>> Changes = {
        [&] { return L->SetDescription("x"); },
        [&] { return L->SetPeriodLength(Period + 9); },
        [&] { return L->SetAxisLine(true); },
        [&] {
            EXPECT_FALSE(F->Add(fkPoint).Value()) << "no figure, no twin";
            return ComResult<void>();
        },
        [&] { return F->Delete(0); },
        [&] { return F->Move(0, 0); },
    };
    for (std::size_t i = 0; i < Changes.size(); ++i) {
        SCOPED_TRACE(i);
        // Counted afresh for every change: a cancelled dialog is not remembered, so the next
        // change asks once more.
        const int Before = Dialogs->DialogsRun();
        // A refused change reports S_OK, so the code alone does not tell a caller that nothing
        // happened; the checks after the loop look at the data itself.
        EXPECT_EQ(Changes[i]().Code(), S_OK) << i;
        EXPECT_EQ(Dialogs->DialogsRun(), Before + 1) << i;
    }
    EXPECT_EQ(Line.StateDescription(), "Знак");
    EXPECT_EQ(Line.PeriodLength(), Period);
    EXPECT_FALSE(Line.Os_line());
    // A point let in by Add would make three figures, and a Delete that worked would take the line
    // away.
    EXPECT_EQ(Kinds(Line.PeriodFigures()), (std::vector<int>{fkLine, fkPoint}));
}

} // namespace
} // namespace ovl::test::ex_symbol_state_twins_test
