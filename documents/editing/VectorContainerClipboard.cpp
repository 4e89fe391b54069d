// The editing view's exchange of figures: the clipboard of the edited
// layer's user-interface object, block files, and formatting figures by the
// example of the edited one.

#include "base/gui/KeyState.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "documents/composition/VectorComposition.h"
#include "documents/data/LayerDataset.h"
#include "documents/editing/FigureBlockLoader.h"
#include "documents/editing/FigureBlockSaver.h"
#include "documents/editing/FigureClipboard.h"
#include "documents/editing/PasteFromClipbrdForm.h"
#include "documents/editing/VectorContainer.h"
#include "documents/editing/VectorLayerGui.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"
#include "mapview/modes/TrackExceptions.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/TextCase.h"

#include <QCursor>

#include <array>
#include <cmath>
#include <utility>

namespace ovl {

namespace {

/// Puts a value back when the scope ends, whatever happens in it.
template <class TSetter> class RestoreOnExit {
public:
    explicit RestoreOnExit(TSetter setter) : FSetter(std::move(setter)) {}
    ~RestoreOnExit() { FSetter(); }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    TSetter FSetter;
};

/// The fields a format by example never copies: what says where a figure
/// stands, whether it shows, and whether it is selected.
constexpr std::array<const char*, 7> PositionalFields = {
    "_SELECTED", "_VISIBLE", "_POSX", "_POSY", "_ARROWX", "_ARROWY", "_ROTATION"};

bool IsPositionalField(const std::string& name)
{
    const std::string upper = AnsiUpperCase(name);
    for (const char* field : PositionalFields)
        if (upper == field)
            return true;
    return false;
}

/// d made a whole number of steps; d itself without a usable step.
double ToWholeSteps(double d, double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return d;
    return std::round(d / step) * step;
}

} // namespace

template <class T> T* TVectorContainer::LayerInterface()
{
    TVectorLayer* layer = EditedLayer();
    return layer != nullptr ? dynamic_cast<T*>(VectorGui(*layer)) : nullptr;
}

// -- Clipboard --------------------------------------------------------------------------

bool TVectorContainer::CanPaste()
{
    auto* clipboard = LayerInterface<IFigureClipboard>();
    return clipboard != nullptr && IsEditMode() && clipboard->CanPasteFigures();
}

void TVectorContainer::CopyToClipboard()
{
    if (auto* clipboard = LayerInterface<IFigureClipboard>())
        clipboard->CopyFigures();
}

void TVectorContainer::CutToClipboard()
{
    auto* clipboard = LayerInterface<IFigureClipboard>();
    if (clipboard != nullptr && clipboard->CopyFigures())
        DeleteSelection(false, false);
}

void TVectorContainer::PasteFromClipboard(TPasteFromClipboardMode Mode)
{
    // Unlike CanPaste, pasting asks no mode: a command may paste into the
    // edited layer whatever mode the view is in.
    TVectorLayer* layer = EditedLayer();
    auto* clipboard = LayerInterface<IFigureClipboard>();
    if (layer == nullptr || clipboard == nullptr || !clipboard->CanPasteFigures())
        return;
    UnselectAll();
    FEditedFigures.clear();
    auto* composition = dynamic_cast<TVectorComposition*>(Composition());
    const bool snapToGrid = composition != nullptr && composition->SnapToGrid();
    if (composition != nullptr)
        composition->SetSnapToGrid(false);
    RestoreOnExit restoreSnap([composition, snapToGrid] {
        if (composition != nullptr)
            composition->SetSnapToGrid(snapToGrid);
    });
    layer->InUpdate(SPasteFromClipboard, [&] {
        clipboard->PasteFigures(*this);
        layer->GetSelectedFigures(FEditedFigures);
        layer->AddFiguresToDatasets(FEditedFigures);
    });
    if (Mode != pcmCoordinates && !FEditedFigures.empty())
        CenterPastedFigures(snapToGrid);
    if (Mode == pcmUserMoving && !FEditedFigures.empty())
        MovePastedFigures(snapToGrid);
    EditedFiguresChanged();
    PhaseAfterInsert();
    RefreshContent(true, true);
}

void TVectorContainer::CenterPastedFigures(bool Snap)
{
    TVectorLayer* layer = EditedLayer();
    const TFlatRect selection = GetSelectionExtent();
    if (layer == nullptr || IsEmptyModelRect(selection))
        return;
    const TFlatRect visible = VisibleFlatExtent();
    TFlatPoint shift{(visible.Xmin + visible.Xmax) / 2 - (selection.Xmin + selection.Xmax) / 2,
                     (visible.Ymin + visible.Ymax) / 2 - (selection.Ymin + selection.Ymax) / 2};
    if (Snap) {
        try {
            shift = {ToWholeSteps(shift.X, UsedGridSizeX()),
                     ToWholeSteps(shift.Y, UsedGridSizeY())};
        } catch (...) {
            // Swallowed: the grid could not be asked: the shift stays as computed.
        }
    }
    layer->MoveFiguresFlat(FEditedFigures, shift, *this);
}

void TVectorContainer::MovePastedFigures(bool SnapToGrid)
{
    TVectorLayer* layer = EditedLayer();
    {
        TMapViewUnit& unit = Unit();
        const bool forced = unit.ForceAnimation();
        unit.SetForceAnimation(true);
        RestoreOnExit restore([&unit, forced] { unit.SetForceAnimation(forced); });
        CheckInView(layer, FEditedFigures, asNormal);
    }
    const TPoint center{ClientWidth() / 2, ClientHeight() / 2};
    DisableMouseEvents();
    QCursor::setPos(viewport()->mapToGlobal(QPoint(center.X, center.Y)));
    EnableMouseEvents();
    SetLeftButtonDown(true);
    UpdateBlockExtent();
    SetEditPhase(epGroup);
    // The content is drawn without the pasted figures: the drag shows them.
    for (TFigure* figure : FEditedFigures)
        figure->SetVisible(false);
    RefreshContent(true, false);
    UpdateContentAll();
    for (TFigure* figure : FEditedFigures)
        figure->SetVisible(true);
    Repaint();
    auto* composition = dynamic_cast<TVectorComposition*>(Composition());
    if (composition != nullptr)
        composition->SetSnapToGrid(SnapToGrid);
    try {
        MoveEditedFigures(false, true);
    } catch (...) {
        // A paste the user did not place is taken back without a word.
        if (composition != nullptr)
            composition->SetSnapToGrid(false);
        try {
            DeleteSelection(false, false);
        } catch (...) {
            // Swallowed: the paste being taken back was never placed: the user loses nothing.
        }
        return;
    }
    if (composition != nullptr)
        composition->SetSnapToGrid(false);
}

void TVectorContainer::PasteFromClipboardWithMove()
{
    TVectorLayer* layer = EditedLayer();
    auto* clipboard = LayerInterface<IFigureClipboard>();
    if (layer == nullptr || clipboard == nullptr || !clipboard->CanPasteFigures())
        return;
    PasteFromClipboardSpecial(this, layer);
    FEditedFigures.clear();
    layer->GetSelectedFigures(FEditedFigures);
    layer->AddFiguresToDatasets(FEditedFigures);
    EditedFiguresChanged();
    PhaseAfterInsert();
    RefreshContent(true, true);
}

// -- Block files ------------------------------------------------------------------------

bool TVectorContainer::CanSaveBlockToFile()
{
    return !FEditedFigures.empty() && LayerInterface<IFigureBlockSaver>() != nullptr &&
           IsEditMode();
}

bool TVectorContainer::CanLoadBlockFromFile()
{
    return !FEditedFigures.empty() && LayerInterface<IFigureBlockLoader>() != nullptr &&
           IsEditMode();
}

void TVectorContainer::SaveBlockToFile()
{
    if (auto* saver = LayerInterface<IFigureBlockSaver>())
        saver->SaveBlock();
}

void TVectorContainer::LoadBlockFromFile()
{
    TVectorLayer* layer = EditedLayer();
    auto* loader = LayerInterface<IFigureBlockLoader>();
    if (layer == nullptr || loader == nullptr)
        return;
    FEditedFigures.clear();
    try {
        loader->LoadBlock();
    } catch (...) {
        // Swallowed: the loader tells the user about its file; what came in is taken.
    }
    layer->GetSelectedFigures(FEditedFigures);
    EditedFiguresChanged();
    PhaseAfterInsert();
    RefreshContent(true, true);
}

// -- Format by example ------------------------------------------------------------------

void TVectorContainer::FormatByExample()
{
    TFigure* example = GetEditedFigure();
    if (example == nullptr || !IsEditMode())
        return;
    const int oldCursor = ForceCursor();
    SetForceCursor(FormatByExampleCursor);
    StatusMessage(SFormatByExampleHint);
    RestoreOnExit restore([this, oldCursor] {
        SetForceCursor(oldCursor);
        StatusMessageClear();
    });
    while (FormatByExamplePass(example) && (IsShiftDown(true) || IsCtrlDown(true))) {
    }
}

bool TVectorContainer::FormatByExamplePass(TFigure* Example)
{
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr)
        return false;
    TLayerFigures targets;
    try {
        SelectFiguresByRegion(smRectangle, targets);
    } catch (const EEscapeAbort&) {
        return false;
    } catch (const EAbort&) {
        // A region given up for a click takes the figure under the cursor.
        targets.clear();
        if (TFigure* figure = FigureNearClientPoint(LastMousePos()))
            targets.push_back(figure);
    }
    std::erase(targets, Example);
    if (targets.empty())
        return true;
    FlashFigures(layer, targets, true, 2, {});
    ApplyExampleFields(*layer, Example, targets);
    ApplyExampleRows(*layer, Example, targets);
    try {
        layer->RefreshDatasets(true);
        layer->RefreshRenderers(std::vector<bool>(6, true));
    } catch (...) {
        // Swallowed: the figures took their values; a stale view of them is redrawn below.
    }
    RefreshContent(true, true);
    return true;
}

void TVectorContainer::ApplyExampleFields(TVectorLayer& Layer, TFigure* Example,
                                          const TLayerFigures& Targets)
{
    TLayerDataset dataset;
    dataset.SetLayer(&Layer);
    dataset.SetMode(ldmAloneFigure);
    dataset.SetNoLinks(true);
    dataset.SetDefId(Layer.GetFigureDefId(Example));
    dataset.SetAloneFigure(Example);
    std::vector<std::pair<std::string, Variant>> values;
    dataset.Open();
    for (int i = 0; i < dataset.FieldCount(); ++i) {
        const TField& field = dataset.Fields(i);
        if (!IsPositionalField(field.FieldName()))
            values.emplace_back(field.FieldName(), field.Value());
    }
    dataset.Close();
    for (TFigure* target : Targets) {
        try {
            dataset.SetDefId(Layer.GetFigureDefId(target));
            dataset.SetAloneFigure(target);
            dataset.Open();
            dataset.Edit();
            for (const auto& [name, value] : values) {
                TField* field = dataset.FindField(name);
                if (field == nullptr || field->ReadOnly())
                    continue;
                try {
                    field->SetValue(value);
                } catch (...) {
                    // Swallowed: a value the target's field cannot take is left out.
                }
            }
            dataset.Post();
            dataset.Close();
        } catch (...) {
            // A target that cannot be written keeps its values.
            try {
                dataset.Close();
            } catch (...) {
                // Swallowed: closing after the failure above, which already keeps the target's
                // values.
            }
        }
    }
}

void TVectorContainer::ApplyExampleRows(TVectorLayer& Layer, TFigure* Example,
                                        const TLayerFigures& Targets)
{
    TRootProperties example;
    Layer.GetProperties(Example, example, true);
    for (TFigure* target : Targets) {
        try {
            TRootProperties rows;
            Layer.GetProperties(target, rows, true);
            for (int i = 0; i < example.Count(); ++i) {
                TProperty* from = example.Properties(i);
                for (int j = 0; j < rows.Count(); ++j) {
                    const TProperty* to = rows.Properties(j);
                    if (to->ClassType() != from->ClassType() || to->Ids() != from->Ids())
                        continue;
                    bool needRefresh = false;
                    Layer.SetProperty(target, *from, needRefresh, false);
                }
            }
        } catch (...) {
            // Swallowed: a target that refuses a row keeps what it has.
        }
    }
}

} // namespace ovl
