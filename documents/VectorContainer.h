#pragma once
// The map view that edits the figures of vector layers. The layer being
// edited is the current layer when it is a vector layer; the view keeps the
// edited figures and, for point editing, the edited adjust points.

#include "documents/LayerFigureList.h"
#include "documents/LayeredContainer.h"
#include "records/RectRecords.h"

#include <vector>

namespace ovl {

class TFigure;
class TVectorLayer;

inline constexpr const char* SFigureProtected =
    "Редактирование невозможно, т.к. фигура защищена от изменений";

/// Single figure (its adjust points edited) or a block of figures.
enum TEditPhase { epSelect, epGroup };

class TVectorContainer : public TLayeredContainer {
public:
    explicit TVectorContainer(TMapViewUnit& unit, QWidget* parent = nullptr);
    ~TVectorContainer() override;
    std::string ClassName() const override { return "TVectorContainer"; }

    TEditPhase EditPhase() const { return FEditPhase; }
    void SetEditPhase(TEditPhase value) { FEditPhase = value; }
    /// The phase taken when exactly one figure becomes edited.
    TEditPhase DefaultEditPhase() const { return FDefaultEditPhase; }
    void SetDefaultEditPhase(TEditPhase value) { FDefaultEditPhase = value; }
    /// The edited figures of the edited layer (not owned).
    const TLayerFigures& EditedFigures() const { return FEditedFigures; }
    /// The selected adjust points of the single edited figure.
    const std::vector<int>& EditedPoints() const { return FEditedPoints; }
    /// The edited layer: the current layer when it is a vector layer.
    TVectorLayer* EditedLayer() const;

    /// Nothing unless Figure is read-only; otherwise Layer becomes current,
    /// Figure alone becomes edited and selected, the view repaints, and
    /// Exception SFigureProtected is raised.
    void CheckFigureReadOnly(TVectorLayer& Layer, TFigure* Figure);
    /// CheckFigureReadOnly for each figure in turn.
    void CheckFiguresReadOnly(TVectorLayer& Layer, const std::vector<TFigure*>& Figures);

protected:
    /// The set of edited figures changed; nothing here.
    virtual void EditedFiguresChanged() {}

private:
    TEditPhase FEditPhase = epSelect;
    TEditPhase FDefaultEditPhase = epSelect;
    TLayerFigures FEditedFigures;
    std::vector<int> FEditedPoints;
    TFlatRect FLastBlockExtent = EmptyFlatRect;
};

} // namespace ovl
