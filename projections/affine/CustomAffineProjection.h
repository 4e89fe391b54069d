#pragma once

#include "projections/Projection.h"

#include <array>

namespace ovl {

/// The matrix and its inverse; the identity after construction.
class TCustomAffineProjection : public TProjection {
public:
    static constexpr std::string_view TypeName = "TCustomAffineProjection";
    TCustomAffineProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    static std::string GetProjectionClass();
    static std::string GetProjectionType();
    static std::string GetProjectionProps();
    static bool HasPreview() { return true; }
    static TModelUnit GetMapUnit() { return muUnknown; }
    static TModelUnit GetFlatUnit(TModelUnit mapUnit) { return muUnknown; }

    /// The inverse matrix applied with the homogeneous division (skipped
    /// where W is 0). A singular matrix maps every point to (0, 0).
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// M applied with the homogeneous division; the exact inverse of
    /// Project for a regular matrix.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    /// Bounding rectangle of the projected corners; an empty rectangle
    /// stands for longitude -180..180, latitude -90..90.
    TFlatRect GetFlatExtent(const TModelRect& modelRect) override;
    /// EmptyModelRect: no restriction.
    TModelRect GetDomainModelRect(int domain) override;
    /// sqrt(P11 P22 / P33), or sqrt(P11 P22) where that fails.
    double GetMainScale() override;
    double GetVertScaleAt(const TModelPoint& p) override { return GetMainScale(); }
    double GetHorzScaleAt(const TModelPoint& p) override { return GetMainScale(); }

    /// Stores a matrix cell or the origin by its row id (and remembers it
    /// for new projections); the inverse is updated by the subclasses.
    void SetProperty(std::int32_t id, double value) override;
    /// "P11".."P33" after the origin, each omitted at its identity value.
    void SaveTo(TPropertyStream& stream) const override;
    void LoadFrom(TPropertyStream& stream) override;

    /// Recomputes the inverse; all zeros for a singular matrix.
    void UpdateInverseMatrix();
    /// Cell [1,3] of M: the origin's X.
    double GetP13() const { return FOriginX; }
    /// Cell [2,3] of M: the origin's Y.
    double GetP23() const { return FOriginY; }

    // ---- cells of M
    double P11() const { return FP11; }
    double P12() const { return FP12; }
    double P21() const { return FP21; }
    double P22() const { return FP22; }
    double P31() const { return FP31; }
    double P32() const { return FP32; }
    double P33() const { return FP33; }
    /// Sets P11, P12, P21, P22, P31, P32, P33 and updates the inverse.
    void SetMatrix(double p11, double p12, double p21, double p22, double p31, double p32,
                   double p33);

protected:
    double FP11 = 1, FP12 = 0, FP21 = 0, FP22 = 1, FP31 = 0, FP32 = 0, FP33 = 1;
    double FBackP11 = 0, FBackP12 = 0, FBackP13 = 0;
    double FBackP21 = 0, FBackP22 = 0, FBackP23 = 0;
    double FBackP31 = 0, FBackP32 = 0, FBackP33 = 0;

private:
    /// A cell of M as stored and edited: its name in the stream, its
    /// identity value (the stream leaves it out) and its field.
    struct TCell {
        const char* Name;
        double TCustomAffineProjection::*Field;
        double Identity;
    };
    /// The cells P11..P33 in the order of their rows (ppP11 + k), which is
    /// also the order of the stream.
    static const std::array<TCell, 7> Cells;

    /// The origin the inverse was computed with: SetOrigin does not reach
    /// the inverse, so Project recomputes it when the origin moved.
    double FInverseOriginX = 0, FInverseOriginY = 0;
};

} // namespace ovl
