#pragma once
// The automation twins of a triangulation's input elements: source points,
// structural lines, regions, forced flips and modifiers. Setters go through
// the element's own operations (read-only test, undo, dropping the built
// model). Point objects they hand out write a change back into the element
// while it lives.

#include "triangulation/automation/TrnElementTwins.h"

namespace ovl {

/// Message of a flip corner index outside 0..3.
inline constexpr const char* STrnFlipPointIndex =
    "Индекс точки четырёхугольника должен быть в диапазоне от 0 до 3";
/// Message of a modifier point index outside the line (with the index).
inline constexpr const char* STrnModifierPointIndex =
    "Индекс (%d) точки красящей линии выходит за допустимый диапазон";

/// The twin of a source point.
class TCTrnSource : public TCTrnFigureImpl<ITrnSource> {
public:
    using TCTrnFigureImpl<ITrnSource>::TCTrnFigureImpl;

    ComResult<std::int32_t> GetId() override;
    ComResult<void> SetId(std::int32_t Value) override;
    ComResult<double> GetX() override;
    ComResult<void> SetX(double Value) override;
    ComResult<double> GetY() override;
    ComResult<void> SetY(double Value) override;
    ComResult<double> GetZ() override;
    ComResult<void> SetZ(double Value) override;
    ComResult<ComPtr<IPoint3D>> GetPosition() override;
    ComResult<void> SetPosition(const ComPtr<IPoint3D>& Value) override;
    ComResult<void> SetPositionRef(const ComPtr<IPoint3D>& Value) override;
    ComResult<bool> GetWithoutZ() override;
    ComResult<void> SetWithoutZ(bool Value) override;
};

/// The twin of a structural line.
class TCTrnBreak : public TCTrnFigureImpl<ITrnBreak> {
public:
    using TCTrnFigureImpl<ITrnBreak>::TCTrnFigureImpl;

    ComResult<std::int32_t> GetPointCount() override;
    ComResult<void> SetPointCount(std::int32_t Value) override;
    ComResult<ComPtr<IPoint3D>> GetPoint(std::int32_t Index) override;
    ComResult<void> SetPoint(std::int32_t Index, const ComPtr<IPoint3D>& Value) override;
    ComResult<void> SetPointRef(std::int32_t Index, const ComPtr<IPoint3D>& Value) override;
    ComResult<void> Validate() override;
    ComResult<std::int32_t> GetId() override;
    ComResult<void> SetId(std::int32_t Value) override;
    ComResult<bool> GetSmooth() override;
    ComResult<void> SetSmooth(bool Value) override;
    ComResult<bool> GetWithoutZ() override;
    ComResult<void> SetWithoutZ(bool Value) override;
    ComResult<bool> GetCutTriangles() override;
    ComResult<void> SetCutTriangles(bool Value) override;
};

/// The twin of a region.
class TCTrnArea : public TCTrnFigureImpl<ITrnArea> {
public:
    using TCTrnFigureImpl<ITrnArea>::TCTrnFigureImpl;

    ComResult<std::int32_t> GetPartCount() override;
    ComResult<void> SetPartCount(std::int32_t Value) override;
    ComResult<std::int32_t> GetPartPointCount(std::int32_t PartIndex) override;
    ComResult<void> SetPartPointCount(std::int32_t PartIndex, std::int32_t Value) override;
    ComResult<ComPtr<IPoint3D>> GetPoint(std::int32_t PartIndex, std::int32_t PointIndex) override;
    ComResult<void> SetPoint(std::int32_t PartIndex, std::int32_t PointIndex,
                             const ComPtr<IPoint3D>& Value) override;
    ComResult<void> SetPointRef(std::int32_t PartIndex, std::int32_t PointIndex,
                                const ComPtr<IPoint3D>& Value) override;
    ComResult<std::int32_t> GetKind() override;
    ComResult<void> SetKind(std::int32_t Value) override;
    ComResult<double> GetCommonZ() override;
    ComResult<void> SetCommonZ(double Value) override;
    ComResult<bool> GetSmooth() override;
    ComResult<void> SetSmooth(bool Value) override;
    ComResult<std::int32_t> GetId() override;
    ComResult<void> SetId(std::int32_t Value) override;
    ComResult<std::int32_t> GetColor() override;
    ComResult<void> SetColor(std::int32_t Value) override;
    ComResult<bool> GetCutTriangles() override;
    ComResult<void> SetCutTriangles(bool Value) override;
    ComResult<bool> GetNoIsolines() override;
    ComResult<void> SetNoIsolines(bool Value) override;
};

/// The twin of a forced flip.
class TCTrnFlip : public TCTrnFigureImpl<ITrnFlip> {
public:
    using TCTrnFigureImpl<ITrnFlip>::TCTrnFigureImpl;

    ComResult<ComPtr<IModelPoint>> GetPoint(std::int32_t Index) override;
    ComResult<void> SetPoint(std::int32_t Index, const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetPointRef(std::int32_t Index, const ComPtr<IModelPoint>& Value) override;
    ComResult<bool> GetApplied() override;
};

/// The twin of a modifier.
class TCTrnModifier : public TCTrnFigureImpl<ITrnModifier> {
public:
    using TCTrnFigureImpl<ITrnModifier>::TCTrnFigureImpl;

    ComResult<void> SetPointCount(std::int32_t Value) override;
    ComResult<std::int32_t> GetPointCount() override;
    ComResult<ComPtr<IModelPoint>> GetPoint(std::int32_t Index) override;
    ComResult<void> SetPoint(std::int32_t Index, const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetPointRef(std::int32_t Index, const ComPtr<IModelPoint>& Value) override;
    ComResult<std::int32_t> GetKind() override;
    ComResult<void> SetKind(std::int32_t Value) override;
    ComResult<std::int32_t> GetColor() override;
    ComResult<void> SetColor(std::int32_t Value) override;
    ComResult<void> Validate() override;
};

} // namespace ovl
