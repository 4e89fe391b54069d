#pragma once
// Fixtures shared by the tests of the shapes' inspector companions: an
// owner with an undo manager, a map view that records what it is asked and
// plays scripted tracks, and the start-up of the shapes' units.

#include "controls/inspector/PropertyContainer.h"
#include "figures/Figure.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeMultipart.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {

/// Whether two model points are exactly equal, telling both when not.
inline ::testing::AssertionResult SamePoint(const TModelPoint& Actual, const TModelPoint& Expected)
{
    if (Actual.X == Expected.X && Actual.Y == Expected.Y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << Actual.X << ", " << Actual.Y << ") instead of ("
                                         << Expected.X << ", " << Expected.Y << ")";
}

/// An owner with its own undo manager.
class TShapeGuiOwner : public IFigureEvents {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void FigureChanged(TFigure*, TFigureChanges) override {}

    TUndoManager Manager;
};

/// A multipart of class T with Parts, reporting to Owner, whose undo
/// history is then emptied.
template <class T>
std::unique_ptr<T> MakeMultipart(TShapeGuiOwner& Owner, const TModelPointDynMatrix& Parts)
{
    auto Shape = std::make_unique<T>(&Owner);
    Shape->SetAllPoints(Parts);
    Owner.Manager.Clear();
    return Shape;
}

/// Runs the start-up of the shapes' units once per process.
void StartShapeGuiUnits();

/// A plain transformator (flat and device follow the model) whose model
/// unit a test may choose.
class TTestTransformator : public TCoordinateTransformator {
public:
    TModelUnit ModelUnit() override { return Unit; }
    TModelUnit Unit = muUnknown;
};

/// A map view that records highlights, flashes and refreshes and plays
/// scripted tracks through its tracking handler. Its transformator is plain
/// (flat and device follow the model).
class TFakeMapView : public IContainer {
public:
    struct TFlash {
        std::vector<TModelPoint> Points;
        TFlashPointsMode Mode;
    };

    void HighlightModelPoint(const TModelPoint& point, const void*) override
    {
        Highlighted.push_back(point);
    }
    void FlashModelPoints(std::span<const TModelPoint> points, const void*, bool, TFlashDrawProc,
                          const void*, TFlashPointsMode mode) override
    {
        Flashes.push_back({{points.begin(), points.end()}, mode});
    }
    TCoordinateTransformator* CurrentTransformator(const void*) override { return &Transformator; }
    int Cursor() override { return 0; }
    void SetCursor(int) override {}
    TTrackingPosEvent OnTracking() override { return Tracking; }
    void SetOnTracking(const TTrackingPosEvent& handler) override { Tracking = handler; }
    int GetTrackedCount() override { return TrackedCount; }
    TFlatPoint GetTrackedPoint(int index) override
    {
        return Transformator.PointModelToFlat(Track.at(index));
    }
    void RefreshContent() override { ++Refreshes; }
    void FlashAdjustPoints(TFigure& figure, std::span<const int> indices) override
    {
        FlashedFigure = &figure;
        FlashedHandles.assign(indices.begin(), indices.end());
    }
    void MoveCursorToModelPoint(const TModelPoint& point, const void*) override
    {
        CursorMovedTo.push_back(point);
    }

    /// Steps through Track (each a tracking step that the handler sees, with
    /// live, the state of the shape after it, recorded by Observe), then
    /// answers the last point, or raises EAbort when Cancel.
    TModelPoint TrackModelPoint(const void*) override
    {
        PlayTrack();
        if (Cancel || Track.empty())
            throw EAbort("");
        return Track.back();
    }
    TModelPointDynArray TrackModelPolygon(int mode, const void*) override
    {
        TrackModes.push_back(mode);
        PlayTrack();
        if (Cancel)
            throw EAbort("");
        return Track;
    }
    TModelPointDynArray TrackModelPolyline(int mode, const void*) override
    {
        return TrackModelPolygon(mode, nullptr);
    }

    /// Run after each tracking step.
    std::function<void()> Observe;
    std::vector<TModelPoint> Track;
    bool Cancel = false;

    TTestTransformator Transformator;
    TTrackingPosEvent Tracking;
    int TrackedCount = 0;
    std::vector<int> TrackModes;
    std::vector<TModelPoint> Highlighted;
    std::vector<TFlash> Flashes;
    TFigure* FlashedFigure = nullptr;
    std::vector<int> FlashedHandles;
    std::vector<TModelPoint> CursorMovedTo;
    int Refreshes = 0;

private:
    void PlayTrack()
    {
        TFlatPoint Previous = UndefinedFlatPoint;
        for (std::size_t I = 0; I < Track.size(); ++I) {
            TrackedCount = int(I);
            TFlatPoint Current = Transformator.PointModelToFlat(Track[I]);
            if (Tracking)
                Tracking(this, Previous, Current);
            if (Observe)
                Observe();
            Previous = Current;
        }
        TrackedCount = int(Track.size());
    }
};

} // namespace ovl::test
