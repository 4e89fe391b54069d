#pragma once
// The walker that lays a line type's patterns along a device polyline: the
// beginning once at its start, the period repeated with its phase carried
// across the vertices, the end once at its end; pieces that reach past a
// vertex are drawn again on the next segment, clipped to its corridor.

#include "exfonts/fonts/ExDrawParams.h"
#include "exfonts/render/CompiledFigures.h"
#include "platform/gdi/Region.h"
#include "platform/rtl/Types.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace ovl {

class TDeviceContext;
class TFigures;
class TLine;

/// Which pattern of a line type a copy belongs to.
enum TLinePatternPass { lppBegin, lppPeriod, lppEnd };

/// Where one copy of a pattern was laid: its origin in logical pixels and
/// its rotation in degrees counter-clockwise.
struct TLinePatternPlace {
    TLinePatternPass Pass = lppPeriod;
    TPoint Origin;
    double Rotation = 0;
};

/// Draws one line type state along a polyline. Saves the context on
/// creation and restores it on destruction.
class TDrawLine {
public:
    /// A walker on `ADC` for `ALine` under `ADrawRecord` (its Mirror walks the
    /// points backwards). `AViewScale` is pixels per design unit; `AAllLine`
    /// draws the beginning, `AWithLast` the end; `ARadius` is the half width
    /// of a segment's corridor in pixels; `ALineClipRect` bounds the work
    /// (all zero: the context's clip box). The points are copied.
    TDrawLine(TDeviceContext& ADC, std::span<const TPoint> APoints, const TLine& ALine,
              const TExDrawParams& ADrawRecord, bool ASelected, double AViewScale, bool AAllLine,
              bool AWithLast, int ARadius, const TRect& ALineClipRect);
    virtual ~TDrawLine();
    TDrawLine(const TDrawLine&) = delete;
    TDrawLine& operator=(const TDrawLine&) = delete;

    /// Replaces the points (copied).
    void SetPoints(std::span<const TPoint> APoints);
    /// A closed line walks on from its last point back to its first.
    void SetClosed(bool Value) { FClosed = Value; }
    /// The points form a cubic Bezier chain (start, then three per segment),
    /// flattened to 20 points per piece.
    void SetBezier(bool Value) { FIsBezier = Value; }
    /// Pixels per design unit.
    void SetViewScale(double Value) { FViewScale = Value; }
    double ViewScale() const { return FViewScale; }
    /// Called for every copy laid (drawn or skipped as invisible is not
    /// reported); for tests and tools that need the placement.
    void SetPlaceObserver(std::function<void(const TLinePatternPlace&)> Observer)
    {
        FObserver = std::move(Observer);
    }

    /// Draws the whole line.
    virtual void Draw();

protected:
    /// Vertex `A` of the walk (backwards when mirrored; past the last point
    /// of a closed line the first one again).
    TPoint Vertex(int A) const;
    /// The index of the walk's last vertex.
    int LastVertex() const;
    /// Flattens the points into the walk's vertices.
    void Flatten();
    /// Starts the walk at vertex 0 with no phase.
    void StartWalk();
    /// Takes the segment from vertex FJ to the next: length, direction,
    /// rotation, visibility.
    virtual void NextSegment();
    /// True when the segment P-Q may touch the clip rectangle widened by the
    /// corridor.
    virtual bool IsSegmentVisible(TPoint P, TPoint Q) const;
    /// Takes the direction of P to Q (unchanged for a segment too short to
    /// have one) and turns the patterns along it.
    void SetDirection(TPoint P, TPoint Q);
    void SetCorridor(double Back, double Forward);
    /// Lays copies of `Figures` along the current segment, or one with `Once`.
    virtual void DrawFigures(const TFigures& Figures, TLinePatternPass Pass, bool Once);
    /// One copy at `Origin`, figure by figure, and reported to the observer.
    void DrawCopy(const TFigures& Figures, TLinePatternPass Pass, TPoint Origin);
    void SetOriginBefore(int Vertex, double Distance);
    /// Moves the pattern origin one pattern length on along the segment.
    void StepCopy();
    /// The phase the copies of this segment carry to the next one.
    void CarryPhase() { FDelta = FTipLDlin - (FRisDlin - FRealDlin); }
    /// True when a copy at `Origin` may show: inside the clip rectangle
    /// widened by two pattern lengths.
    bool IsCopyNear(TPoint Origin) const;
    void BeginPass();
    void PeriodPass(int E, double S);
    void EndPass(double S);
    /// The vertex the period stops at, for an end pattern at the line's end,
    /// and the length S of the segments after it.
    int EndSplit(double& S) const;
    /// Drops the corridor clipping and the viewport changes of a pass.
    void RestartContext();

    TDeviceContext& FDC;
    int FSavedDC;
    std::vector<TPoint> FSource;
    std::vector<TPoint> FPoints; ///< flattened
    const TLine& FLine;
    TExDrawParams FDrawRecord;
    double FViewScale;
    bool FSelected;
    bool FAllLine;
    bool FWithLast;
    int FRadius;
    bool FBack;
    bool FClosed = false;
    bool FIsBezier = false;
    TPoint FOldOrg;
    TRect FMyClipRect;
    TRect FSelfClipRect;
    std::optional<TRegion> FSavedRgn;
    std::function<void(const TLinePatternPlace&)> FObserver;
    TCompiledFigures FCompiled;

    // The walk.
    double FX = 0;
    double FY = 0;
    double FRisDlin = 0;
    double FRealDlin = 0;
    double FSina = 0;
    double FCosa = 1;
    int FJ = 0;
    int FNextJ = 0;
    double FTipLDlin = 0;
    double FDelta = 0;
    bool FInClipRect = true;
    std::array<TPoint, 4> FPoly{};
};

/// The scale `X` adjusted so that a whole number of periods of `Line` fits
/// the polyline `Points` (closed: with the closing segment). Unchanged
/// without ScaleByWholePeriod, for a line of length 0 or a period of 0.
double AdjustScaleByWholePeriod(const TLine& Line, double X, std::span<const TPoint> Points,
                                bool Closed);

} // namespace ovl
