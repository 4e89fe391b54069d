#pragma once
// A test vector layer that keeps renderers per definition id, optional
// user-data blocks per figure and snap geometry per figure, and a renderer
// with a 4-byte data block and a label box around its figure.

#include "documents/renderers/Renderer.h"
#include "documents/renderers/Renderers.h"
#include "documents/tests/VectorLayerFixture.h"
#include "platform/gdi/Canvas.h"

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ovl::test {

/// Counts its preparations; each figure's data is the count at its
/// preparation. Its label box is 4 x 2 around the figure's centre.
class TLabelRenderer : public TRenderer {
public:
    explicit TLabelRenderer(TRenderers* owner) : TRenderer(owner)
    {
        SetDataSize(4);
        SetPossibleKinds(raMove | raSize | raRotate);
    }
    static TRendererClass StaticClass()
    {
        static const TRendererClassInfo info("TLabelRenderer", TRenderer::StaticClass(),
                                             RendererCreatorOf<TLabelRenderer>(), "Надписи");
        return &info;
    }
    TRendererClass ClassType() const override { return StaticClass(); }

    bool InitFiguresData(const std::vector<TFigure*>& Figures, bool /*InitAll*/) override
    {
        ++Preparations;
        if (ClipOnPrepare && Canvas() != nullptr)
            Canvas()->Handle().IntersectClipRect(0, 0, 1, 1);
        if (Fail)
            throw std::runtime_error("cannot prepare");
        for (TFigure* figure : Figures) {
            const std::int32_t value = Preparations;
            std::memcpy(GetFigureData(figure), &value, 4);
        }
        return true;
    }
    std::int32_t DataOf(TFigure* figure)
    {
        std::int32_t value = 0;
        std::memcpy(&value, GetFigureData(figure), 4);
        return value;
    }
    bool GetTextVertices(TFigure* Figure, std::array<TModelPoint, 4>& Points) override
    {
        const TModelPoint c = GetCenterPos(Figure, false);
        if (IsUndefinedPoint(c))
            return false;
        Points = {TModelPoint{c.X - 2, c.Y - 1}, TModelPoint{c.X + 2, c.Y - 1},
                  TModelPoint{c.X + 2, c.Y + 1}, TModelPoint{c.X - 2, c.Y + 1}};
        return true;
    }
    int GetAdjustPointCount() override { return 9; }
    void SaveDataToStream(TStream& S, const std::vector<TFigure*>& Figures) override
    {
        TRenderer::SaveDataToStream(S, Figures);
        if (FailSave)
            throw std::runtime_error("disk full");
    }

    int Preparations = 0;
    bool Fail = false;
    bool FailSave = false;
    /// The preparation narrows the clip of the paint's canvas.
    bool ClipOnPrepare = false;
};

/// An heir of TLabelRenderer without an editor of its own.
class TLabelRendererHeir : public TLabelRenderer {
public:
    using TLabelRenderer::TLabelRenderer;
    static TRendererClass StaticClass()
    {
        static const TRendererClassInfo info("TLabelRendererHeir", TLabelRenderer::StaticClass(),
                                             RendererCreatorOf<TLabelRendererHeir>(), "Наследник");
        return &info;
    }
    TRendererClass ClassType() const override { return StaticClass(); }
};

/// A polyline of one part through points.
inline std::unique_ptr<TShapeMultipart> MakeRoad(const TModelPointDynArray& points)
{
    auto line = CreatePolylineByType(3, nullptr);
    line->SetAllPoints(points);
    return line;
}

/// A test layer with renderers, user-data blocks and snap geometry.
class TRenderingLayer : public TTestVectorLayer {
public:
    using TTestVectorLayer::TTestVectorLayer;

    /// The renderers of DefId, made on first use with the shape type given.
    TRenderers& RenderersOf(int defId, std::uint8_t shapeType)
    {
        auto& slot = FRenderers[defId];
        if (!slot)
            slot = std::make_unique<TRenderers>(this, shapeType, defId);
        FShapeTypes[defId] = shapeType;
        return *slot;
    }
    int GetRendererCount(int DefID) override
    {
        const auto it = FRenderers.find(DefID);
        return it == FRenderers.end() ? 0 : it->second->Count();
    }
    TRenderer* GetRenderer(int DefID, int Index) override
    {
        return FRenderers.at(DefID)->Items(Index);
    }
    TRenderers* GetRenderers(int DefID) override
    {
        const auto it = FRenderers.find(DefID);
        return it == FRenderers.end() ? nullptr : it->second.get();
    }
    int GetDefIDShapeType(int DefID) override
    {
        const auto it = FShapeTypes.find(DefID);
        return it == FShapeTypes.end() ? 0 : it->second;
    }
    /// Gives Figure a user-data block of size bytes (zeroed).
    void GiveUserData(TFigure* figure, size_t size) { FUserData[figure].assign(size, 0); }
    void* GetUserData(TFigure* Figure) override
    {
        const auto it = FUserData.find(Figure);
        return it == FUserData.end() ? nullptr : it->second.data();
    }

    // Snapping.
    bool Snapping = true;
    double Precision = 1.0;
    std::map<TFigure*, std::vector<TModelPoint>> SnapPoints;
    std::map<TFigure*, std::vector<TModelSegment>> SnapSegments;
    std::map<TFigure*, std::vector<TModelCircle>> SnapCircles;
    bool SupportsSnapping() override { return Snapping; }
    double GetPrecision() override { return Precision; }
    bool GetAdjustPointSnapped(TFigure*, int, TCoordinateTransformator*) override { return true; }
    int GetSnapPointCount(TFigure* F) override { return int(SnapPoints[F].size()); }
    TModelPoint GetSnapPoint(TFigure* F, int I) override { return SnapPoints[F].at(size_t(I)); }
    int GetSnapSegmentCount(TFigure* F) override { return int(SnapSegments[F].size()); }
    TModelSegment GetSnapSegment(TFigure* F, int I) override
    {
        return SnapSegments[F].at(size_t(I));
    }
    int GetSnapCircleCount(TFigure* F) override { return int(SnapCircles[F].size()); }
    TModelCircle GetSnapCircle(TFigure* F, int I) override { return SnapCircles[F].at(size_t(I)); }
    /// A polyline's adjust points are the points of its first part.
    int GetAdjustPointCount(TFigure* Figure) override
    {
        if (auto* line = dynamic_cast<TShapeMultipart*>(Figure))
            return line->PartPointNumber(0);
        return TTestVectorLayer::GetAdjustPointCount(Figure);
    }
    TAdjustPoint GetAdjustPoint(TFigure* Figure, int Number,
                                TCoordinateTransformator* Transformator) override
    {
        if (auto* line = dynamic_cast<TShapeMultipart*>(Figure))
            return {line->GetPoint(0, Number), atMain, true};
        return TTestVectorLayer::GetAdjustPoint(Figure, Number, Transformator);
    }
    using TTestVectorLayer::MoveAdjustPoint;
    void MoveAdjustPoint(TFigure* Figure, int Number, const TModelPoint& PrevPos,
                         const TModelPoint& CurPos, TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                         TCoordinateTransformator* Transformator) override
    {
        ++Moves;
        UpdatingAtMove = IsUpdating();
        if (auto* line = dynamic_cast<TShapeMultipart*>(Figure))
            line->SetPoint(0, Number, CurPos);
        else
            TTestVectorLayer::MoveAdjustPoint(Figure, Number, PrevPos, CurPos, Phase, Canvas,
                                              Transformator);
    }
    int Moves = 0;
    /// Whether the last move ran inside an update (an undo step) of the layer.
    bool UpdatingAtMove = false;

private:
    std::map<int, std::unique_ptr<TRenderers>> FRenderers;
    std::map<int, std::uint8_t> FShapeTypes;
    std::map<TFigure*, std::vector<std::uint8_t>> FUserData;
};

/// A vector composition whose active page holds one rendering layer, with
/// the label renderers registered (the base class the default).
class RendererFixture : public CompositionFixture {
protected:
    RendererFixture()
    {
        RegisterDocumentLayers(Unit.LayerClasses());
        Unit.Renderers().RegisterClass(TRenderer::StaticClass());
        Unit.Renderers().RegisterClass(TLabelRenderer::StaticClass());
        Unit.Renderers().RegisterClass(TLabelRendererHeir::StaticClass());
        Composition = std::make_unique<TVectorComposition>(Unit);
        Composition->SetOwnUndoManager(true);
        Layer = NewLayer();
    }

    /// A new rendering layer at the top of the active page (the page owns it).
    TRenderingLayer* NewLayer()
    {
        TCompositionPage* page = Composition->ActivePage();
        return static_cast<TRenderingLayer*>(
            LayerCreatorOf<TRenderingLayer>()(page, &page->Layers()));
    }

    /// Points of DefId 1 at (1, 1) and (3, 5), a square of DefId 2 at
    /// (10, 10) size 2.
    void AddFigures()
    {
        P1 = &Layer->Add(MakePoint(1, 1), 1);
        P2 = &Layer->Add(MakePoint(3, 5), 1);
        S1 = &Layer->Add(MakeSquare(10, 10, 2), 2);
    }

    std::unique_ptr<TVectorComposition> Composition;
    TRenderingLayer* Layer = nullptr;
    TFigure* P1 = nullptr;
    TFigure* P2 = nullptr;
    TFigure* S1 = nullptr;
};

} // namespace ovl::test
