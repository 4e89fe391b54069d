/*
 * Lets automation clients read and change the input elements of a triangulation: source points,
 * structural lines, regions, forced flips and modifiers. Nearly every call goes through On or
 * With, which fetch the live element, forward to it, and answer a neutral value or do nothing once
 * it is gone; the flip point calls use SafeCall directly so that the corner index is tested first.
 * Point getters hand out a point object carrying a write-back function, so a change made on that
 * object later lands in the element. Indexed point access is checked before the element is
 * touched, and checked again at write-back wherever the point count can change.
 */
#include "triangulation/automation/TrnInputTwins.h"

#include "base/automation/CollectionTwins.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/rtl/Format.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/TrnExceptions.h"

namespace ovl {

namespace {

// Point indexes reach raw point records: each is tested before use.
void CheckPointIndex(int Index, int Count)
{
    // Valid indexes run from 0 to Count - 1: with 3 points, 2 passes while 3 and -1 raise. An
    // empty list refuses every index.
    if (Index < 0 || Index >= Count)
        throw EListError(Format(SCollectionIndexError, Index));
}

// The count is read from the line on each call, never remembered, so an index accepted earlier is
// refused after the line has been shortened.
void CheckBreakPoint(const TTrnBreak& Line, int Index)
{
    CheckPointIndex(Index, Line.GetPointCount());
}

// The contour index is tested by the region, the point index here.
void CheckAreaPoint(const TTrnArea& Area, int PartIndex, int PointIndex)
{
    // The limit is the point count of that one contour. With contours of 4 and 3 points, point 3
    // passes in the first and raises in the second.
    CheckPointIndex(PointIndex, Area.GetPartPointCount(PartIndex));
}

// Raises EListError unless Index names a corner of the quadrangle.
void CheckFlipCorner(std::int32_t Index)
{
    // The limits are fixed, so this test needs no element and can run before the twin looks one
    // up.
    if (Index < 0 || Index > 3)
        throw EListError(STrnFlipPointIndex);
}

// Accepts the same range as CheckPointIndex but raises ETrnException with its own message, so code
// that catches EListError does not see a bad modifier index.
void CheckModifierPoint(const TTrnModifier& Modifier, std::int32_t Index)
{
    if (Index < 0 || Index >= Modifier.GetPointCount())
        throw ETrnException(Format(STrnModifierPointIndex, Index));
}

} // namespace

// -- Source points ---------------------------------------------------------------------------

ComResult<std::int32_t> TCTrnSource::GetId()
{
    return On<TTrnSource>(std::int32_t{0}, [](auto& s) { return s.Id(); });
}

ComResult<void> TCTrnSource::SetId(std::int32_t Value)
{
    return With<TTrnSource>([&](auto& s) { s.SetId(Value); });
}

ComResult<double> TCTrnSource::GetX()
{
    // A source that is gone answers 0.0, which a caller cannot tell from a real coordinate of
    // zero.
    return On<TTrnSource>(0.0, [](auto& s) { return s.GetX(); });
}

ComResult<void> TCTrnSource::SetX(double Value)
{
    return With<TTrnSource>([&](auto& s) { s.SetX(Value); });
}

ComResult<double> TCTrnSource::GetY()
{
    return On<TTrnSource>(0.0, [](auto& s) { return s.GetY(); });
}

ComResult<void> TCTrnSource::SetY(double Value)
{
    return With<TTrnSource>([&](auto& s) { s.SetY(Value); });
}

ComResult<double> TCTrnSource::GetZ()
{
    return On<TTrnSource>(0.0, [](auto& s) { return s.GetZ(); });
}

ComResult<void> TCTrnSource::SetZ(double Value)
{
    return With<TTrnSource>([&](auto& s) { s.SetZ(Value); });
}

ComResult<ComPtr<IPoint3D>> TCTrnSource::GetPosition()
{
    // The store function receives the element afresh as e at the time of the change and must not
    // capture s, because the point object can outlive the source. If the source is gone by then,
    // the write is dropped. The whole position is replaced, not a single coordinate.
    return On<TTrnSource>(ComPtr<IPoint3D>(), [this](auto& s) {
        return MakePoint3DIntf(
            s.GetPosition3D(), nullptr,
            WriteBack<TTrnSource, TDoublePoint3D>(
                [](TTrnSource& e, const TDoublePoint3D& v) { e.SetPosition3D(v); }));
    });
}

ComResult<void> TCTrnSource::SetPosition(const ComPtr<IPoint3D>& Value)
{
    // A null point leaves the position as it was and is not reported as an error.
    return With<TTrnSource>([&](auto& s) {
        if (Value)
            s.SetPosition3D(IntfToPoint3D(Value));
    });
}

ComResult<void> TCTrnSource::SetPositionRef(const ComPtr<IPoint3D>& Value)
{
    // Assigning by reference stores the coordinates just as assigning by value does; the source is
    // not linked to the object passed in.
    return SetPosition(Value);
}

ComResult<bool> TCTrnSource::GetWithoutZ()
{
    return On<TTrnSource>(false, [](auto& s) { return s.WithoutZ(); });
}

ComResult<void> TCTrnSource::SetWithoutZ(bool Value)
{
    return With<TTrnSource>([&](auto& s) { s.SetWithoutZ(Value); });
}

// -- Structural lines ------------------------------------------------------------------------

ComResult<std::int32_t> TCTrnBreak::GetPointCount()
{
    return On<TTrnBreak>(std::int32_t{0}, [](auto& b) { return b.GetPointCount(); });
}

ComResult<void> TCTrnBreak::SetPointCount(std::int32_t Value)
{
    return With<TTrnBreak>([&](auto& b) { b.SetPointCount(Value); });
}

ComResult<ComPtr<IPoint3D>> TCTrnBreak::GetPoint(std::int32_t Index)
{
    return On<TTrnBreak>(ComPtr<IPoint3D>(), [&](auto& b) {
        // The test must come before GetPoint3D, which would otherwise reach a point record with an
        // unchecked index. It runs only for a live line: once the line is gone, any index answers
        // a null point.
        CheckBreakPoint(b, Index);
        return MakePoint3DIntf(
            b.GetPoint3D(Index), nullptr,
            WriteBack<TTrnBreak, TDoublePoint3D>([Index](TTrnBreak& e, const TDoublePoint3D& v) {
                // The point object remembers an index, not a point, and the line may have been
                // shortened since. For example, an object taken for point 4 of a 5-point line
                // raises here after SetPointCount(3) instead of writing past the end.
                CheckBreakPoint(e, Index);
                e.SetPoint3D(Index, v);
            }));
    });
}

ComResult<void> TCTrnBreak::SetPoint(std::int32_t Index, const ComPtr<IPoint3D>& Value)
{
    return With<TTrnBreak>([&](auto& b) {
        // The index is tested before the null test, so a wrong index raises even when Value is
        // null. With a valid index, null leaves the point unchanged.
        CheckBreakPoint(b, Index);
        if (Value)
            b.SetPoint3D(Index, IntfToPoint3D(Value));
    });
}

ComResult<void> TCTrnBreak::SetPointRef(std::int32_t Index, const ComPtr<IPoint3D>& Value)
{
    // Shares the path of SetPoint, so the same index check and the same treatment of null apply.
    return SetPoint(Index, Value);
}

ComResult<void> TCTrnBreak::Validate()
{
    return With<TTrnBreak>([](auto& b) { b.Validate(); });
}

ComResult<std::int32_t> TCTrnBreak::GetId()
{
    return On<TTrnBreak>(std::int32_t{0}, [](auto& b) { return b.Id(); });
}

ComResult<void> TCTrnBreak::SetId(std::int32_t Value)
{
    return With<TTrnBreak>([&](auto& b) { b.SetId(Value); });
}

ComResult<bool> TCTrnBreak::GetSmooth()
{
    return On<TTrnBreak>(false, [](auto& b) { return b.Smooth(); });
}

ComResult<void> TCTrnBreak::SetSmooth(bool Value)
{
    return With<TTrnBreak>([&](auto& b) { b.SetSmooth(Value); });
}

ComResult<bool> TCTrnBreak::GetWithoutZ()
{
    return On<TTrnBreak>(false, [](auto& b) { return b.WithoutZ(); });
}

ComResult<void> TCTrnBreak::SetWithoutZ(bool Value)
{
    return With<TTrnBreak>([&](auto& b) { b.SetWithoutZ(Value); });
}

ComResult<bool> TCTrnBreak::GetCutTriangles()
{
    return On<TTrnBreak>(false, [](auto& b) { return b.CutTriangles(); });
}

ComResult<void> TCTrnBreak::SetCutTriangles(bool Value)
{
    return With<TTrnBreak>([&](auto& b) { b.SetCutTriangles(Value); });
}

// -- Regions ---------------------------------------------------------------------------------

ComResult<std::int32_t> TCTrnArea::GetPartCount()
{
    return On<TTrnArea>(std::int32_t{0}, [](auto& a) { return a.GetPartNumber(); });
}

ComResult<void> TCTrnArea::SetPartCount(std::int32_t Value)
{
    return With<TTrnArea>([&](auto& a) { a.SetPartNumber(Value); });
}

ComResult<std::int32_t> TCTrnArea::GetPartPointCount(std::int32_t PartIndex)
{
    // A region that is gone answers 0 for any contour index, since the index is looked at only by
    // a live region.
    return On<TTrnArea>(std::int32_t{0}, [&](auto& a) { return a.GetPartPointCount(PartIndex); });
}

ComResult<void> TCTrnArea::SetPartPointCount(std::int32_t PartIndex, std::int32_t Value)
{
    return With<TTrnArea>([&](auto& a) { a.SetPartPointCount(PartIndex, Value); });
}

ComResult<ComPtr<IPoint3D>> TCTrnArea::GetPoint(std::int32_t PartIndex, std::int32_t PointIndex)
{
    // The point object keeps both indexes whole, so any contour and point
    // write back to where they came from.
    return On<TTrnArea>(ComPtr<IPoint3D>(), [&](auto& a) {
        CheckAreaPoint(a, PartIndex, PointIndex);
        return MakePoint3DIntf(a.GetPoint3D(PartIndex, PointIndex), nullptr,
                               WriteBack<TTrnArea, TDoublePoint3D>(
                                   [PartIndex, PointIndex](TTrnArea& e, const TDoublePoint3D& v) {
                                       // Both the number of contours and the length of this one
                                       // may have changed since the point was handed out, so the
                                       // pair is tested again before the write.
                                       CheckAreaPoint(e, PartIndex, PointIndex);
                                       e.SetPoint3D(PartIndex, PointIndex, v);
                                   }));
    });
}

ComResult<void> TCTrnArea::SetPoint(std::int32_t PartIndex, std::int32_t PointIndex,
                                    const ComPtr<IPoint3D>& Value)
{
    return With<TTrnArea>([&](auto& a) {
        // Order matters as for structural lines: a wrong contour or point index raises even if
        // Value is null, and null with valid indexes changes nothing.
        CheckAreaPoint(a, PartIndex, PointIndex);
        if (Value)
            a.SetPoint3D(PartIndex, PointIndex, IntfToPoint3D(Value));
    });
}

ComResult<void> TCTrnArea::SetPointRef(std::int32_t PartIndex, std::int32_t PointIndex,
                                       const ComPtr<IPoint3D>& Value)
{
    return SetPoint(PartIndex, PointIndex, Value);
}

ComResult<std::int32_t> TCTrnArea::GetKind()
{
    // Only the low seven bits are reported, so a stored 0x83 reads as 3.
    return On<TTrnArea>(std::int32_t{0}, [](auto& a) { return std::int32_t{a.GetKind()} & 0x7F; });
}

ComResult<void> TCTrnArea::SetKind(std::int32_t Value)
{
    // The low eight bits are kept: 0x103 is passed on as 3 and -1 as 255. Bit 7 therefore reaches
    // the region although GetKind leaves it out of its answer.
    return With<TTrnArea>([&](auto& a) { a.SetKind(Value & 0xFF); });
}

ComResult<double> TCTrnArea::GetCommonZ()
{
    return On<TTrnArea>(0.0, [](auto& a) { return a.CommonZ(); });
}

ComResult<void> TCTrnArea::SetCommonZ(double Value)
{
    return With<TTrnArea>([&](auto& a) { a.SetCommonZ(Value); });
}

ComResult<bool> TCTrnArea::GetSmooth()
{
    return On<TTrnArea>(false, [](auto& a) { return a.Smooth(); });
}

ComResult<void> TCTrnArea::SetSmooth(bool Value)
{
    return With<TTrnArea>([&](auto& a) { a.SetSmooth(Value); });
}

ComResult<std::int32_t> TCTrnArea::GetId()
{
    return On<TTrnArea>(std::int32_t{0}, [](auto& a) { return a.Id(); });
}

ComResult<void> TCTrnArea::SetId(std::int32_t Value)
{
    return With<TTrnArea>([&](auto& a) { a.SetId(Value); });
}

ComResult<std::int32_t> TCTrnArea::GetColor()
{
    // The neutral value is clNone rather than 0, because 0 is a real colour, black.
    return On<TTrnArea>(std::int32_t{clNone},
                        [](auto& a) { return static_cast<std::int32_t>(a.Color()); });
}

ComResult<void> TCTrnArea::SetColor(std::int32_t Value)
{
    return With<TTrnArea>([&](auto& a) { a.SetColor(static_cast<TColor>(Value)); });
}

ComResult<bool> TCTrnArea::GetCutTriangles()
{
    return On<TTrnArea>(false, [](auto& a) { return a.CutTriangles(); });
}

ComResult<void> TCTrnArea::SetCutTriangles(bool Value)
{
    return With<TTrnArea>([&](auto& a) { a.SetCutTriangles(Value); });
}

ComResult<bool> TCTrnArea::GetNoIsolines()
{
    return On<TTrnArea>(false, [](auto& a) { return a.NoIsolines(); });
}

ComResult<void> TCTrnArea::SetNoIsolines(bool Value)
{
    return With<TTrnArea>([&](auto& a) { a.SetNoIsolines(Value); });
}

// -- Forced flips ----------------------------------------------------------------------------

ComResult<ComPtr<IModelPoint>> TCTrnFlip::GetPoint(std::int32_t Index)
{
    // SafeCall is used instead of On so that the corner test runs whether or not the flip still
    // exists. Index 4 always raises, while index 2 on a flip that is gone answers a null point.
    return SafeCall([&] {
        CheckFlipCorner(Index);
        auto* Flip = static_cast<TTrnFlip*>(Figure());
        if (!Flip)
            return ComPtr<IModelPoint>();
        // The write-back needs no second index test: the quadrangle always has four corners, and
        // Index was tested before it was captured.
        return MakeModelPointIntf(
            Flip->GetQuadranglePoint(Index), nullptr,
            WriteBack<TTrnFlip, TModelPoint>(
                [Index](TTrnFlip& e, const TModelPoint& v) { e.SetQuadranglePoint(Index, v); }));
    });
}

ComResult<void> TCTrnFlip::SetPoint(std::int32_t Index, const ComPtr<IModelPoint>& Value)
{
    return SafeCall([&] {
        // As in GetPoint, a wrong corner raises even when the flip is gone. A null Value is not
        // skipped here, unlike for source points; IntfToModelPoint decides what it gives.
        CheckFlipCorner(Index);
        if (auto* Flip = static_cast<TTrnFlip*>(Figure()))
            Flip->SetQuadranglePoint(Index, IntfToModelPoint(Value));
    });
}

ComResult<void> TCTrnFlip::SetPointRef(std::int32_t Index, const ComPtr<IModelPoint>& Value)
{
    return SetPoint(Index, Value);
}

ComResult<bool> TCTrnFlip::GetApplied()
{
    return On<TTrnFlip>(false, [](auto& f) { return f.Applied(); });
}

// -- Modifiers -------------------------------------------------------------------------------

ComResult<void> TCTrnModifier::SetPointCount(std::int32_t Value)
{
    return With<TTrnModifier>([&](auto& m) { m.SetPointCount(Value); });
}

ComResult<std::int32_t> TCTrnModifier::GetPointCount()
{
    return On<TTrnModifier>(std::int32_t{0}, [](auto& m) { return m.GetPointCount(); });
}

ComResult<ComPtr<IModelPoint>> TCTrnModifier::GetPoint(std::int32_t Index)
{
    return On<TTrnModifier>(ComPtr<IModelPoint>(), [&](auto& m) {
        CheckModifierPoint(m, Index);
        return MakeModelPointIntf(
            m.GetPoint(Index), nullptr,
            WriteBack<TTrnModifier, TModelPoint>([Index](TTrnModifier& e, const TModelPoint& v) {
                // Modifiers can change their point count through SetPointCount, so, unlike a flip
                // corner, the index captured earlier is tested again before the write.
                CheckModifierPoint(e, Index);
                e.SetPoint(Index, v);
            }));
    });
}

ComResult<void> TCTrnModifier::SetPoint(std::int32_t Index, const ComPtr<IModelPoint>& Value)
{
    return With<TTrnModifier>([&](auto& m) {
        // The index is tested before Value is converted, so a wrong index is the error reported
        // first. Null is handed to IntfToModelPoint, not skipped.
        CheckModifierPoint(m, Index);
        m.SetPoint(Index, IntfToModelPoint(Value));
    });
}

ComResult<void> TCTrnModifier::SetPointRef(std::int32_t Index, const ComPtr<IModelPoint>& Value)
{
    return SetPoint(Index, Value);
}

ComResult<std::int32_t> TCTrnModifier::GetKind()
{
    // The braces forbid narrowing, so a change of the kind to a type that does not fit
    // std::int32_t stops the build here instead of cutting values.
    return On<TTrnModifier>(std::int32_t{0}, [](auto& m) { return std::int32_t{m.Kind()}; });
}

ComResult<void> TCTrnModifier::SetKind(std::int32_t Value)
{
    // The value is passed on whole, without the mask that regions apply to their kind.
    return With<TTrnModifier>([&](auto& m) { m.SetKind(Value); });
}

ComResult<std::int32_t> TCTrnModifier::GetColor()
{
    // A modifier that is gone answers 0 here, not the clNone that a region gives.
    return On<TTrnModifier>(std::int32_t{0},
                            [](auto& m) { return static_cast<std::int32_t>(m.Color()); });
}

ComResult<void> TCTrnModifier::SetColor(std::int32_t Value)
{
    return With<TTrnModifier>([&](auto& m) { m.SetColor(static_cast<TColor>(Value)); });
}

ComResult<void> TCTrnModifier::Validate()
{
    // Success does not prove that the modifier still exists: once it is gone, With skips the call
    // and nothing is checked.
    return With<TTrnModifier>([](auto& m) { m.Validate(); });
}

} // namespace ovl
