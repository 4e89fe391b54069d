#pragma once
// Automation wrappers of geometry values. Each holds a copy of its value and,
// when a client changes the value, reports the whole new value with the
// creator's Data to the creator's change event. Getters never fail; an
// exception of the event becomes the setter's error result (the value stays
// changed). The Make*Intf routines are the only way to make a wrapper.

#include "base/automation/AutomationBase.h"
#include "records/RectRecords.h"
#include "typelibs/core/GeometryIntf.h"

#include <functional>

namespace ovl {

/// Message of a null interface given to a conversion routine.
inline constexpr const char* SComObjectUnavailable = "COM-объект недоступен";
/// Message of a parallelogram corner index out of range.
inline constexpr const char* SParallelogramPointIndex = "Номер точек имеет недопустимое значение";

/// Change events: the new value and the creator's Data.
using TPointChangeEvent = std::function<void(const TPoint& Value, void* Data)>;
using TPoint3DChangeEvent = std::function<void(const TDoublePoint3D& Value, void* Data)>;
using TFlatPointChangeEvent = std::function<void(const TFlatPoint& Value, void* Data)>;
using TModelPointChangeEvent = std::function<void(const TModelPoint& Value, void* Data)>;
using TRectChangeEvent = std::function<void(const TRect& Value, void* Data)>;
using TFlatRectChangeEvent = std::function<void(const TFlatRect& Value, void* Data)>;
using TModelRectChangeEvent = std::function<void(const TModelRect& Value, void* Data)>;
using TModelParallelogramChangeEvent =
    std::function<void(const TModelParallelogram& Value, void* Data)>;

/// The state and change reporting shared by the wrappers.
template <class TValue, class I> class TCValueWrapper : public TAutoImpl<TComAutoObject, I> {
public:
    using TChangeEvent = std::function<void(const TValue& Value, void* Data)>;

    TCValueWrapper(const TValue& value, void* data, TChangeEvent onChange)
        : FValue(value), FData(data), FOnChange(std::move(onChange))
    {
    }

protected:
    /// Applies `edit` to the value, then reports the change.
    template <class F> ComResult<void> Change(F&& edit)
    {
        return SafeCall([&] {
            edit(FValue);
            if (FOnChange)
                FOnChange(FValue, FData);
        });
    }

    TValue FValue;
    void* FData;
    TChangeEvent FOnChange;
};

/// A device point.
class TCPoint final : public TCValueWrapper<TPoint, IPoint> {
public:
    using TCValueWrapper::TCValueWrapper;
    const TPoint& Point() const { return FValue; }

    ComResult<std::int32_t> X() override { return FValue.X; }
    ComResult<void> SetX(std::int32_t Value) override;
    ComResult<std::int32_t> Y() override { return FValue.Y; }
    ComResult<void> SetY(std::int32_t Value) override;
    ComResult<double> Distance(double X, double Y) override;
};

/// A point in space.
class TCPoint3D final : public TCValueWrapper<TDoublePoint3D, IPoint3D> {
public:
    using TCValueWrapper::TCValueWrapper;
    const TDoublePoint3D& Point3D() const { return FValue; }

    ComResult<double> X() override { return FValue.X; }
    ComResult<void> SetX(double Value) override;
    ComResult<double> Y() override { return FValue.Y; }
    ComResult<void> SetY(double Value) override;
    ComResult<double> Z() override { return FValue.Z; }
    ComResult<void> SetZ(double Value) override;
};

/// A flat point.
class TCFlatPoint final : public TCValueWrapper<TFlatPoint, IFlatPoint> {
public:
    using TCValueWrapper::TCValueWrapper;
    const TFlatPoint& FlatPoint() const { return FValue; }

    ComResult<double> X() override { return FValue.X; }
    ComResult<void> SetX(double Value) override;
    ComResult<double> Y() override { return FValue.Y; }
    ComResult<void> SetY(double Value) override;
    ComResult<double> Distance(double X, double Y) override;
};

/// A model point.
class TCModelPoint final : public TCValueWrapper<TModelPoint, IModelPoint> {
public:
    using TCValueWrapper::TCValueWrapper;
    const TModelPoint& ModelPoint() const { return FValue; }

    ComResult<double> X() override { return FValue.X; }
    ComResult<void> SetX(double Value) override;
    ComResult<double> Y() override { return FValue.Y; }
    ComResult<void> SetY(double Value) override;
    ComResult<double> Distance(double X, double Y) override;
};

/// A device rectangle.
class TCRect final : public TCValueWrapper<TRect, IRect> {
public:
    using TCValueWrapper::TCValueWrapper;
    const TRect& Rect() const { return FValue; }

    ComResult<std::int32_t> Left() override { return FValue.Left; }
    ComResult<void> SetLeft(std::int32_t Value) override;
    ComResult<std::int32_t> Top() override { return FValue.Top; }
    ComResult<void> SetTop(std::int32_t Value) override;
    ComResult<std::int32_t> Right() override { return FValue.Right; }
    ComResult<void> SetRight(std::int32_t Value) override;
    ComResult<std::int32_t> Bottom() override { return FValue.Bottom; }
    ComResult<void> SetBottom(std::int32_t Value) override;
    ComResult<std::int32_t> Xmin() override { return FValue.Left; }
    ComResult<void> SetXmin(std::int32_t Value) override { return SetLeft(Value); }
    ComResult<std::int32_t> Xmax() override { return FValue.Right; }
    ComResult<void> SetXmax(std::int32_t Value) override { return SetRight(Value); }
    ComResult<std::int32_t> Ymin() override { return FValue.Bottom; }
    ComResult<void> SetYmin(std::int32_t Value) override { return SetBottom(Value); }
    ComResult<std::int32_t> Ymax() override { return FValue.Top; }
    ComResult<void> SetYmax(std::int32_t Value) override { return SetTop(Value); }
    ComResult<std::int32_t> Width() override { return FValue.Right - FValue.Left; }
    ComResult<std::int32_t> Height() override { return FValue.Bottom - FValue.Top; }
    ComResult<double> Distance(double X, double Y, double InsideValue) override;
    ComResult<bool> Contains(double X, double Y) override;
};

/// A double rectangle of one coordinate space.
template <class TValue, class I> class TCDoubleRect : public TCValueWrapper<TValue, I> {
public:
    using TCValueWrapper<TValue, I>::TCValueWrapper;

    ComResult<double> Xmin() override { return this->FValue.Xmin; }
    ComResult<void> SetXmin(double Value) override
    {
        return this->Change([&](TValue& r) { r.Xmin = Value; });
    }
    ComResult<double> Xmax() override { return this->FValue.Xmax; }
    ComResult<void> SetXmax(double Value) override
    {
        return this->Change([&](TValue& r) { r.Xmax = Value; });
    }
    ComResult<double> Ymin() override { return this->FValue.Ymin; }
    ComResult<void> SetYmin(double Value) override
    {
        return this->Change([&](TValue& r) { r.Ymin = Value; });
    }
    ComResult<double> Ymax() override { return this->FValue.Ymax; }
    ComResult<void> SetYmax(double Value) override
    {
        return this->Change([&](TValue& r) { r.Ymax = Value; });
    }
    ComResult<double> Width() override { return this->FValue.Xmax - this->FValue.Xmin; }
    ComResult<double> Height() override { return this->FValue.Ymax - this->FValue.Ymin; }
};

/// A flat rectangle.
class TCFlatRect final : public TCDoubleRect<TFlatRect, IFlatRect> {
public:
    using TCDoubleRect::TCDoubleRect;
    const TFlatRect& FlatRect() const { return FValue; }
    ComResult<double> Distance(double X, double Y, double InsideValue) override;
    ComResult<bool> Contains(double X, double Y) override;
};

/// A model rectangle.
class TCModelRect final : public TCDoubleRect<TModelRect, IModelRect> {
public:
    using TCDoubleRect::TCDoubleRect;
    const TModelRect& ModelRect() const { return FValue; }
    ComResult<double> Distance(double X, double Y, double InsideValue) override;
    ComResult<bool> Contains(double X, double Y) override;
};

/// A model parallelogram. Every change is reported, the moves of the base
/// corner and the rebuilds by width, height, rotation and skew included.
class TCModelParallelogram final : public TCValueWrapper<TModelParallelogram, IModelParallelogram> {
public:
    using TCValueWrapper::TCValueWrapper;
    const TModelParallelogram& Parallelogram() const { return FValue; }

    ComResult<ComPtr<IModelPoint>> BasePoint() override;
    ComResult<void> SetBasePoint(const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetBasePointRef(const ComPtr<IModelPoint>& Value) override
    {
        return SetBasePoint(Value);
    }
    ComResult<ComPtr<IModelPoint>> Points(std::int32_t Index) override;
    ComResult<void> SetPoints(std::int32_t Index, const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetPointsRef(std::int32_t Index, const ComPtr<IModelPoint>& Value) override
    {
        return SetPoints(Index, Value);
    }
    ComResult<double> Width() override;
    ComResult<void> SetWidth(double Value) override;
    ComResult<double> Height() override;
    ComResult<void> SetHeight(double Value) override;
    ComResult<double> Rotation() override;
    ComResult<void> SetRotation(double Value) override;
    ComResult<double> Skew() override;
    ComResult<void> SetSkew(double Value) override;
    ComResult<double> Area() override;
    ComResult<double> Distance(double X, double Y, double InsideValue) override;
    ComResult<bool> Contains(double X, double Y) override;
};

/// New wrappers holding a copy of the value; the event may be empty.
ComPtr<IPoint> MakePointIntf(const TPoint& Value, void* Data = nullptr,
                             TPointChangeEvent OnChange = {});
ComPtr<IPoint3D> MakePoint3DIntf(const TDoublePoint3D& Value, void* Data = nullptr,
                                 TPoint3DChangeEvent OnChange = {});
ComPtr<IFlatPoint> MakeFlatPointIntf(const TFlatPoint& Value, void* Data = nullptr,
                                     TFlatPointChangeEvent OnChange = {});
ComPtr<IModelPoint> MakeModelPointIntf(const TModelPoint& Value, void* Data = nullptr,
                                       TModelPointChangeEvent OnChange = {});
ComPtr<IRect> MakeRectIntf(const TRect& Value, void* Data = nullptr,
                           TRectChangeEvent OnChange = {});
ComPtr<IFlatRect> MakeFlatRectIntf(const TFlatRect& Value, void* Data = nullptr,
                                   TFlatRectChangeEvent OnChange = {});
ComPtr<IModelRect> MakeModelRectIntf(const TModelRect& Value, void* Data = nullptr,
                                     TModelRectChangeEvent OnChange = {});
ComPtr<IModelParallelogram> MakeParallelogramIntf(const TModelParallelogram& Value,
                                                  void* Data = nullptr,
                                                  TModelParallelogramChangeEvent OnChange = {});

/// The value read through the interface's getters (any implementation).
/// A null interface raises EOleException "COM-объект недоступен"; a failed
/// getter raises EOleException with its code and message.
TPoint IntfToPoint(const ComPtr<IPoint>& Intf);
TDoublePoint3D IntfToPoint3D(const ComPtr<IPoint3D>& Intf);
TFlatPoint IntfToFlatPoint(const ComPtr<IFlatPoint>& Intf);
TModelPoint IntfToModelPoint(const ComPtr<IModelPoint>& Intf);
TRect IntfToRect(const ComPtr<IRect>& Intf);
TFlatRect IntfToFlatRect(const ComPtr<IFlatRect>& Intf);
TModelRect IntfToModelRect(const ComPtr<IModelRect>& Intf);

} // namespace ovl
