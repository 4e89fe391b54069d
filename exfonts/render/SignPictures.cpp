/*
 * Draws repeated point signs by copying a small picture instead of drawing their figures again.
 * Draw first has MakeKey turn the figures into a list of numbers, a box and a list of colours,
 * then looks the key up by its hash. A first sighting is only remembered and the caller draws the
 * sign; the second one makes the picture, and from then on it is copied with one colour left
 * transparent. FKey, FBox and FColors are working members that each MakeKey overwrites, so they
 * are valid only for the Draw under way.
 */
#include "exfonts/render/SignPictures.h"

#include "controls/colors/ColorRefOf.h"
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/CircleFigure.h"
#include "exfonts/figures/Figures.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/figures/PointFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/render/ExRenderHelpers.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/render/SymbolCoordinates.h"
#include "exfonts/render/SymbolRenderer.h"
#include "platform/gdi/PainterDC.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/Rounding.h"

#include <QImage>

#include <algorithm>
#include <bit>

namespace ovl {

namespace {

/// Pixels kept around a figure's points beyond its pen: round caps and joins,
/// the ellipse's closing pixel.
constexpr int Margin = 2;

/// Colours tried, in turn, for the pixels a picture leaves untouched; one
/// the sign does not draw in is taken.
constexpr COLORREF KeyColors[] = {0x00FE01FD, 0x0001FD02, 0x00FD0201, 0x00020103,
                                  0x00030204, 0x00FCFB05, 0x0005FCFB, 0x00FB05FC};

/// Whether a kind is drawn the same at every place: shapes only, not texts
/// (whose glyphs the font engine may place), pictures or contact points.
bool IsShapeKind(TFigureKind Kind)
{
    // Every kind listed here must have its geometry written by WriteGeometry, whose default branch
    // takes the figure for a polyline. A kind not listed makes the whole sign be drawn directly.
    switch (Kind) {
    case fkPoint:
    case fkLine:
    case fkPolyline:
    case fkPolygon:
    case fkBezier:
    case fkFillBezier:
    case fkRectangle:
    case fkFillRectangle:
    case fkCircle:
    case fkFillCircle:
    case fkArc:
    case fkPie:
    case fkChord:
        return true;
    default:
        return false;
    }
}

bool HasFastPixels(const TDeviceContext& DC)
{
    // A context without an image behind it has no pixels to copy to quickly.
    const QImage* Image = DC.SourceImage();
    if (Image == nullptr)
        return false;
    const QImage::Format F = Image->format();
    return F == QImage::Format_RGB32 || F == QImage::Format_ARGB32 ||
           F == QImage::Format_ARGB32_Premultiplied;
}

// Need not be unique: Draw compares the full key after finding the hash.
std::size_t HashOf(const std::vector<std::int32_t>& Key)
{
    std::uint64_t H = 0x9E3779B97F4A7C15ULL;
    for (const std::int32_t V : Key) {
        H ^= static_cast<std::uint32_t>(V);
        H *= 0x100000001B3ULL;
        // Multiplying carries differences towards the high bits only; the shift brings them back
        // down into the low ones.
        H ^= H >> 29;
    }
    return static_cast<std::size_t>(H);
}

/// The device points of one figure relative to the insertion point, and the
/// box they and the pen cover.
class TKeyWriter {
public:
    // Keeps references to the key, the box and the parameters, which must outlive the writer.
    TKeyWriter(std::vector<std::int32_t>& AKey, TRect& ABox, const TExDrawParams& Params, double DS)
        : FKey(AKey), FBox(ABox), FParams(Params), FScale(DS * Params.Size)
    {
    }

    void Point(TSinglePoint P, int Grow)
    {
        // Taken from the origin 0, 0 so that the key is the same at every place. The conversion
        // rounds the offset before adding the insertion point, so a shifted picture matches the
        // pixels drawn in place. With scale 20 and no turn, the point (5, 10) becomes (10, -20),
        // as device y runs downwards.
        const TPoint D =
            ExSymbolPointToDevice(0, 0, FParams.Mirror, FParams.Rotation, FScale, P.x, P.y);
        FKey.push_back(D.X);
        FKey.push_back(D.Y);
        Cover(D, Grow);
    }
    void Circle(const TCircleFigure& F, int Grow)
    {
        const TPoint C = ExSymbolPointToDevice(0, 0, FParams.Mirror, FParams.Rotation, FScale,
                                               F.Pos().x, F.Pos().y);
        // The rounded radius goes into the key, so sizes that come to the same pixels share a
        // picture: a radius of 2.5 at scale 40 gives 10.
        const int R = RoundPixels(F.Radius() * FScale / 10.0);
        FKey.push_back(C.X);
        FKey.push_back(C.Y);
        FKey.push_back(R);
        Cover(C, Grow + std::abs(R) + 1);
    }

private:
    void Cover(TPoint P, int Grow)
    {
        // Right and bottom are exclusive: x 4 grown by 3 covers pixels 1 to 7, from Left 1 to
        // Right 8.
        FBox.Left = std::min(FBox.Left, P.X - Grow);
        FBox.Top = std::min(FBox.Top, P.Y - Grow);
        FBox.Right = std::max(FBox.Right, P.X + Grow + 1);
        FBox.Bottom = std::max(FBox.Bottom, P.Y + Grow + 1);
    }

    std::vector<std::int32_t>& FKey;
    TRect& FBox;
    const TExDrawParams& FParams;
    double FScale;
};

void WriteGeometry(TKeyWriter& W, const TExFontFigure& Figure, int Grow)
{
    switch (Figure.FigureKind()) {
    case fkPoint:
        W.Point(static_cast<const TPointFigure&>(Figure).Pos(), Grow);
        break;
    case fkLine:
        W.Point(static_cast<const TLineFigure&>(Figure).Pos(0), Grow);
        W.Point(static_cast<const TLineFigure&>(Figure).Pos(1), Grow);
        break;
    case fkRectangle:
    case fkFillRectangle: {
        const auto& R = static_cast<const TLineFigure&>(Figure);
        const TSinglePoint A = R.Pos(0);
        const TSinglePoint B = R.Pos(1);
        // All four corners are needed because a turned rectangle reaches beyond two of them:
        // turned by 45 degrees, the opposite corners (0, 0) and (10, 10) lie on one vertical line,
        // while the other two stand to its left and right.
        for (const TSinglePoint P : {A, TSinglePoint{B.x, A.y}, B, TSinglePoint{A.x, B.y}})
            W.Point(P, Grow);
        break;
    }
    case fkCircle:
    case fkFillCircle:
        W.Circle(static_cast<const TCircleFigure&>(Figure), Grow);
        break;
    case fkArc:
    case fkPie:
    case fkChord: {
        const auto& A = static_cast<const TArcFigure&>(Figure);
        W.Circle(A, Grow);
        // The radial points steer the arc's ends only: they may lie anywhere.
        W.Point(A.Angle1(), 0);
        W.Point(A.Angle2(), 0);
        break;
    }
    // Polylines, polygons and both Bezier kinds keep their points in a list; other kinds must have
    // been refused by IsShapeKind, as the cast is not checked.
    default:
        for (const TSinglePoint& P : static_cast<const TPolyLineFigure&>(Figure).Points())
            W.Point(P, Grow);
        break;
    }
}

} // namespace

// One remembered key and, later, its picture. Source paints on Image and is declared after it, so
// it is destroyed first.
struct TSignPictures::TEntry {
    std::vector<std::int32_t> Key;
    // The value of FClock at the last draw; Evict removes the entry with the smallest.
    std::uint64_t LastUse = 0;
    // A copy of FBox, which the next key overwrites; it places the picture relative to the
    // insertion point.
    TRect Box;
    COLORREF Transparent = 0;
    /// Null until the key is drawn a second time.
    std::unique_ptr<QImage> Image;
    /// The picture's own context: the source of the copies.
    std::unique_ptr<TPainterDC> Source;
};

// Constructor and destructor are defined here because the map's owning pointers need the complete
// TEntry.
TSignPictures::TSignPictures() = default;
TSignPictures::~TSignPictures() = default;

void TSignPictures::Clear()
{
    FEntries.clear();
}

std::size_t TSignPictures::Bytes() const
{
    std::size_t Sum = 0;
    // Entries drawn only once have no image and add nothing.
    for (const auto& [Hash, E] : FEntries)
        if (E->Image)
            Sum += static_cast<std::size_t>(E->Image->sizeInBytes());
    return Sum;
}

// Lists all that the pixels depend on, in a fixed order, and measures the box on the way. False
// may leave a half-filled key, which the next call clears.
bool TSignPictures::MakeKey(const TDeviceContext& DC, const TFigures& Figures, int Drawn,
                            const TExDrawParams& Params, bool Selected, double DS)
{
    FKey.clear();
    FColors.clear();
    // Starts with the pixel of the insertion point, so the box is never empty, even when no figure
    // has a pen.
    FBox = {0, 0, 1, 1};
    // Arcs and polygon fills depend on these context settings, so a sign drawn under others needs
    // another picture.
    FKey.push_back(DC.GetArcDirection());
    FKey.push_back(DC.GetPolyFillMode());
    // The turn has no entry of its own; it shows in the device points written below.
    FKey.push_back(Params.Mirror ? 1 : 0);
    TKeyWriter Writer(FKey, FBox, Params, DS);
    for (int I = 0; I < Drawn; ++I) {
        const TExFontFigure& Figure = Figures.Item(I);
        const TFigureKind Kind = Figure.FigureKind();
        if (!IsShapeKind(Kind))
            return false;
        FKey.push_back(static_cast<std::int32_t>(Kind));
        const std::optional<TExFigurePen> Pen = GetExFigurePen(DC, Figure, Params, Selected);
        // A figure without a pen still leaves its kind and a mark in the key, but adds no colour
        // and does not widen the box.
        if (!Pen) {
            FKey.push_back(-1);
            continue;
        }
        int Width = RoundPixels(Figure.PenWidth() * DS);
        if (Selected)
            Width += ExSelectionExtraWidth;
        // The brush follows from the kind and whether the figure is a
        // construction line; the pen from its style, colour and width.
        FKey.push_back(Figure.AdjustColor());
        FKey.push_back(Pen->Style);
        FKey.push_back(static_cast<std::int32_t>(ColorRefOf(Pen->Color)));
        FKey.push_back(Width);
        // The top byte is dropped so that the colour can be compared with KeyColors.
        FColors.push_back(ColorRefOf(Pen->Color) & 0xFFFFFF);
        // Reserves a place for the length of the geometry, which keeps point lists of different
        // lengths apart. An index is kept because the vector may move as it grows. The length
        // counts its own place: a rectangle's 8 coordinates give 9.
        const std::size_t Before = FKey.size();
        FKey.push_back(0);
        // The full pen width is added on each side, not half of it: a width of 3 grows the box by
        // 5.
        WriteGeometry(Writer, Figure, std::abs(Width) + Margin);
        FKey[Before] = static_cast<std::int32_t>(FKey.size() - Before);
    }
    return FBox.Width() <= MaxSide && FBox.Height() <= MaxSide;
}

// Relies on FColors from the MakeKey call for the same figures.
void TSignPictures::MakePicture(TEntry& E, const TDeviceContext& DC, const TFigures& Figures,
                                int Drawn, const TExDrawParams& Params, bool Selected,
                                double DS) const
{
    E.Transparent = KeyColors[0];
    // Takes the first candidate missing from the collected colours: if a figure draws in the
    // first, the second is used.
    for (const COLORREF Candidate : KeyColors)
        if (std::find(FColors.begin(), FColors.end(), Candidate) == FColors.end()) {
            E.Transparent = Candidate;
            break;
        }
    E.Image = std::make_unique<QImage>(E.Box.Width(), E.Box.Height(), QImage::Format_RGB32);
    // Pixels that no figure touches keep this colour and are skipped by the copy.
    E.Image->fill(ColorRefToArgb(E.Transparent));
    E.Source = std::make_unique<TPainterDC>(*E.Image);
    TPainterDC& Picture = *E.Source;
    // The picture's context starts with settings of its own, so those that went into the key are
    // carried over.
    Picture.SetArcDirection(DC.GetArcDirection());
    Picture.SetPolyFillMode(DC.GetPolyFillMode());
    // Moves the box's top left corner to pixel 0, 0: with a Left of -7 the sign is inserted at x
    // 7, and Draw takes the 7 off again when copying.
    for (int I = 0; I < Drawn; ++I)
        DrawExFigure(Picture, -E.Box.Left, -E.Box.Top, Figures.Item(I), Params, Selected, DS, 0,
                     -1);
}

// Needs at least one entry. It searches them all, which MaxCount keeps short, and runs only when a
// new key meets a full map.
void TSignPictures::Evict()
{
    auto Oldest = FEntries.begin();
    for (auto It = FEntries.begin(); It != FEntries.end(); ++It)
        if (It->second->LastUse < Oldest->second->LastUse)
            Oldest = It;
    FEntries.erase(Oldest);
}

bool TSignPictures::Draw(TDeviceContext& DC, int X, int Y, const TFigures& Figures, int Drawn,
                         const TExDrawParams& Params, bool Selected, double DS)
{
    // Tested before the key is built, so contexts that cannot take pictures cost little.
    if (Drawn <= 0 || !HasFastPixels(DC) || DC.GetROP2() != R2_COPYPEN || DC.GetAntialias() ||
        DC.Kind() == TDeviceKind::dkMetafile)
        return false;
    try {
        if (!MakeKey(DC, Figures, Drawn, Params, Selected, DS))
            return false;
    } catch (const EInvalidOp&) {
        // Swallowed: a point beyond the pixel range; drawing the figures one
        // by one meets it again and reports it as it always has.
        return false;
    }
    const std::size_t Hash = HashOf(FKey);
    auto It = FEntries.find(Hash);
    // A key with the same hash replaces the old entry, so the map does not grow and nothing is
    // evicted. Two such keys drawn in turn keep replacing each other and are always drawn
    // directly.
    if (It == FEntries.end() || It->second->Key != FKey) {
        // New, or another key with the same hash: remembered, drawn directly.
        if (It == FEntries.end() && FEntries.size() >= MaxCount)
            Evict();
        auto E = std::make_unique<TEntry>();
        E->Key = FKey;
        E->Box = FBox;
        E->LastUse = ++FClock;
        FEntries[Hash] = std::move(E);
        return false;
    }
    TEntry& E = *It->second;
    E.LastUse = ++FClock;
    // The second draw of a key gets here without an image; later draws reuse it.
    if (!E.Image)
        MakePicture(E, DC, Figures, Drawn, Params, Selected, DS);
    // Copied at its own size, without stretching: inserted at x 100 with a Left of -7, the picture
    // starts at 93. The result of the copy is passed on, so a failed one sends the caller to draw
    // the figures itself.
    return DC.TransparentBlt(X + E.Box.Left, Y + E.Box.Top, E.Box.Width(), E.Box.Height(),
                             *E.Source, 0, 0, E.Box.Width(), E.Box.Height(), E.Transparent);
}

} // namespace ovl
