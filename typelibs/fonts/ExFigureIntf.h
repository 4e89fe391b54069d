#pragma once
// The automation interfaces of the figures of extended-font symbols: what
// every figure offers (kind, colour, pen), then each kind's geometry and
// text. An interface lower in the tree repeats its parent's members first.
// A twin whose figure is gone answers neutral values and ignores puts.

#include "platform/automation/DispatchTable.h"
#include "typelibs/core/GeometryIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

/// Any figure.
class IExFigure : public IDispatch {
public:
    static constexpr TGUID IID{
        0x67010019, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// The kind byte; -1 once the figure is gone.
    virtual ComResult<std::int32_t> GetFigureKind() = 0;
    /// 0 to 3 a replaceable colour, 255 the fixed colour; -1 once gone.
    virtual ComResult<std::int32_t> GetAdjustColor() = 0;
    /// Forced into 0 to 3 first.
    virtual ComResult<void> SetAdjustColor(std::int32_t Value) = 0;
    /// Whether the figure takes a replaceable colour.
    virtual ComResult<bool> GetAdjustable() = 0;
    /// True: a fixed-colour figure takes colour 0; false: the fixed colour.
    virtual ComResult<void> SetAdjustable(bool Value) = 0;
    virtual ComResult<std::int32_t> GetFixedColor() = 0;
    /// Also makes the figure draw in its fixed colour.
    virtual ComResult<void> SetFixedColor(std::int32_t Value) = 0;
    virtual ComResult<double> GetPenWidth() = 0;
    /// Forced into 0 to 255 first (not a number: 0).
    virtual ComResult<void> SetPenWidth(double Value) = 0;
};

/// A figure placed at one design point.
class IExPointFigure : public IExFigure {
public:
    static constexpr TGUID IID{
        0x6701001B, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExFigure;
    static const TDispatchTable& DispatchTable();

    /// A new point object bound to the position: its changes move the
    /// figure while the font allows edits.
    virtual ComResult<ComPtr<IModelPoint>> GetPos() = 0;
    /// Takes the point's X and Y; a null point changes nothing.
    virtual ComResult<void> SetPos(const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetPosRef(const ComPtr<IModelPoint>& Value) = 0;
};

/// A contact point of a symbol.
class IExContactFigure : public IExPointFigure {
public:
    static constexpr TGUID IID{
        0x67010039, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExPointFigure;
    static const TDispatchTable& DispatchTable();
};

/// A segment between two design points.
class IExSegmentFigure : public IExFigure {
public:
    static constexpr TGUID IID{
        0x6701001D, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExFigure;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<double> GetX1() = 0;
    virtual ComResult<void> SetX1(double Value) = 0;
    virtual ComResult<double> GetY1() = 0;
    virtual ComResult<void> SetY1(double Value) = 0;
    virtual ComResult<double> GetX2() = 0;
    virtual ComResult<void> SetX2(double Value) = 0;
    virtual ComResult<double> GetY2() = 0;
    virtual ComResult<void> SetY2(double Value) = 0;
};

/// A polyline of design points.
class IExPolylineFigure : public IExFigure {
public:
    static constexpr TGUID IID{
        0x6701001F, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExFigure;
    static const TDispatchTable& DispatchTable();

    /// The number of points.
    virtual ComResult<std::int32_t> GetCount() = 0;
    /// Keeps the leading points, adds (0, 0) points; below 0 counts as 0.
    virtual ComResult<void> SetCount(std::int32_t Value) = 0;
    /// A new point object bound to point Index; null outside the points.
    virtual ComResult<ComPtr<IModelPoint>> GetPoint(std::int32_t Index) = 0;
    /// Point Index takes the point's X and Y; an Index outside the points
    /// or a null point changes nothing.
    virtual ComResult<void> SetPoint(std::int32_t Index, const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetPointRef(std::int32_t Index, const ComPtr<IModelPoint>& Value) = 0;
};

/// A filled polygon.
class IExPolygonFigure : public IExPolylineFigure {
public:
    static constexpr TGUID IID{
        0x67010021, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExPolylineFigure;
    static const TDispatchTable& DispatchTable();
};

/// A Bézier line.
class IExBezierFigure : public IExPolylineFigure {
public:
    static constexpr TGUID IID{
        0x67010023, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExPolylineFigure;
    static const TDispatchTable& DispatchTable();
};

/// A filled Bézier shape.
class IExFillBezierFigure : public IExPolylineFigure {
public:
    static constexpr TGUID IID{
        0x67010037, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExPolylineFigure;
    static const TDispatchTable& DispatchTable();
};

/// A rectangle outline given by two corners.
class IExRectangleFigure : public IExFigure {
public:
    static constexpr TGUID IID{
        0x67010025, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExFigure;
    static const TDispatchTable& DispatchTable();

    /// A new rectangle object (Xmin, Ymax the first corner, Xmax, Ymin the
    /// second, as they stand) bound to the figure.
    virtual ComResult<ComPtr<IModelRect>> GetRect() = 0;
    /// The corners from the rectangle's values, not reordered; null changes
    /// nothing.
    virtual ComResult<void> SetRect(const ComPtr<IModelRect>& Value) = 0;
    virtual ComResult<void> SetRectRef(const ComPtr<IModelRect>& Value) = 0;
};

/// A filled rectangle.
class IExFillRectangleFigure : public IExRectangleFigure {
public:
    static constexpr TGUID IID{
        0x67010029, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExRectangleFigure;
    static const TDispatchTable& DispatchTable();
};

/// A circle outline.
class IExCircleFigure : public IExPointFigure {
public:
    static constexpr TGUID IID{
        0x67010027, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExPointFigure;
    static const TDispatchTable& DispatchTable();

    /// Radius in design units; any value is stored.
    virtual ComResult<double> GetRadius() = 0;
    virtual ComResult<void> SetRadius(double Value) = 0;
};

/// A filled circle.
class IExRoundFigure : public IExCircleFigure {
public:
    static constexpr TGUID IID{
        0x67010035, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExCircleFigure;
    static const TDispatchTable& DispatchTable();
};

/// An arc from the direction of one design point to another.
class IExArcFigure : public IExPointFigure {
public:
    static constexpr TGUID IID{
        0x6701002B, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExPointFigure;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<double> GetRadius() = 0;
    virtual ComResult<void> SetRadius(double Value) = 0;
    /// New point objects bound to the two angle points (absolute design
    /// points: moving Pos leaves them).
    virtual ComResult<ComPtr<IModelPoint>> GetAngle1() = 0;
    virtual ComResult<void> SetAngle1(const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetAngle1Ref(const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<ComPtr<IModelPoint>> GetAngle2() = 0;
    virtual ComResult<void> SetAngle2(const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetAngle2Ref(const ComPtr<IModelPoint>& Value) = 0;
};

/// A pie sector.
class IExPieFigure : public IExArcFigure {
public:
    static constexpr TGUID IID{
        0x6701002D, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExArcFigure;
    static const TDispatchTable& DispatchTable();
};

/// A chord.
class IExChordFigure : public IExArcFigure {
public:
    static constexpr TGUID IID{
        0x6701002F, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExArcFigure;
    static const TDispatchTable& DispatchTable();
};

/// A character of an outline font.
class IExCharFigure : public IExPointFigure {
public:
    static constexpr TGUID IID{
        0x67010031, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExPointFigure;
    static const TDispatchTable& DispatchTable();

    /// The character as a one-character text.
    virtual ComResult<std::string> GetSymbol() = 0;
    /// The first character of Value; an empty text gives character 0.
    virtual ComResult<void> SetSymbol(const std::string& Value) = 0;
    /// Bit Index (0 bold, 1 italic, 2 underline, 3 strike-out) of the
    /// styles; false above 7.
    virtual ComResult<bool> GetFontStyle(std::int32_t Index) = 0;
    /// Sets or clears bit Index; an Index outside 0 to 7 changes nothing.
    virtual ComResult<void> SetFontStyle(std::int32_t Index, bool Value) = 0;
    virtual ComResult<std::string> GetFontName() = 0;
    virtual ComResult<void> SetFontName(const std::string& Value) = 0;
    /// The character set; a put keeps the low 8 bits.
    virtual ComResult<std::int32_t> GetFontCharset() = 0;
    virtual ComResult<void> SetFontCharset(std::int32_t Value) = 0;
    /// The character's size in design units; any value is stored.
    virtual ComResult<std::int32_t> GetSize() = 0;
    virtual ComResult<void> SetSize(std::int32_t Value) = 0;
};

/// A picture: a bitmap, a metafile or an icon.
class IExPictureFigure : public IExPointFigure {
public:
    static constexpr TGUID IID{
        0x67010033, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExPointFigure;
    static const TDispatchTable& DispatchTable();

    /// The picture's file form (BMP, enhanced or placeable metafile, icon)
    /// as a byte array; an empty array for no picture.
    virtual ComResult<Variant> GetPicture() = 0;
    /// Takes a byte array in one of those forms; bytes no reader takes fail
    /// and change nothing; an empty array drops the picture.
    virtual ComResult<void> SetPicture(const Variant& Value) = 0;
    virtual ComResult<void> SetPictureRef(const Variant& Value) = 0;
    /// The picture's scale, at least 0.00001.
    virtual ComResult<double> GetBitmapScale() = 0;
    virtual ComResult<void> SetBitmapScale(double Value) = 0;
    /// Loads the picture from a ".bmp", ".emf", ".wmf" or ".ico" file.
    virtual ComResult<void> LoadPicture(const std::string& FileName) = 0;
};

/// A text fitted into a rectangle.
class IExRectangleTextFigure : public IExRectangleFigure {
public:
    static constexpr TGUID IID{
        0x6701003B, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IExRectangleFigure;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<bool> GetFontStyle(std::int32_t Index) = 0;
    virtual ComResult<void> SetFontStyle(std::int32_t Index, bool Value) = 0;
    virtual ComResult<std::string> GetFontName() = 0;
    virtual ComResult<void> SetFontName(const std::string& Value) = 0;
    virtual ComResult<std::int32_t> GetFontCharset() = 0;
    virtual ComResult<void> SetFontCharset(std::int32_t Value) = 0;
    /// The fixed text shown when the drawing gives none.
    virtual ComResult<std::string> GetFixText() = 0;
    virtual ComResult<void> SetFixText(const std::string& Value) = 0;
};

} // namespace ovl
