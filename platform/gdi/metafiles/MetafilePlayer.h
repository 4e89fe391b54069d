#pragma once
// The playing of one metafile's records onto a device context: the objects
// and mapping state the records build up, and the drawing calls they make,
// with every point carried through the mapping and the caller's transform.

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/XForm.h"
#include "platform/gdi/metafiles/MetafileBytes.h"
#include "platform/gdi/metafiles/MetafileReader.h"

class QImage;

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ovl {

/// Plays a metafile once; made and run by TMetafileReader::Play.
class TMetafilePlayer {
public:
    /// Plays Reader's records into Dc under ToTarget (see TMetafileReader::Play).
    TMetafilePlayer(const TMetafileReader& Reader, TDeviceContext& Dc, const TXForm& ToTarget,
                    const TMetafilePlayOptions& Options);
    TMetafilePlayer(const TMetafilePlayer&) = delete;
    TMetafilePlayer& operator=(const TMetafilePlayer&) = delete;

    /// Plays every record; Dc's state is restored even when a record raises.
    void Run();

private:
    /// A pen, brush or font as the records made it, sizes in logical units.
    struct TObject {
        enum TKind { okNone, okPen, okBrush, okFont, okRegion } Kind = okNone;
        TLogPen Pen;
        double PenWidth = 0; ///< logical; 0 draws one pixel wide
        TLogBrush Brush;
        TLogFont Font;
        double FontHeight = 0; ///< logical, signed as TLogFont::Height
        double FontWidth = 0;
        std::vector<TRect> Rects; ///< a region's, logical
    };
    /// What a region record does with its region.
    enum TRegionPaint { rpFill, rpFrame, rpInvert };
    /// What the records' SaveDC keeps beside the device context's own state.
    struct TState {
        int MapMode = 1;
        TXFormPoint WindowOrg;
        TXFormPoint WindowExt{1, 1};
        TXFormPoint ViewportOrg;
        TXFormPoint ViewportExt{1, 1};
        TXForm World;
        TObject Pen;
        TObject Font;
    };

    void PlayEnhanced();
    void PlayWindows();
    /// Plays one record by the handler its type has in the table of its
    /// form; a type without one is told as skipped.
    void EnhancedRecord(std::uint32_t Type, const TMetafileBytes& R);
    void WindowsRecord(std::uint16_t Function, const TMetafileBytes& R);
    void Skip(std::uint32_t Type);

    /// A handler of the records of one or more types (enhanced record types or
    /// Windows metafile functions), given the type and the record's bytes.
    using TRecordHandler = void (TMetafilePlayer::*)(std::uint32_t Type, const TMetafileBytes& R);
    /// A value of the mapping or of the device context that one record sets;
    /// the four points first.
    enum TSetting {
        stWindowOrg,
        stWindowExt,
        stViewportOrg,
        stViewportExt,
        stMapMode,
        stBkMode,
        stPolyFillMode,
        stRop2,
        stStretchBltMode,
        stTextAlign,
        stTextColor,
        stBkColor,
        stArcDirection,
    };
    /// Sets Setting to Point (the window's and viewport's) or Value (the rest).
    void Apply(TSetting Setting, TXFormPoint Point, std::int64_t Value);
    // enhanced records, by what they do
    void EmfSetting(std::uint32_t Type, const TMetafileBytes& R);
    void EmfWorldTransform(std::uint32_t Type, const TMetafileBytes& R);
    void EmfSaveRestore(std::uint32_t Type, const TMetafileBytes& R);
    void EmfSelectOrDelete(std::uint32_t Type, const TMetafileBytes& R);
    void EmfCreateObject(std::uint32_t Type, const TMetafileBytes& R);
    void EmfPath(std::uint32_t Type, const TMetafileBytes& R);
    void EmfAtPoint(std::uint32_t Type, const TMetafileBytes& R);
    void EmfPoly(std::uint32_t Type, const TMetafileBytes& R);
    void EmfPolyPoly(std::uint32_t Type, const TMetafileBytes& R);
    void EmfShape(std::uint32_t Type, const TMetafileBytes& R);
    void EmfArc(std::uint32_t Type, const TMetafileBytes& R);
    void EmfText(std::uint32_t Type, const TMetafileBytes& R);
    void EmfDib(std::uint32_t Type, const TMetafileBytes& R);
    void EmfBlt(std::uint32_t Type, const TMetafileBytes& R);
    // Windows metafile records, by what they do
    void WmfSetting(std::uint32_t Function, const TMetafileBytes& R);
    void WmfSaveRestore(std::uint32_t Function, const TMetafileBytes& R);
    void WmfCreateObject(std::uint32_t Function, const TMetafileBytes& R);
    void WmfSelectOrDelete(std::uint32_t Function, const TMetafileBytes& R);
    void WmfAtPoint(std::uint32_t Function, const TMetafileBytes& R);
    void WmfPoly(std::uint32_t Function, const TMetafileBytes& R);
    void WmfShape(std::uint32_t Function, const TMetafileBytes& R);
    void WmfArc(std::uint32_t Function, const TMetafileBytes& R);
    void WmfText(std::uint32_t Function, const TMetafileBytes& R);
    void WmfDib(std::uint32_t Function, const TMetafileBytes& R);

    // the mapping of logical units onto the target
    TXForm PageTransform() const;
    void MappingChanged();
    TPoint Device(double X, double Y) const;
    std::vector<TPoint> DevicePoints(const std::vector<TXFormPoint>& Points) const;

    // objects
    void SelectObject(const TObject& Object);
    void SelectStockObject(std::uint32_t Index);
    static TObject StockObject(std::uint32_t Index);
    /// The brush of an enhanced record's object index (stock or made); none
    /// for an index that names no brush.
    std::optional<TLogBrush> EnhancedBrush(std::uint32_t Index) const;
    /// The Windows metafile object in slot Index when it is of Kind.
    const TObject* WindowsObject(std::size_t Index, TObject::TKind Kind) const;
    void RealizePen();
    void RealizeFont();
    TObject EnhancedFont(const TMetafileBytes& R) const;
    TObject WindowsFont(const TMetafileBytes& R) const;
    void AddWindowsObject(const TObject& Object);
    void SaveState();
    void RestoreState(int Level);

    // drawing in logical units
    void Poly(int Kind, const std::vector<TXFormPoint>& Points, const std::vector<int>& Counts);
    void RectangleShape(double L, double T, double R, double B);
    void EllipseShape(double L, double T, double R, double B);
    void ArcShape(int Kind, double L, double T, double R, double B, TXFormPoint Start,
                  TXFormPoint End);
    /// The cubic pieces (1 + 3k points) of the arc of the ellipse in box L, T,
    /// R, B from the direction of Start to that of End, in the arc direction;
    /// none for a box without area.
    std::vector<TXFormPoint> BoxArc(double L, double T, double R, double B, TXFormPoint Start,
                                    TXFormPoint End) const;
    /// A line from the current position to the arc's start, then the arc;
    /// the current position ends at the arc's end.
    void ArcFromCurrentPosition(const std::vector<TXFormPoint>& Arc);
    /// A rectangle with corners rounded by quarters of a W x H ellipse.
    void RoundRectShape(double L, double T, double R, double B, double W, double H);
    /// The region of logical rectangles in the device pixels of the target.
    TRegion DeviceRegion(const std::vector<TRect>& Rects) const;
    /// Fills, frames (FrameWidth x FrameHeight logical units) or inverts a
    /// region of logical rectangles.
    void PaintRegion(TRegionPaint How, const std::vector<TRect>& Rects, const TLogBrush& Brush,
                     double FrameWidth = 0, double FrameHeight = 0);
    void EnhancedRegion(std::uint32_t Type, const TMetafileBytes& R);
    void WindowsRegion(std::uint32_t Function, const TMetafileBytes& R);
    /// Characters placed one by one by x and y advances (ETO_PDY).
    void SteppedText(double X, double Y, unsigned Options, const std::optional<TRect>& Clip,
                     const std::string& Utf8, const std::vector<double>& Dx,
                     const std::vector<double>& Dy);
    void Text(double X, double Y, unsigned Options, const std::optional<TRect>& Clip,
              const std::string& Utf8, const std::vector<double>& Dx);
    void TextPath(double X, double Y, const std::string& Utf8);
    void Bitmap(double X, double Y, double W, double H, const TMetafileBytes& Info,
                const TMetafileBytes& Bits, TRect Source, std::uint32_t Rop, bool FromBottom);
    void PackedBitmap(double X, double Y, double W, double H, const TMetafileBytes& Dib,
                      TRect Source, std::uint32_t Rop, bool FromBottom);
    /// The bitmap of a record as its bytes give it; a null image, the record
    /// told as skipped, when they are no bitmap.
    QImage RecordImage(std::uint32_t Type, const TMetafileBytes& Info, const TMetafileBytes& Bits);
    /// An alpha-blended or transparent-coloured copy (the two records share
    /// their layout); skipped under a turning transform.
    void KeyedBitmap(std::uint32_t Type, const TMetafileBytes& R);
    void TurnedBitmap(const QImage& Image, const TRect& Source, double X, double Y, double W,
                      double H, int Mode);
    /// Source of Image painted onto the logical parallelogram whose corners
    /// P0, P1, P2 take the source's top-left, top-right and bottom-left.
    void ParallelogramImage(const QImage& Image, const TRect& Source, TXFormPoint P0,
                            TXFormPoint P1, TXFormPoint P2, int Mode);
    /// The source bitmap of a copy record with its mask applied: where the
    /// mask (at MaskX, MaskY against the source's SourceX, SourceY) is 0
    /// the pixel becomes transparent. A null image when either is no bitmap.
    QImage MaskedImage(std::uint32_t Type, const QImage& Source, const TMetafileBytes& MaskInfo,
                       const TMetafileBytes& MaskBits, int SourceX, int SourceY, int MaskX,
                       int MaskY);
    void MaskCopy(std::uint32_t Type, const TMetafileBytes& R);
    void ParallelogramCopy(std::uint32_t Type, const TMetafileBytes& R);
    void GradientFill(std::uint32_t Type, const TMetafileBytes& R);
    std::string AnsiText(const std::uint8_t* Bytes, std::size_t Count) const;

    const TMetafileReader& FReader;
    TDeviceContext& FDc;
    TXForm FToTarget;
    const TMetafilePlayOptions& FOptions;
    TState FState;
    std::vector<TState> FSaved;
    TXForm FTransform; ///< logical units to the target's: world, page, ToTarget
    bool FInPath = false;
    /// Pixels the gradient fills of this play may still colour one by one
    /// and, on a device of pixels, blend: one budget for the whole play, so
    /// that many small records cannot each take a budget of their own (see
    /// GradientFill). On pixels it is GradientWorkPerPixel times the device's
    /// pixels, on any other device 2^24.
    double FGradientPixelsLeft = double(1 << 24);
    std::map<std::uint32_t, TObject> FEnhancedObjects;
    std::vector<std::optional<TObject>> FWindowsObjects;
    std::set<std::uint32_t> FSkipped;
};

} // namespace ovl
