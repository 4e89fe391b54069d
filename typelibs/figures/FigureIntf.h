#pragma once
// The figure's automation interface. Points and rectangles travel as the
// geometry value interfaces; a snapshot of RememberState travels as a byte
// array.

#include "typelibs/core/GeometryIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A figure of a figure set seen by automation clients. Booleans are
/// WordBool (-1 for true) to late-bound callers. Once the figure is gone
/// every member answers a neutral value and changes nothing.
class IFigure : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60090002, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// The owning figure set's interface; null for a free figure.
    virtual ComResult<ComPtr<IDispatch>> GetFigureSet() = 0;
    /// Position in the set; -1 for a free figure.
    virtual ComResult<std::int32_t> GetIndex() = 0;
    virtual ComResult<bool> GetSelected() = 0;
    virtual ComResult<void> SetSelected(bool Value) = 0;
    virtual ComResult<bool> GetReadOnly() = 0;
    virtual ComResult<void> SetReadOnly(bool Value) = 0;
    virtual ComResult<bool> GetVisible() = 0;
    virtual ComResult<void> SetVisible(bool Value) = 0;
    virtual ComResult<std::int32_t> GetTag() = 0;
    virtual ComResult<void> SetTag(std::int32_t Value) = 0;
    virtual ComResult<std::string> GetCaption() = 0;
    /// A detached copy of the bounds.
    virtual ComResult<ComPtr<IModelRect>> GetBounds() = 0;
    virtual ComResult<double> DistanceTo(double X, double Y, double InsideDistance) = 0;
    /// Transforms through a client's transformer: an object whose method
    /// Transform(X, Y, out NewX, out NewY) answers a status, negative for a
    /// failure.
    virtual ComResult<void> TransformByTransformer(const ComPtr<IDispatch>& Transformer) = 0;
    /// X' = A*x + B*y + C, Y' = D*x + E*y + F.
    virtual ComResult<void> TransformCoordinates(double A, double B, double C, double D, double E,
                                                 double F) = 0;
    virtual ComResult<void> MoveDelta(double Dx, double Dy) = 0;
    virtual ComResult<std::int32_t> GetAdjustPointCount() = 0;
    /// The cursor over handle Index, both in Cursor and as the result.
    virtual ComResult<std::int32_t> GetAdjustPointCursor(std::int32_t Index,
                                                         std::int32_t& Cursor) = 0;
    /// The TAdjustPointType of handle Index.
    virtual ComResult<std::int32_t> GetAdjustPointKind(std::int32_t Index) = 0;
    virtual ComResult<ComPtr<IModelPoint>> GetAdjustPoint(std::int32_t Index) = 0;
    virtual ComResult<void> MoveAdjustPointTo(std::int32_t Index, double X, double Y) = 0;
    virtual ComResult<std::int32_t> GetContactCount() = 0;
    virtual ComResult<ComPtr<IModelPoint>> GetContactPos(std::int32_t Index) = 0;
    /// Copies the parameters of Source; nothing unless Source is a figure
    /// twin of this system.
    virtual ComResult<void> Assign(const ComPtr<IFigure>& Source) = 0;
    virtual ComResult<ComPtr<IFigure>> Clone(bool AddToFigures) = 0;
    /// A new figure of the same class for the set NewOwner (null for none).
    virtual ComResult<ComPtr<IFigure>> CloneEmpty(const ComPtr<IDispatch>& NewOwner) = 0;
    virtual ComResult<void> Delete() = 0;
    /// The figure's state as a byte array.
    virtual ComResult<Variant> RememberState() = 0;
    /// Puts back a state of RememberState; anything else fails.
    virtual ComResult<void> RestoreState(const Variant& State) = 0;
    /// Opens an update level named Caption (one undo step).
    virtual ComResult<void> BeginUpdate(const std::string& Caption) = 0;
    virtual ComResult<void> RollbackAfterUpdated() = 0;
    virtual ComResult<void> EndUpdate() = 0;
    virtual ComResult<bool> GetIsUpdating() = 0;
};

} // namespace ovl
