/*
 * Turns a kind byte into a figure object and lets that object read the rest of its record.
 * LoadFigureFromStream reads the kind, NewFigure picks the class, and stream errors are reworded
 * so that they name the kind.
 */
#include "exfonts/FigureFactory.h"

#include "base/StreamHelpers.h"
#include "exfonts/ArcFigure.h"
#include "exfonts/BitmapFigure.h"
#include "exfonts/CharFigure.h"
#include "exfonts/ExFontReadError.h"
#include "exfonts/PolyLineFigure.h"
#include "exfonts/RectangleTextFigure.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

const char* const SFigureRecordError = "Ошибка чтения записи фигуры вида %d: %s";
const char* const SFigureRecordCut = "запись обрезана";
const char* const SFigureKindCut = "Ошибка чтения записи фигуры: запись обрезана";

} // namespace

std::unique_ptr<TExFontFigure> NewFigure(TFigureKind Kind)
{
    switch (Kind) {
    case fkPoint:
    case fkContact:
        return std::make_unique<TPointFigure>(Kind);
    case fkLine:
    case fkRectangle:
    case fkFillRectangle:
        return std::make_unique<TLineFigure>(Kind);
    case fkPolyline:
    case fkPolygon:
    case fkBezier:
    case fkFillBezier:
        return std::make_unique<TPolyLineFigure>(Kind);
    case fkCircle:
    case fkFillCircle:
        return std::make_unique<TCircleFigure>(Kind);
    case fkArc:
    case fkPie:
    case fkChord:
        return std::make_unique<TArcFigure>(Kind);
    case fkChar:
        return std::make_unique<TCharFigure>(Kind);
    case fkTextInRect:
        return std::make_unique<TRectangleTextFigure>(Kind);
    // A bitmap figure also stands in for unknown kinds; it receives the original Kind value, not
    // fkBitmap.
    case fkBitmap:
    default:
        return std::make_unique<TBitmapFigure>(Kind);
    }
}

std::unique_ptr<TExFontFigure> LoadFigureFromStream(TStream& S, std::int32_t Version)
{
    std::uint8_t kindByte = 0;
    try {
        // This read has its own handler because no kind is known yet to put in the message.
        kindByte = ReadStreamByte(S);
    } catch (const EReadError&) {
        throw EExFontReadError(SFigureKindCut);
    }
    const auto kind = static_cast<TFigureKind>(kindByte);
    std::unique_ptr<TExFontFigure> figure = NewFigure(kind);
    try {
        figure->LoadFromStream(S, Version);
    } catch (const EExFontReadError& e) {
        throw EExFontReadError(Format(SFigureRecordError, int(kind), e.Message()));
    } catch (const EReadError&) {
        throw EExFontReadError(Format(SFigureRecordError, int(kind), SFigureRecordCut));
    }
    return figure;
}

} // namespace ovl
