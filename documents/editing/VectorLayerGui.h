#pragma once
// The user-interface side of vector layers: what the draw and edit modes
// ask of a layer (figure verbs, the kinds of figures to place, placing).

#include "documents/layers/CompositionLayerGui.h"
#include "mapview/modes/TrackState.h"
#include "records/PointRecords.h"

#include <string>

namespace ovl {

class TCanvas;
class TFigure;
class TLayeredContainer;
class TVectorLayer;

/// Neutral answers here; concrete layer classes override them.
class TVectorLayerGui : public TCompositionLayerGui {
public:
    /// The object of a vector layer (which owns it).
    explicit TVectorLayerGui(TVectorLayer& layer);

    TVectorLayer& VectorLayer() const;

    virtual bool DblClickAction(TLayeredContainer& /*Container*/, TFigure* /*Figure*/,
                                TModelPoint& /*Pos*/)
    {
        return false;
    }
    virtual int GetFigureVerbCount(TFigure* /*Figure*/) { return 0; }
    virtual TMenuVerb GetFigureVerb(TLayeredContainer& /*Container*/, TFigure* /*Figure*/,
                                    int /*VerbIndex*/, TModelPoint& /*Pos*/)
    {
        return {};
    }
    virtual void ExecuteFigureVerb(TLayeredContainer& /*Container*/, TFigure* /*Figure*/,
                                   int /*VerbIndex*/, TModelPoint& /*Pos*/)
    {
    }
    virtual int GetFigureGroupCount() { return 0; }
    virtual int GetFigureTypeCount(int /*Group*/) { return 0; }
    virtual std::string GetFigureGroupName(int /*Group*/) { return {}; }
    virtual TImageIndex GetFigureGroupImageIndex(int /*Group*/) { return -1; }
    virtual std::string GetFigureTypeName(int /*Group*/, int /*Index*/) { return {}; }
    virtual int GetFigureTypeDefID(int /*Group*/, int /*Index*/) { return -1; }
    /// Starts placing a figure of Group and Index: true when a placing
    /// started, Figure then being the figure made for it, or nullptr when
    /// the layer places without a figure object. Nothing starts here.
    virtual bool StartPlacing(TLayeredContainer& /*Container*/, int /*Group*/, int /*Index*/,
                              TFigure*& /*Figure*/)
    {
        return false;
    }
    virtual void AbortPlacing(TLayeredContainer& /*Container*/, TFigure* /*Figure*/) {}
    /// The cursor over Pos while placing; 0 here.
    virtual int GetFigurePlacingCursor(TLayeredContainer& /*Container*/, TModelPoint& /*Pos*/,
                                       int /*Group*/, int /*Index*/)
    {
        return 0;
    }
    virtual void DrawFigureTypeExample(TCanvas& /*Canvas*/, TRect& /*Rect*/, int /*Group*/,
                                       int /*Index*/)
    {
    }
    virtual TTrackFigure GetTrackFigureType(int /*Group*/, int /*Index*/) { return tfPolyline; }
    virtual void PlacingFigure(TLayeredContainer& /*Container*/, TFigure* /*Figure*/,
                               TModelPoint& /*Pos*/)
    {
    }
    /// The placed figure joins the layer's datasets and gets its render
    /// data; the layer is then at least partially visible.
    virtual void PlaceFigure(TLayeredContainer& Container, int Group, int Index, TFigure*& Figure);
    /// Whether the object offers the figure clipboard (IFigureClipboard):
    /// a descendant that implements it says so without more code.
    bool SupportsClipboard();
};

/// The user-interface object of layer when it is a vector one; nullptr otherwise.
TVectorLayerGui* VectorGui(TVectorLayer& layer);

} // namespace ovl
