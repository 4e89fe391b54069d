#pragma once
// Pictures drawn by hand: bitmaps stretched with a chosen quality and clipped
// so that partial pixels line up, constant-alpha and faded drawing of bitmaps
// and image-list images, pictures in rotated rectangles and parallelograms,
// push buttons and colour cells.

#include "base/values/Colors.h"
#include "platform/gdi/XForm.h"
#include "platform/rtl/Types.h"
#include "records/PointRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

class QImage;

namespace ovl {

class TBitmap;
class TCanvas;
class TDeviceContext;
class TGraphic;
class TImageList;
class TMetafileReader;

/// The stretch mode (BLACKONWHITE ... HALFTONE) of a quality index 0 to 3
/// (colour-on-colour, black-on-white, white-on-black, halftone) for a source of
/// width x height pixels drawn at scale; 0 (keep the device's mode) for an
/// index outside 0 to 3. Sources of more than 16,777,216 pixels and scales
/// above 256 always get COLORONCOLOR.
int ChooseStretchMode(int qualityIndex, int width, int height, double scale);

/// Draws the visible part of bitmap stretched into dest (logical units).
/// Unless noClip, only the part inside clipRect is drawn (an empty clipRect
/// does not clip); when magnified, the drawn part is widened to whole source
/// pixels so that it matches the unclipped drawing. Quality index -1 keeps the
/// device's stretch mode. A transparent bitmap leaves its transparent colour
/// out; others are copied with rop. False when nothing was drawn.
bool StretchDrawBitmapClipped(TDeviceContext& dc, const TRect& dest, const TBitmap& bitmap,
                              int qualityIndex, bool noClip, uint32_t rop, const TRect& clipRect);
/// The same on a canvas: clipped to its clip rectangle (not on a metafile
/// canvas), copied with its copy mode.
bool StretchDrawBitmapOnCanvas(TCanvas& canvas, const TRect& dest, const TBitmap& bitmap,
                               int qualityIndex);

/// Bitmap stretched into r with a constant alpha (255: a plain stretch).
void AlphaDrawBitmapRect(TDeviceContext& dc, const TRect& r, const TBitmap& bitmap, uint8_t alpha);
/// The whole bitmap at (x, y) with a constant alpha.
void AlphaDrawBitmap(TDeviceContext& dc, int x, int y, const TBitmap& bitmap, uint8_t alpha);
/// Image index of list at (x, y) with a constant alpha over its own alpha.
void AlphaDrawImage(TDeviceContext& dc, int x, int y, const TImageList& list, int index,
                    uint8_t alpha);
/// Blends image (premultiplied alpha) onto canvas at (x, y) with a constant
/// alpha over the image's own.
void BlendImage(TCanvas& canvas, int x, int y, const QImage& image, uint8_t alpha);
/// Runs paint on a transparent 32-bit surface of r's size (its own
/// coordinates, from 0) and blends the result onto canvas at r's top-left
/// corner with a constant alpha over the painted pixels' own alpha.
void PaintBlended(TCanvas& canvas, const TRect& r, uint8_t alpha,
                  const std::function<void(TCanvas& surface)>& paint);
/// Alpha 255 when enabled, 128 when not.
uint8_t FadeAlpha(bool enabled);
void DrawBitmapEnabled(TDeviceContext& dc, int x, int y, const TBitmap& bitmap, bool enabled);
void DrawImageEnabled(TDeviceContext& dc, int x, int y, const TImageList& list, int index,
                      bool enabled);

/// Sets world to the map of a box of width x height units (top left at the
/// origin, Y down) onto the parallelogram of corners c[0] (top left), c[1]
/// (bottom left) and c[2] (bottom right). False, with world unchanged, for an
/// empty box or corners on one line.
bool SetParallelogramTransform(TXForm& world, double width, double height,
                               const std::array<TSurfacePoint, 3>& corners);
/// Plays metafile into dc with its frame mapped by world; every bitmap record
/// gets the stretch mode of ChooseStretchMode for its own source size and
/// scale (its destination-to-source ratio times the larger scale of world).
/// Quality index -1 keeps the modes the records choose.
void PlayMetafileWithStretchMode(TDeviceContext& dc, const TMetafileReader& metafile,
                                 const TXForm& world, int qualityIndex);
/// Plays metafile into dc with its frame mapped by world, every text drawn
/// as its outline filled in the text colour, so that texts follow turns,
/// skews and mirrors that fonts cannot.
void PlayMetafileTextAsPaths(TDeviceContext& dc, const TMetafileReader& metafile,
                             const TXForm& world);
/// Draws a picture into the parallelogram of corners c[0] (top left), c[1]
/// (bottom left) and c[2] (bottom right), surface pixels. Nothing for an empty
/// picture or degenerate corners. Quality index 3 smooths; -1 keeps the device's.
/// A metafile read from its file form plays its records straight into the
/// parallelogram, its texts as filled outlines when textAsPaths.
void DrawGraphicInParallelogram(TDeviceContext& dc, const std::array<TSurfacePoint, 3>& corners,
                                const TGraphic& graphic, int qualityIndex,
                                bool textAsPaths = false);
/// Draws a picture into r turned by angle (radians, counter-clockwise on the
/// screen) about r's centre.
void DrawRotatedGraphic(TDeviceContext& dc, const TRect& r, double angle, const TGraphic& graphic,
                        int qualityIndex);
/// DrawRotatedGraphic with angle 0.
void DrawBitmapInRect(TDeviceContext& dc, const TRect& r, const TGraphic& graphic,
                      int qualityIndex);

/// Width of a push button: without text 17 (11 when narrow) without an image,
/// else 21; with text its extent plus 9 without an image, else plus 20.
int GetButtonWidth(TCanvas& canvas, std::string_view text, int imageIndex, bool narrow);
/// The same, never wider than r.
int GetButtonWidthInRect(TCanvas& canvas, const TRect& r, std::string_view text, int imageIndex,
                         bool narrow);
/// Draws a push button with image and text at the left (or right) of r;
/// answers its width. A button without text and image shows a drop-down
/// triangle. images may be nullptr.
int DrawButton(TCanvas& canvas, const TRect& r, bool pressed, bool narrow, int imageIndex,
               const TImageList* images, bool hot, bool alignRight, std::string_view text,
               bool disabled);

/// A colour sample cell: two frames in the brush colour (the highlight colour
/// when selected), one in silver, then the colour; clNone shows a crossed
/// white cell, -1 (default) a white cell with "?".
void DrawColorCell(TCanvas& canvas, TColor color, const TRect& r, bool selected);

} // namespace ovl
