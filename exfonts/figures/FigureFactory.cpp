/*
 * Turns a figure kind into an object and fills it from a stream, on the heap or in a memory pool.
 * One switch maps the kind to a class, and both ways of allocating pass their own maker to it, so
 * heap and pool figures of a kind share a class. Loading takes the kind byte first, because the
 * object must exist before its own LoadFromStream can read the rest. A record cut short surfaces
 * as EExFontReadError, and the half-read figure is destroyed as the exception unwinds.
 */
#include "exfonts/figures/FigureFactory.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/BitmapFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/CircleFigure.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/figures/PointFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/ExFontReadError.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"

namespace ovl {

namespace {

const char* const SFigureRecordError = "Ошибка чтения записи фигуры вида %d: %s";
const char* const SFigureRecordCut = "запись обрезана";
const char* const SFigureKindCut = "Ошибка чтения записи фигуры: запись обрезана";

} // namespace

namespace {

/// Makes a figure of `Kind` through `make`, called with the figure's class
/// as a pointer type (only for its type) and the kind.
template <class TMake> auto MakeFigure(TFigureKind Kind, TMake&& make)
{
    switch (Kind) {
    case fkPoint:
    case fkContact:
        return make(static_cast<TPointFigure*>(nullptr), Kind);
    case fkLine:
    case fkRectangle:
    case fkFillRectangle:
        return make(static_cast<TLineFigure*>(nullptr), Kind);
    case fkPolyline:
    case fkPolygon:
    case fkBezier:
    case fkFillBezier:
        return make(static_cast<TPolyLineFigure*>(nullptr), Kind);
    case fkCircle:
    case fkFillCircle:
        return make(static_cast<TCircleFigure*>(nullptr), Kind);
    case fkArc:
    case fkPie:
    case fkChord:
        return make(static_cast<TArcFigure*>(nullptr), Kind);
    case fkChar:
        return make(static_cast<TCharFigure*>(nullptr), Kind);
    case fkTextInRect:
        return make(static_cast<TRectangleTextFigure*>(nullptr), Kind);
    // A kind byte outside the known ones lands here too and is passed on as Kind, so reading has
    // no separate unknown-kind error.
    case fkBitmap:
    default:
        return make(static_cast<TBitmapFigure*>(nullptr), Kind);
    }
}

/// A figure of `Kind` made in `Pool`; the memory is the pool's.
TPooledFigure NewFigureIn(TFigureKind Kind, std::pmr::memory_resource& Pool)
{
    return MakeFigure(Kind, [&Pool]<class T>(T*, TFigureKind K) {
        void* memory = Pool.allocate(sizeof(T), alignof(T));
        // The memory goes back to the pool when the figure cannot be made in it.
        TScopeExit giveBack([&Pool, memory] { Pool.deallocate(memory, sizeof(T), alignof(T)); });
        // The deleter must say InPool here: with false, ending the figure would call delete on
        // memory that came from the pool.
        TPooledFigure Figure(new (memory) T(K), TFigureDeleter{true});
        // Figure owns the object from here on, so the guard is called off; otherwise it would hand
        // the memory back under a live figure.
        giveBack.Release();
        return Figure;
    });
}

/// Reads the record after the kind byte into `Figure`, naming the kind in
/// the errors.
void LoadFigureBody(TExFontFigure& Figure, TStream& S, std::int32_t Version)
{
    try {
        Figure.LoadFromStream(S, Version);
    } catch (const EExFontReadError& e) {
        // An error that already has a detail keeps it inside the text naming the kind, while a
        // bare EReadError below gets the fixed wording for a cut record.
        throw e.Within(Format(SFigureRecordError, int(Figure.FigureKind()), e.Detail()));
    } catch (const EReadError&) {
        throw EExFontReadError(
            Format(SFigureRecordError, int(Figure.FigureKind()), SFigureRecordCut));
    }
}

TFigureKind ReadFigureKind(TStream& S)
{
    try {
        return static_cast<TFigureKind>(ReadStreamByte(S));
    } catch (const EReadError&) {
        throw EExFontReadError(SFigureKindCut);
    }
}

} // namespace

std::unique_ptr<TExFontFigure> NewFigure(TFigureKind Kind)
{
    return MakeFigure(Kind, []<class T>(T*, TFigureKind K) -> std::unique_ptr<TExFontFigure> {
        return std::make_unique<T>(K);
    });
}

std::unique_ptr<TExFontFigure> LoadFigureFromStream(TStream& S, std::int32_t Version)
{
    std::unique_ptr<TExFontFigure> figure = NewFigure(ReadFigureKind(S));
    LoadFigureBody(*figure, S, Version);
    return figure;
}

void TFigureDeleter::operator()(TExFontFigure* Figure) const
{
    if (InPool)
        Figure->~TExFontFigure();
    else
        delete Figure;
}

TPooledFigure LoadFigureFromStream(TStream& S, std::int32_t Version,
                                   std::pmr::memory_resource& Pool)
{
    // If the body then fails to load, the figure is destroyed but its block is not handed back to
    // Pool.
    TPooledFigure figure = NewFigureIn(ReadFigureKind(S), Pool);
    LoadFigureBody(*figure, S, Version);
    return figure;
}

} // namespace ovl
