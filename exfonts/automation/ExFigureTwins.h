#pragma once
// The automation twins of the figures of extended-font symbols, one class
// per figure kind. A twin reads its figure at call time and asks the font's
// edit lock before every change (a refused lock changes nothing and the call
// succeeds); reads never ask. Point and rectangle objects it hands out are
// bound to the figure: their changes write back while the lock allows and
// the twin lives (a client that drops the twin keeps free copies).

#include "base/automation/AutomationBase.h"
#include "typelibs/fonts/ExFigureIntf.h"

#include <cstdint>
#include <memory>

namespace ovl {

class ExFontManager;
class TExFontFigure;
class TFigures;

/// Message of picture bytes no reader takes.
inline constexpr const char* SBadFigurePicture =
    "Данные не являются рисунком BMP, метафайлом или значком";
/// Message of a picture file of an extension no reader is known for.
inline constexpr const char* SBadFigurePictureFile = "Неизвестный формат файла рисунка: %s";

/// The members every figure twin shares, for a twin of interface I.
template <class I> class TCExFontFigureImpl : public TAutoImpl<TComAutoObject, I> {
public:
    /// AFigure (not owned) of the list AFigures, whose font Manager lists;
    /// without a list or manager every change is refused.
    TCExFontFigureImpl(TExFontFigure* AFigure, TFigures* AFigures, ExFontManager* AManager);
    /// The figure, or nullptr once it is gone.
    TExFontFigure* Figure() const { return FFigure.get(); }

    ComResult<std::int32_t> GetFigureKind() override;
    ComResult<std::int32_t> GetAdjustColor() override;
    ComResult<void> SetAdjustColor(std::int32_t Value) override;
    ComResult<bool> GetAdjustable() override;
    ComResult<void> SetAdjustable(bool Value) override;
    ComResult<std::int32_t> GetFixedColor() override;
    ComResult<void> SetFixedColor(std::int32_t Value) override;
    ComResult<double> GetPenWidth() override;
    ComResult<void> SetPenWidth(double Value) override;

    /// The lock check of a change: the list's CheckCanModify (which may ask
    /// for the password); when it agrees and ResetRadius, the owning item's
    /// radius is recomputed on its next request.
    bool CanModify(bool ResetRadius = true) const;
    /// Expires when the twin is destroyed: the objects it binds hold it
    /// weakly and stop writing then.
    std::weak_ptr<const void> Life() const { return FLife; }

protected:
    /// Fn(the figure as TFig) as an automation result; Neutral once gone.
    template <class TFig, class R, class F> ComResult<R> Read(R Neutral, F&& Fn) const;
    /// Fn(the figure as TFig) when it exists and the lock check passes.
    template <class TFig, class F> ComResult<void> Edit(F&& Fn, bool ResetRadius = true) const;

    TTwinRef<TExFontFigure> FFigure{*this};
    TFigures* FFigures;
    ExFontManager* FManager;

private:
    std::shared_ptr<const int> FLife = std::make_shared<const int>(0);
};

/// Pos of the figures placed at a point.
template <class I> class TCExPointFigureImpl : public TCExFontFigureImpl<I> {
public:
    using TCExFontFigureImpl<I>::TCExFontFigureImpl;
    ComResult<ComPtr<IModelPoint>> GetPos() override;
    ComResult<void> SetPos(const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetPosRef(const ComPtr<IModelPoint>& Value) override;

protected:
    /// The radius of circles and arcs.
    ComResult<double> ReadRadius() const;
    ComResult<void> WriteRadius(double Value) const;
};

/// Circles and filled circles.
template <class I> class TCExCircleFigureImpl : public TCExPointFigureImpl<I> {
public:
    using TCExPointFigureImpl<I>::TCExPointFigureImpl;
    ComResult<double> GetRadius() override { return this->ReadRadius(); }
    ComResult<void> SetRadius(double Value) override { return this->WriteRadius(Value); }
};

/// Arcs, pies and chords.
template <class I> class TCExArcFigureImpl : public TCExPointFigureImpl<I> {
public:
    using TCExPointFigureImpl<I>::TCExPointFigureImpl;
    ComResult<double> GetRadius() override { return this->ReadRadius(); }
    ComResult<void> SetRadius(double Value) override { return this->WriteRadius(Value); }
    ComResult<ComPtr<IModelPoint>> GetAngle1() override;
    ComResult<void> SetAngle1(const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetAngle1Ref(const ComPtr<IModelPoint>& Value) override;
    ComResult<ComPtr<IModelPoint>> GetAngle2() override;
    ComResult<void> SetAngle2(const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetAngle2Ref(const ComPtr<IModelPoint>& Value) override;
};

/// Polylines, polygons and Bézier figures.
template <class I> class TCExPolylineFigureImpl : public TCExFontFigureImpl<I> {
public:
    using TCExFontFigureImpl<I>::TCExFontFigureImpl;
    ComResult<std::int32_t> GetCount() override;
    ComResult<void> SetCount(std::int32_t Value) override;
    ComResult<ComPtr<IModelPoint>> GetPoint(std::int32_t Index) override;
    ComResult<void> SetPoint(std::int32_t Index, const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetPointRef(std::int32_t Index, const ComPtr<IModelPoint>& Value) override;
};

/// Rectangles, filled rectangles and texts in rectangles.
template <class I> class TCExRectangleFigureImpl : public TCExFontFigureImpl<I> {
public:
    using TCExFontFigureImpl<I>::TCExFontFigureImpl;
    ComResult<ComPtr<IModelRect>> GetRect() override;
    ComResult<void> SetRect(const ComPtr<IModelRect>& Value) override;
    ComResult<void> SetRectRef(const ComPtr<IModelRect>& Value) override;
};

/// The twin of a segment.
class TCExSegmentFigure final : public TCExFontFigureImpl<IExSegmentFigure> {
public:
    using TCExFontFigureImpl::TCExFontFigureImpl;
    ComResult<double> GetX1() override;
    ComResult<void> SetX1(double Value) override;
    ComResult<double> GetY1() override;
    ComResult<void> SetY1(double Value) override;
    ComResult<double> GetX2() override;
    ComResult<void> SetX2(double Value) override;
    ComResult<double> GetY2() override;
    ComResult<void> SetY2(double Value) override;

private:
    /// Coordinate Axis (0 x, 1 y) of end Index.
    ComResult<double> ReadEnd(int Index, int Axis) const;
    ComResult<void> WriteEnd(int Index, int Axis, double Value) const;
};

/// The twin of a character.
class TCExCharFigure final : public TCExPointFigureImpl<IExCharFigure> {
public:
    using TCExPointFigureImpl::TCExPointFigureImpl;
    ComResult<std::string> GetSymbol() override;
    ComResult<void> SetSymbol(const std::string& Value) override;
    ComResult<bool> GetFontStyle(std::int32_t Index) override;
    ComResult<void> SetFontStyle(std::int32_t Index, bool Value) override;
    ComResult<std::string> GetFontName() override;
    ComResult<void> SetFontName(const std::string& Value) override;
    ComResult<std::int32_t> GetFontCharset() override;
    ComResult<void> SetFontCharset(std::int32_t Value) override;
    ComResult<std::int32_t> GetSize() override;
    ComResult<void> SetSize(std::int32_t Value) override;
};

/// The twin of a picture.
class TCExPictureFigure final : public TCExPointFigureImpl<IExPictureFigure> {
public:
    using TCExPointFigureImpl::TCExPointFigureImpl;
    ComResult<Variant> GetPicture() override;
    ComResult<void> SetPicture(const Variant& Value) override;
    ComResult<void> SetPictureRef(const Variant& Value) override;
    ComResult<double> GetBitmapScale() override;
    ComResult<void> SetBitmapScale(double Value) override;
    ComResult<void> LoadPicture(const std::string& FileName) override;
};

/// The twin of a text in a rectangle.
class TCExRectangleTextFigure final : public TCExRectangleFigureImpl<IExRectangleTextFigure> {
public:
    using TCExRectangleFigureImpl::TCExRectangleFigureImpl;
    ComResult<bool> GetFontStyle(std::int32_t Index) override;
    ComResult<void> SetFontStyle(std::int32_t Index, bool Value) override;
    ComResult<std::string> GetFontName() override;
    ComResult<void> SetFontName(const std::string& Value) override;
    ComResult<std::int32_t> GetFontCharset() override;
    ComResult<void> SetFontCharset(std::int32_t Value) override;
    ComResult<std::string> GetFixText() override;
    ComResult<void> SetFixText(const std::string& Value) override;
};

using TCExFontFigure = TCExFontFigureImpl<IExFigure>;
using TCExPointFigure = TCExPointFigureImpl<IExPointFigure>;
using TCExContactFigure = TCExPointFigureImpl<IExContactFigure>;
using TCExPolylineFigure = TCExPolylineFigureImpl<IExPolylineFigure>;
using TCExPolygonFigure = TCExPolylineFigureImpl<IExPolygonFigure>;
using TCExBezierFigure = TCExPolylineFigureImpl<IExBezierFigure>;
using TCExFillBezierFigure = TCExPolylineFigureImpl<IExFillBezierFigure>;
using TCExRectangleFigure = TCExRectangleFigureImpl<IExRectangleFigure>;
using TCExFillRectangleFigure = TCExRectangleFigureImpl<IExFillRectangleFigure>;
using TCExCircleFigure = TCExCircleFigureImpl<IExCircleFigure>;
using TCExRoundFigure = TCExCircleFigureImpl<IExRoundFigure>;
using TCExArcFigure = TCExArcFigureImpl<IExArcFigure>;
using TCExPieFigure = TCExArcFigureImpl<IExPieFigure>;
using TCExChordFigure = TCExArcFigureImpl<IExChordFigure>;

/// The figure's own twin, made on the first request with the class of its
/// kind (a kind above the known ones gets the plain figure twin); later
/// requests answer the same twin while it lives. Figures is the list that
/// holds the figure and Manager the list of its font (either may be null:
/// changes are then refused).
ComPtr<IExFigure> Com(TExFontFigure& Figure, TFigures* Figures, ExFontManager* Manager);

} // namespace ovl
