#pragma once
// A plane affine placement described by parameters a user edits (scale, axis
// ratio, rotation, skew of the axes, offsets), with cached matrices.

#include "geometry/transforms/AffineMatrix.h"

namespace ovl {

class TPropertyStream;

/// Maps points by: scale (X by Scale, Y by Scale * RatioXY), then skew the Y
/// axis by AxesAngle, then rotate by Rotation, then move by the offsets. The
/// centre takes no part in that map; it anchors only the centre-relative
/// matrices. Angles are radians counter-clockwise.
///
/// Invariant: RatioYX = 1 / RatioXY, RatioXY in [1e-10, 1e10]; a cache is used
/// only while its valid flag is set, and every parameter change clears them.
class TAffineTransformation {
public:
    /// The identity: scale 1, ratios 1, everything else 0, not locked.
    TAffineTransformation();
    virtual ~TAffineTransformation();
    TAffineTransformation(const TAffineTransformation&) = default;
    TAffineTransformation& operator=(const TAffineTransformation&) = default;

    /// Called after every change of a parameter; empty here.
    virtual void Changed() {}

    /// Writes the eight parameters as doubles (Rotation, AxesAngle, OffsetX,
    /// OffsetY with default 0, RatioXY and Scale with default 1, CenterX,
    /// CenterY with default 0); a value equal to its default is not stored.
    void SaveTo(TPropertyStream& stream) const;
    /// Reads the same eight names in the same order through the setters; an
    /// absent item gives its default.
    void LoadFrom(TPropertyStream& stream);

    /// Resets to the identity (nothing when already the identity).
    void Clear();
    /// Suspends the map: while locked, points map to themselves.
    void Lock() { ++FLockCount; }
    /// Undoes one Lock; never below zero.
    void Unlock();

    /// Maps n points forward (FromModel) or back (ToModel); in and out may be
    /// the same memory. No undefined test. ToModel of a singular map raises
    /// EInvalidOp.
    void FromModel(int n, const TDoublePoint* in, TDoublePoint* out);
    void ToModel(int n, const TDoublePoint* in, TDoublePoint* out);
    TDoublePoint PointFromModel(const TDoublePoint& p);
    TDoublePoint PointToModel(const TDoublePoint& p);
    /// True when RatioXY equals 1.
    bool IsSameScaleXY() const;

    double Scale() const { return FScale; }
    void SetScale(double v);
    /// Ratio of the Y scale to the X scale; clamped to [1e-10, 1e10].
    double RatioXY() const { return FRatioXY; }
    void SetRatioXY(double v);
    double RatioYX() const { return FRatioYX; }
    /// Skew: how far the image of the Y axis turns from the X axis' normal.
    double AxesAngle() const { return FAxesAngle; }
    void SetAxesAngle(double v);
    double Rotation() const { return FRotation; }
    void SetRotation(double v);
    double OffsetX() const { return FOffsetX; }
    void SetOffsetX(double v);
    double OffsetY() const { return FOffsetY; }
    void SetOffsetY(double v);
    /// Setting the centre keeps the forward map: the parameters are
    /// decomposed again from the unchanged matrix.
    TDoublePoint Center() const { return FCenter; }
    void SetCenter(const TDoublePoint& c);
    double CenterX() const { return FCenter.X; }
    void SetCenterX(double v) { SetCenter({v, FCenter.Y}); }
    double CenterY() const { return FCenter.Y; }
    void SetCenterY(double v) { SetCenter({FCenter.X, v}); }

    /// Rotation, skew and offsets zero, ratio and scale 1 (centre ignored).
    bool IsIdentity();

    /// The forward matrix. Setting it decomposes it into the parameters
    /// (through the setters); a zero scale leaves the ratio and skew as they were.
    TAffineMatrix MatrixFromModel();
    void SetMatrixFromModel(const TAffineMatrix& m);
    /// The inverse matrix; setting it sets its inverse as the forward matrix.
    /// Both raise EInvalidOp for a singular matrix.
    TAffineMatrix MatrixToModel();
    void SetMatrixToModel(const TAffineMatrix& m);
    /// Translation by minus the centre, then the forward matrix. Setting M
    /// makes the forward matrix M followed by the translation by the centre.
    TAffineMatrix CenterFromModel();
    void SetCenterFromModel(const TAffineMatrix& m);
    /// The inverse matrix, then the translation by minus the centre. Setting
    /// M makes the inverse matrix the translation by the centre followed by M.
    TAffineMatrix CenterToModel();
    void SetCenterToModel(const TAffineMatrix& m);

private:
    void ParameterChanged();
    void SetParameter(double& field, double v);
    void EnsureFromModel();
    void EnsureToModel();

    int FLockCount = 0;
    TDoublePoint FCenter;
    double FScale = 1;
    double FRotation = 0;
    double FAxesAngle = 0;
    double FOffsetX = 0;
    double FOffsetY = 0;
    double FRatioXY = 1;
    double FRatioYX = 1;
    TAffineMatrix FMatrixFromModel;
    bool FValidMatrixFromModel = false;
    TAffineMatrix FMatrixToModel;
    bool FValidMatrixToModel = false;
    bool FIsIdentity = true;
    bool FValidIsIdentity = false;
};

} // namespace ovl
