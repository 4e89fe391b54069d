/*
 * Lets automation clients count, fetch, add, delete and reorder the figures of one list. Each call
 * reaches the list through FFigures, which does not own it, and gives a neutral answer once it is
 * gone. Changes go ahead only after CanModifyFigures agrees.
 */
#include "exfonts/automation/ExSymbolFiguresTwin.h"

#include "exfonts/automation/ExFigureTwins.h"
#include "exfonts/automation/FigureEditLock.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/Figures.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace ovl {

TCExSymbolFigures::TCExSymbolFigures(TFigures* AFigures, ExFontManager* AManager)
    : FManager(AManager)
{
    FFigures.Attach(AFigures, false);
}

ComResult<std::int32_t> TCExSymbolFigures::GetCount()
{
    return FFigures.Call(std::int32_t{0}, [](TFigures& f) { return f.Count(); });
}

ComResult<ComPtr<IExFigure>> TCExSymbolFigures::GetItem(std::int32_t Index)
{
    return FFigures.Call(ComPtr<IExFigure>(),
                         [&](TFigures& f) { return Com(f.Item(Index), &f, FManager); });
}

ComResult<ComPtr<IExFigure>> TCExSymbolFigures::Add(std::int32_t FigureKind)
{
    return FFigures.Call(ComPtr<IExFigure>(), [&](TFigures& f) {
        // A kind this system does not know would be an empty picture that
        // is neither drawn nor edited, yet saved into the font: a script's
        // wrong number is refused instead.
        if (FigureKind < 0 || FigureKind > MaxKnownFigureKind)
            throw Exception(Format(SBadFigureKind, FigureKind));
        // Tested after the kind, so a wrong number raises even where changes are refused; a
        // refusal itself gives a null figure.
        if (!CanModifyFigures(&f, FManager, true))
            return ComPtr<IExFigure>();
        const int Index = f.AppendFigure(NewFigure(static_cast<TFigureKind>(FigureKind)));
        return Com(f.Item(Index), &f, FManager);
    });
}

ComResult<void> TCExSymbolFigures::Delete(std::int32_t Index)
{
    return FFigures.Do([&](TFigures& f) {
        // The figure is looked up before permission is asked. The reference must not be used after
        // DeleteFigure.
        const TExFontFigure& Figure = f.Item(Index);
        if (CanModifyFigures(&f, FManager, true))
            f.DeleteFigure(&Figure);
    });
}

ComResult<void> TCExSymbolFigures::Move(std::int32_t CurIndex, std::int32_t Direction)
{
    return FFigures.Do([&](TFigures& f) {
        // An empty list gives -1, so every index is turned away below.
        const int Last = f.Count() - 1;
        if (CurIndex < 0 || CurIndex > Last)
            return;
        int Target = CurIndex;
        // With 4 figures and CurIndex 1, directions 0 to 3 give targets 2, 0, 3 and 0.
        switch (Direction) {
        case 0:
            Target = CurIndex + 1;
            break;
        case 1:
            Target = CurIndex - 1;
            break;
        case 2:
            Target = Last;
            break;
        case 3:
            Target = 0;
            break;
        default:
            return;
        }
        if (Target < 0 || Target > Last || Target == CurIndex)
            return;
        // Asked last, so a move that would change nothing never gets as far as the edit lock.
        if (CanModifyFigures(&f, FManager, false))
            f.MoveFigure(CurIndex, Target);
    });
}

ComPtr<IExSymbolFigures> Com(TFigures& Figures, ExFontManager* Manager)
{
    // Reusing the linked twin gives repeated requests the same object.
    if (TTwinLink* Link = Figures.ComSlot().First())
        if (ComPtr<IExSymbolFigures> Twin = ComPtr<IUnknown>(Link->Twin()).As<IExSymbolFigures>())
            return Twin;
    return ComPtr<IExSymbolFigures>(CreateComObject<TCExSymbolFigures>(&Figures, Manager));
}

} // namespace ovl
