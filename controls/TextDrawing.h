#pragma once
// Text drawn at a point, rotated, stretched, skewed, haloed or outlined, with
// the widths of the reference-font measures so that a text covers the same
// length on every device. Points are surface pixels (Y down); rotation is in
// radians counter-clockwise; sizes are points at 96 dots per inch.

#include "base/values/Colors.h"
#include "controls/TextPlacement.h"
#include "platform/gdi/GdiObjects.h"
#include "records/PointRecords.h"

#include <array>
#include <string>
#include <string_view>

namespace ovl {

class TCanvas;
class TDeviceContext;

/// How a text is drawn. The text colour is the device context's.
struct TTextDrawStyle {
    std::string Face;
    unsigned Flags = 0; ///< TTextFontFlag bits
    uint8_t Charset = DEFAULT_CHARSET;
    double Size = 10;
    double Rotation = 0;
    TPointTextPlacement Placement = ptpLeftBottom;
    double RatioXY = 1; ///< width stretch
    double Skew = 0;    ///< radians
    bool Mirror = false;
    bool Halo = false;
    int HaloWidth = 2;        ///< pixels beyond the outline; 0 counts as 2
    TColor HaloColor = -1;    ///< -1: the flash colour
    int OutlineWidth = 0;     ///< pixels; 0: no outline
    TColor OutlineColor = -1; ///< -1: pure blue
    bool OutlineOnly = false; ///< with an outline, leave the text's fill out
    bool AsPath = false;      ///< the text as a filled path
};

/// The passes of a text drawing.
enum TTextPass { tpHalo, tpOutline, tpText };

/// One line in one pass with its baseline reference at point, aligned by the
/// placement's column. Nothing when the size is below one device pixel.
void DrawTextLine(TDeviceContext& dc, TSurfacePoint point, std::string_view line,
                  const TTextDrawStyle& style, TTextPass pass, int width, COLORREF color);
/// Every line of an unskewed text of ratio 1 at the anchor, in up to three
/// passes (halo, outline, text); an opaque background mode fills the block.
void DrawTextBlock(TDeviceContext& dc, TSurfacePoint anchor, std::string_view text,
                   const TTextDrawStyle& style);
/// A text filling the parallelogram of corners c[0] (top left), c[1] (bottom
/// left) and c[2] (bottom right).
void DrawTextInParallelogram(TDeviceContext& dc, const std::array<TSurfacePoint, 3>& corners,
                             std::string_view text, const TTextDrawStyle& style);
/// The full routine: a plain block, or a parallelogram when skewed, stretched
/// or mirrored.
void DrawTextAtFloatPoint(TDeviceContext& dc, TSurfacePoint anchor, std::string_view text,
                          const TTextDrawStyle& style);
void DrawTextAtPoint(TDeviceContext& dc, TPoint anchor, std::string_view text,
                     const TTextDrawStyle& style);
/// With the canvas font's face, style, charset and colour.
void DrawTextOnCanvas(TCanvas& canvas, TSurfacePoint anchor, std::string_view text, double ratioXY,
                      double skew, TPointTextPlacement placement, double rotation, double size);

/// The surface corners (top left, bottom left, bottom right) of the text's
/// parallelogram at anchor.
std::array<TSurfacePoint, 3> TextSurfaceCorners(TSurfacePoint anchor, std::string_view text,
                                                const TTextDrawStyle& style);

/// The default face of the controls: "Tahoma" when installed, else
/// "Microsoft Sans Serif", else "MS Sans Serif".
std::string ChooseDefaultFontFace();

} // namespace ovl
