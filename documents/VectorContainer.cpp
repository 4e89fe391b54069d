/*
 * Finds the vector layer under edit and stops changes to read-only figures by showing the figure
 * and throwing.
 */
#include "documents/VectorContainer.h"

#include "documents/VectorLayer.h"
#include "model/Figure.h"
#include "platform/rtl/Exception.h"

namespace ovl {

TVectorContainer::TVectorContainer(TMapViewUnit& unit, QWidget* parent)
    : TLayeredContainer(unit, parent)
{
}

TVectorContainer::~TVectorContainer() = default;

TVectorLayer* TVectorContainer::EditedLayer() const
{
    return dynamic_cast<TVectorLayer*>(CurrentLayer());
}

void TVectorContainer::CheckFigureReadOnly(TVectorLayer& Layer, TFigure* Figure)
{
    if (Figure == nullptr || !Figure->ReadOnly())
        return;
    SetCurrentLayer(&Layer);
    // The figure replaces any earlier selection, and the points go too because they belonged to
    // the former figure.
    FEditedFigures.assign(1, Figure);
    FEditedPoints.clear();
    Figure->SetSelected(true);
    EditedFiguresChanged();
    update();
    throw Exception(SFigureProtected);
}

void TVectorContainer::CheckFiguresReadOnly(TVectorLayer& Layer,
                                            const std::vector<TFigure*>& Figures)
{
    // The first read-only figure throws, so later ones are not looked at; null entries are passed
    // over.
    for (TFigure* figure : Figures)
        CheckFigureReadOnly(Layer, figure);
}

} // namespace ovl
