#pragma once
// The picture family: anything that can draw itself into a rectangle of a canvas
// and travel as bytes in its file form.

#include "platform/rtl/Types.h"

#include <array>
#include <memory>
#include <string>

class QPainter;
class QPointF;

namespace ovl {

class TCanvas;
class TStream;

/// Base of bitmaps, compressed images and metafiles.
class TGraphic {
public:
    virtual ~TGraphic();

    /// Draws the whole picture stretched into rect (logical units of the canvas).
    virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;
    /// Draws the picture into the parallelogram of corners [0] (its top
    /// left), [1] (top right) and [2] (bottom left), in the painter's
    /// coordinates, smoothed or nearest; false when the graphic leaves that
    /// to the caller (which then draws one whole image of it). Pictures too
    /// large for one image draw themselves here.
    virtual bool DrawParallelogram(QPainter& painter, const std::array<QPointF, 3>& corners,
                                   bool smooth) const;
    /// Size in pixels; 0 x 0 when empty.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    /// Reads the file form from the stream's position on; raises EGdiError for
    /// data that is not a picture of this kind (the graphic is then unchanged).
    virtual void LoadFromStream(TStream& stream) = 0;
    /// Writes the file form at the stream's position.
    virtual void SaveToStream(TStream& stream) const = 0;
    /// A deep copy.
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    /// The name of the graphic's class, as stored pictures carry it
    /// ("TBitmap"); the picture registry makes classes by it.
    virtual std::string ClassName() const { return "TGraphic"; }

    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    /// Drawn with a transparent colour (bitmaps) or mask (others).
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }

protected:
    TGraphic() = default;
    TGraphic(const TGraphic&) = default;
    TGraphic& operator=(const TGraphic&) = default;

private:
    bool FTransparent = false;
};

} // namespace ovl
