/*
 * Carries what vector layers share: attribute datasets, browser columns, figure queries,
 * coordinate transforms, descriptions, hot links and storage. Dataset lends one cached dataset,
 * rebound to the DefId asked for last, and descriptions, hot links and unique values read through
 * it. Datasets attached from outside sit in FUserDatasets and are brought up to date by the
 * refresh, add and remove methods. Region queries narrow the candidates of GetFiguresAtRect, and
 * the move and affine calls end in TransformFiguresCoordinates. Writes through legend rows and
 * dataset fields finish with FiguresChanged.
 */
#include "documents/layers/VectorLayer.h"

#include "base/Progress.h"
#include "base/streams/PropertyStream.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/FigureEditingView.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/composition/LayeredView.h"
#include "documents/composition/VectorComposition.h"
#include "documents/data/FigureFields.h"
#include "documents/data/LayerDataset.h"
#include "documents/layers/HotLink.h"
#include "documents/layers/LayerCalculator.h"
#include "documents/layers/LayerPaintContext.h"
#include "documents/renderers/Renderer.h"
#include "documents/renderers/RendererLegendRow.h"
#include "documents/renderers/RenderersDataFile.h"
#include "figures/Figure.h"
#include "figures/FigurePack.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/core/MapView.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DialogService.h"
#include "projections/Projection.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

namespace ovl {

// The browser columns of one DefId. Records and items are both held by pointer, so the address
// GetDefIDBrowserItems hands out survives growth of the list.
struct TVectorLayer::TBrowserItemsRec {
    int DefId = -1;
    std::unique_ptr<TBrowserItems> BrowserItems;
};

namespace {

// Stored layers are recognised by their class id, so a changed value would leave vector layers in
// existing documents without their class.
constexpr TGUID VectorLayerClassID{
    0x6B1F3A52, 0x90C4, 0x4E27, {0x8D, 0x31, 0x5A, 0x0E, 0x7C, 0x42, 0xB9, 0x16}};

/// The figures of a pack-like list in the order given.
using FigureVector = std::vector<TFigure*>;

/// A shape of a layer's figure, freed afterwards when the layer made it.
class LayerShape {
public:
    LayerShape(TVectorLayer& layer, TFigure* figure)
    {
        // GetFigureShape reports through copy whether it made the shape for this call. Only then
        // is it owned here; otherwise it belongs elsewhere and must not be freed.
        bool copy = false;
        FShape = layer.GetFigureShape(figure, copy);
        if (copy)
            FOwned.reset(FShape);
    }
    TShapeFigure* Get() const { return FShape; }

private:
    TShapeFigure* FShape = nullptr;
    std::unique_ptr<TShapeFigure> FOwned;
};

TModelPoint FirstPointOf(TShapeFigure& shape)
{
    TModelPointDynArray points;
    shape.GetTotalPoints(points, nullptr, nullptr);
    return points.empty() ? UndefinedModelPoint : points.front();
}

bool PointInside(TShapePolygon& polygon, const TModelPoint& point)
{
    // FirstPointOf answers UndefinedModelPoint for a shape without points, so the X check makes an
    // empty shape count as outside instead of testing a meaningless position.
    return point.X != UndefinedValue && polygon.IsPointInsidePolygon(point);
}

bool ReadsAsNumber(const std::string& text, char separator, double& value)
{
    std::string normal = text;
    // std::from_chars knows only '.' as the decimal point, whatever the locale. With the separator
    // ',' the text "3,5" becomes "3.5" and reads as 3.5.
    if (separator != '.')
        if (const size_t at = normal.find(separator); at != std::string::npos)
            normal[at] = '.';
    const char* begin = normal.data();
    const char* end = begin + normal.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars also accepts "inf" and "nan"; isfinite turns them away, as a NaN would break the
    // ordering of the values.
    return ec == std::errc() && ptr != begin && std::isfinite(value);
}

/// The place of a field among the dataset's fields: its definition's number
/// while bound (the layer's fields are the first data fields), else found.
int FieldPlace(const TField& field)
{
    // FieldNo counts from 1, so a bound field with number 3 has place 2. An unbound field has no
    // positive number and falls back to its index.
    return field.FieldNo() > 0 ? field.FieldNo() - 1 : field.Index();
}

// Dialog answers of the classification.
bool AskYesNo(const std::string& text)
{
    // An answer other than Yes, including a closed dialog, counts as No.
    return DialogService().MessageBox({"", text, mtConfirmation, mbYes | mbNo, mbYes}) == mrYes;
}

void ShowErrorBox(const std::string& text)
{
    DialogService().MessageBox({"", text, mtError, mbOK, mbOK});
}

} // namespace

TVectorLayer::TVectorLayer(TCompositionPage* APage, TFolderLayer* AParent)
    : TFeatureLayer(APage, AParent), FInfoFormat(std::make_unique<TStringList>())
{
    // The empty first line is the slot for the layer's own format: SetInfoFormat writes only into
    // an existing line, and GetInfoFormat takes an empty one as "use the default".
    FInfoFormat->Add("");
}

TVectorLayer::~TVectorLayer()
{
    // The loop below ends only because SetLayer(nullptr) makes a dataset leave FUserDatasets
    // through DetachDataset; a dataset that stayed in the list would keep it running forever.
    FDataset.reset();
    // The last attached first: a dataset leaves the list as its layer goes.
    while (!FUserDatasets.empty())
        FUserDatasets.back()->SetLayer(nullptr);
}

TCompositionLayerClass TVectorLayer::StaticClass()
{
    // One static object, so the class pointer is the same on every call and can be compared by
    // address.
    static const TCompositionLayerClassInfo info(
        "TVectorLayer", VectorLayerClassID, TFeatureLayer::StaticClass(),
        LayerCreatorOf<TVectorLayer>(), LayerFileCreatorOf<TVectorLayer>());
    return &info;
}

// --- Datasets ------------------------------------------------------------------------

void TVectorLayer::CreateDataset(std::unique_ptr<TLayerDataset> ADataset)
{
    // Replaces the cached dataset, destroying the former one: pointers that Dataset returned
    // earlier are invalid afterwards. Null asks for a plain TLayerDataset.
    FDataset = ADataset ? std::move(ADataset) : std::make_unique<TLayerDataset>();
}

// Returns the layer's one cached dataset, made on first use. A later call with another DefId
// closes and rebinds the same object, so a caller must not hold on to its fields or position
// across such a call.
TLayerDataset* TVectorLayer::Dataset(int ADefID, bool RaiseException)
{
    if (!FDataset)
        CreateDataset(nullptr);
    if (FDataset->Layer() != this || FDataset->DefId() != ADefID) {
        // A pending edit is settled while the dataset is still bound to its old layer and DefId;
        // after the rebinding it would meet the wrong figures.
        if (FDataset->Active()) {
            FDataset->CheckBrowseMode();
            FDataset->Close();
        }
        FDataset->SetLayer(this);
        FDataset->SetDefId(ADefID);
    }
    if (!FDataset->Active()) {
        // With RaiseException false a failed opening still returns the dataset, only inactive.
        // Callers that pass false therefore check Active() before they rely on its data.
        try {
            FDataset->Open();
        } catch (const std::exception&) {
            if (RaiseException)
                throw;
        }
    }
    return FDataset.get();
}

TLayerDataset* TVectorLayer::Dataset(TFigure* Figure, bool RaiseException)
{
    TLayerDataset* dataset = Dataset(GetFigureDefId(Figure), RaiseException);
    // Moves the dataset to the figure, so that fields read next give this figure's values. An
    // inactive dataset has no position to move and is returned as it is.
    if (dataset->Active())
        dataset->SetFigure(Figure);
    return dataset;
}

void TVectorLayer::AttachDataset(TLayerDataset* ADataset)
{
    // Attaching twice keeps one entry, so a refresh reaches the dataset once.
    if (std::find(FUserDatasets.begin(), FUserDatasets.end(), ADataset) == FUserDatasets.end())
        FUserDatasets.push_back(ADataset);
}

void TVectorLayer::DetachDataset(TLayerDataset* ADataset)
{
    std::erase(FUserDatasets, ADataset);
}

void TVectorLayer::RefreshDatasets(bool ReloadFigures)
{
    // The loop walks a copy, because a dataset that attaches or detaches while it refreshes would
    // change FUserDatasets and invalidate the iteration.
    const std::vector<TLayerDataset*> datasets = FUserDatasets;
    for (auto it = datasets.rbegin(); it != datasets.rend(); ++it) {
        try {
            if (!(*it)->Active())
                continue;
            // Refresh is for figures that may have been replaced; Resync is the lighter choice
            // when the figures stayed and only their values changed.
            if (ReloadFigures)
                (*it)->Refresh();
            else
                (*it)->Resync();
        } catch (const std::exception&) {
            // Swallowed: one failing dataset does not keep the others stale.
        }
    }
}

void TVectorLayer::ReactivateDatasets()
{
    const std::vector<TLayerDataset*> datasets = FUserDatasets;
    for (TLayerDataset* dataset : datasets) {
        dataset->SetReactivating(true);
        try {
            // The state is read before Close, so a dataset that was inactive stays closed and only
            // an active one is opened again, now with the current field definitions.
            const bool active = dataset->Active();
            dataset->Close();
            dataset->SetActive(active);
        } catch (const std::exception&) {
            // Swallowed: the next dataset is reopened all the same.
        }
        // Stands after the catch, so the mark is taken off even when closing or reopening failed.
        dataset->SetReactivating(false);
    }
}

void TVectorLayer::AddFigureToDatasets(TFigure* Figure)
{
    AddFiguresToDatasets({Figure});
}

void TVectorLayer::AddFiguresToDatasets(const std::vector<TFigure*>& AFigures)
{
    const std::vector<TLayerDataset*> datasets = FUserDatasets;
    for (TLayerDataset* dataset : datasets) {
        // Only datasets that list the layer's figures take new ones; one in another mode, or
        // without a figure list, is left alone.
        if (dataset->Mode() != ldmLayerFigures || dataset->Figures() == nullptr)
            continue;
        // A dataset reading the layer's own list already holds what the
        // layer added: it only needs its buffers refreshed.
        bool added = dataset->SharesLayerFigures();
        try {
            for (TFigure* figure : AFigures) {
                // A dataset with a DefId of 0 or more takes only figures of that DefId, a negative
                // one takes them whatever their DefId. The IndexOfFigure check keeps a figure from
                // being listed twice.
                if (figure == nullptr ||
                    (dataset->DefId() >= 0 && GetFigureDefId(figure) != dataset->DefId()) ||
                    dataset->IndexOfFigure(figure) >= 0)
                    continue;
                dataset->AppendFigure(figure);
                added = true;
            }
        } catch (const std::exception&) {
            // Swallowed: what was added so far stays.
        }
        if (!added)
            continue;
        try {
            // Resyncing is tried first; a full Refresh is the fallback when it fails.
            dataset->ResyncWithLayer();
        } catch (const std::exception&) {
            try {
                dataset->Refresh();
            } catch (const std::exception&) {
                // Swallowed: the dataset stays as it was; the others go on.
            }
        }
    }
}

void TVectorLayer::RemoveFigureFromDatasets(TFigure* Figure)
{
    RemoveFiguresFromDatasets({Figure});
}

void TVectorLayer::RemoveFiguresFromDatasets(const std::vector<TFigure*>& Figures)
{
    const std::vector<TLayerDataset*> datasets = FUserDatasets;
    for (TLayerDataset* dataset : datasets) {
        if (dataset->Figures() == nullptr)
            continue;
        // A dataset sharing the layer's list may have lost the figure already, so RemoveFigure
        // finding nothing does not mean that it is up to date. It is resynced in any case.
        bool removed = dataset->SharesLayerFigures();
        // RemoveFigure stands on the left of || on purpose: the other way round, the first success
        // would skip the call for the remaining figures.
        for (TFigure* figure : Figures)
            removed = dataset->RemoveFigure(figure) || removed;
        if (removed)
            dataset->ResyncWithLayer();
    }
}

// --- Browser items ----------------------------------------------------------------------

std::unique_ptr<TLayerDataset> TVectorLayer::MakeFieldDataset(int DefID)
{
    // A throwaway dataset that only carries field definitions. It is neither bound to the layer
    // nor opened, so asking for the fields does not disturb the cached dataset or its position.
    auto dataset = std::make_unique<TLayerDataset>();
    dataset->ClearFieldList();
    DefineDatasetFields(*dataset, DefID);
    return dataset;
}

// Looks the DefId up among the records made or loaded so far and builds its columns on the first
// request. The layer keeps ownership of the result; nullptr means an unknown DefId or fields that
// could not be defined.
TBrowserItems* TVectorLayer::GetDefIDBrowserItems(int DefID)
{
    if (FBrowserItemsList)
        for (const auto& rec : *FBrowserItemsList)
            if (rec->DefId == DefID)
                return rec->BrowserItems.get();
    // AllDefIds is accepted even when GetDefIDs does not list it; another id has to be in the
    // list, so that no record is made for a DefId the layer lacks.
    if (DefID != AllDefIds) {
        const std::vector<int>& ids = GetDefIDs();
        if (std::find(ids.begin(), ids.end(), DefID) == ids.end())
            return nullptr;
    }
    // The record joins the list only once it is complete. If defining the fields throws, it is
    // dropped here and the next request tries again.
    auto rec = std::make_unique<TBrowserItemsRec>();
    rec->DefId = DefID;
    rec->BrowserItems = std::make_unique<TBrowserItems>();
    try {
        std::unique_ptr<TLayerDataset> dataset = MakeFieldDataset(DefID);
        for (int i = 0; i < dataset->FieldCount(); ++i) {
            const TField& field = dataset->Fields(i);
            TBrowserItem& item = rec->BrowserItems->AddField(field);
            if (field.DataType() == ftDateTime) {
                item.SetFieldView(fvDateTime);
                item.SetDateTimeStyle(dtDate);
            }
        }
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!FBrowserItemsList)
        FBrowserItemsList = std::make_unique<std::vector<std::unique_ptr<TBrowserItemsRec>>>();
    FBrowserItemsList->push_back(std::move(rec));
    return FBrowserItemsList->back()->BrowserItems.get();
}

// Brings existing columns in line with the present fields without rebuilding them: columns whose
// field is gone are deleted and new fields are added, while the surviving items keep their
// settings.
void TVectorLayer::UpdateBrowserItems()
{
    if (!FBrowserItemsList)
        return;
    for (const auto& rec : *FBrowserItemsList) {
        std::unique_ptr<TLayerDataset> dataset = MakeFieldDataset(rec->DefId);
        TBrowserItems& items = *rec->BrowserItems;
        // Calculated columns have no field in the dataset, so without this check the clean-up
        // below would delete them as obsolete.
        const auto isCalcField = [&items](const std::string& name) {
            for (int i = 0; i < items.CalcFields().Count(); ++i)
                if (items.CalcFields().Items(i).FieldName() == name)
                    return true;
            return false;
        };
        // Runs backwards because Delete shifts the later items down; going forwards would skip the
        // item after each deleted one.
        for (int i = items.Count() - 1; i >= 0; --i) {
            const std::string& name = items.Items(i).FieldName();
            if (dataset->FindField(name) == nullptr && !isCalcField(name))
                items.Delete(i);
        }
        for (int i = 0; i < dataset->FieldCount(); ++i)
            if (items.ItemByFieldName(dataset->Fields(i).FieldName()) == nullptr)
                items.AddField(dataset->Fields(i));
    }
}

// --- Figures -------------------------------------------------------------------------------

void TVectorLayer::SetFiguresVisible(const std::vector<TFigure*>& Figures, bool Value)
{
    for (TFigure* figure : Figures)
        figure->SetVisible(Value);
}

void TVectorLayer::InvertFiguresVisible(const std::vector<TFigure*>& Figures)
{
    for (TFigure* figure : Figures)
        figure->SetVisible(!figure->Visible());
}

void TVectorLayer::InvertAllFiguresVisible()
{
    // The handle may own the list, so it has to stay alive until the loop over the figures is
    // done.
    TLayerFigureList all = GetAllFigures();
    if (all.List() != nullptr)
        InvertFiguresVisible(*all.List());
}

void TVectorLayer::SetAllFiguresVisible(bool Value)
{
    // Taken the other way round on purpose: callers written for the system
    // hide every figure with true.
    TLayerFigureList all = GetAllFigures();
    if (all.List() != nullptr)
        SetFiguresVisible(*all.List(), !Value);
}

void TVectorLayer::UnselectAll()
{
    TLayerFigureList all = GetAllFigures();
    if (all.List() != nullptr)
        for (TFigure* figure : *all.List())
            figure->SetSelected(false);
}

void TVectorLayer::GetAllFigurePack(TFigurePack* AllFigures)
{
    TLayerFigureList all = GetAllFigures();
    if (AllFigures == nullptr || all.List() == nullptr)
        return;
    for (TFigure* figure : *all.List())
        AllFigures->Add(figure, false);
}

void TVectorLayer::GetAdjustPoints(TFigure* Figure, TAdjustPointDynArray& Points,
                                   TCoordinateTransformator* Transformator)
{
    // A negative count is taken as zero; converted to size_t directly it would ask for an enormous
    // array.
    Points.resize(size_t(std::max(GetAdjustPointCount(Figure), 0)));
    for (size_t i = 0; i < Points.size(); ++i)
        Points[i] = GetAdjustPoint(Figure, int(i), Transformator);
}

void TVectorLayer::MoveAdjustPoint(TFigure* Figure, int AdjustPointIndex, TModelPoint& Pos,
                                   TCoordinateTransformator* Transformator)
{
    // The point's present position serves as the start of the move and Pos as its end. Pos is
    // passed by reference, so the full overload may adjust it for the caller.
    const TAdjustPoint point = GetAdjustPoint(Figure, AdjustPointIndex, Transformator);
    MoveAdjustPoint(Figure, AdjustPointIndex, point.Position, Pos, mppSimple, nullptr,
                    Transformator);
}

void TVectorLayer::GetSelectedFigureList(TLayerFigures& Figures)
{
    GetSelectedFigures(Figures);
}

void TVectorLayer::FiguresChanged()
{
    SetModified(true);
    // A layer outside a composition has no containers to refresh and is only marked as modified.
    if (Composition() != nullptr)
        Composition()->RefreshContainers();
}

void TVectorLayer::RefreshFigureRendering(TFigure* Figure)
{
    if (Figure == nullptr)
        return;
    // Renderers are kept per DefId, so only those that draw this figure prepare their data for it
    // again.
    const int defId = GetFigureDefId(Figure);
    for (int i = 0; i < GetRendererCount(defId); ++i)
        if (TRenderer* renderer = GetRenderer(defId, i))
            renderer->InitFigureData(Figure);
}

void TVectorLayer::SetLegendProperty(TProperty& Prop, bool /*StateClicked*/)
{
    // Rows that are not renderer rows, and rows without a renderer, are ignored and do not mark
    // the layer as modified.
    auto* row = dynamic_cast<TRendererLegendRow*>(&Prop);
    TRenderer* renderer = row != nullptr ? row->Renderer() : nullptr;
    if (renderer == nullptr)
        return;
    // The renderer gets the first chance to handle the row. Only when it declines does the row's
    // check box switch the visibility of the whole renderer.
    if (!renderer->SetLegendProperty(&Prop))
        renderer->SetVisible(row->Value());
    FiguresChanged();
}

bool TVectorLayer::SaveRenderersDataToFile(const std::string& AFileName,
                                           std::string& ARenderersFileName, const TGUID& AGuid,
                                           const std::vector<int>& ADefIds)
{
    return TRenderersDataFile(*this).Save(AFileName, ARenderersFileName, AGuid, ADefIds);
}

bool TVectorLayer::LoadRenderersDataFromFile(const std::string& AFileName,
                                             const std::string& ARenderersFileName,
                                             const TGUID& AGuid, const std::vector<int>& ADefIds)
{
    return TRenderersDataFile(*this).Load(AFileName, ARenderersFileName, AGuid, ADefIds);
}

void TVectorLayer::RefreshImageForFigure(TFigure* Figure)
{
    if (Figure == nullptr)
        return;
    const int defId = GetFigureDefId(Figure);
    double slack = 0;
    // Renderers may draw beyond the figure's bounds. All those of the DefId draw the same figure,
    // so the widest margin among them decides how much has to be repainted.
    for (int i = 0; i < GetRendererCount(defId); ++i)
        if (TRenderer* renderer = GetRenderer(defId, i))
            slack = std::max(slack, renderer->GetDrawSlack());
    // Rounded up so that no drawn edge is left out: a slack of 2.3 gives 3. The cap of 10000 comes
    // before the conversion, as a larger double might not fit an int.
    PaintAreaChanged(Figure->Bounds(), int(std::ceil(std::min(slack, 1e4))));
}

void TVectorLayer::UpdateContent(TCanvas& Canvas, TCompositionCache* Cache,
                                 TCoordinateTransformator& Transformator, TDrawPhase DrawPhase,
                                 TTickCount TimeOverTick, bool SelectedOnly, bool PaintDeselected,
                                 std::unique_ptr<TObject>& Data, bool& UpdateFinished)
{
    // Must stay a named local: it lends the canvas and transformator until this method returns or
    // throws. A temporary would hand them back before the base class draws.
    const TLayerPaintContext context(*this, Canvas, Transformator);
    TFeatureLayer::UpdateContent(Canvas, Cache, Transformator, DrawPhase, TimeOverTick,
                                 SelectedOnly, PaintDeselected, Data, UpdateFinished);
}

TVisibilityState TVectorLayer::CurrentVisibilityState()
{
    // Worked out on demand, and only for a visible layer. A hidden layer whose state was not
    // determined yet goes on answering vsUnknown.
    if (FVisibilityState == vsUnknown && Visible())
        UpdateVisibilityState();
    return FVisibilityState;
}

TVectorComposition* TVectorLayer::VectorComposition() const
{
    return dynamic_cast<TVectorComposition*>(Composition());
}

template <class TKeep> void TVectorLayer::NarrowFigures(TLayerFigures& Figures, TKeep Keep)
{
    // Goes from the end so that erasing does not move figures still to be checked. The figures
    // kept stay in their order, though Keep sees them last to first.
    for (int i = int(Figures.size()) - 1; i >= 0; --i)
        if (!Keep(Figures[size_t(i)]))
            Figures.erase(Figures.begin() + i);
}

void TVectorLayer::GetFiguresAtPoint(const TModelPoint& /*P*/, double /*Delta*/,
                                     TLayerFigures& Figures, TFigureFilterFunc /*FilterProc*/,
                                     void* /*Data*/)
{
    Figures.clear();
}

void TVectorLayer::GetFiguresAtRect(const TModelRect& /*R*/, TLayerFigures& Figures)
{
    // The queries for a rectangle's inside, a polygon and a polyline start from this list, so a
    // layer that keeps this neutral answer finds nothing with them either.
    Figures.clear();
}

void TVectorLayer::GetFiguresInsideRect(const TModelRect& R, TLayerFigures& Figures)
{
    GetFiguresAtRect(R, Figures);
    NarrowFigures(Figures, [&R](TFigure* figure) {
        const TModelRect b = figure->Bounds();
        // Edges count as inside. For a rectangle reaching from 0 to 10 in X, bounds of 2 to 10 are
        // kept and bounds of 2 to 11 are dropped.
        return b.Xmin >= R.Xmin && b.Xmax <= R.Xmax && b.Ymax <= R.Ymax && b.Ymin >= R.Ymin;
    });
}

// Takes the candidates from the polygon's bounds, then tests each shape by the rule of its base
// type. OnlyInside keeps figures lying wholly in S; without it touching S is enough.
void TVectorLayer::GetFiguresInPolygon(TShapePolygon& S, TLayerFigures& Figures, bool OnlyInside)
{
    // The bounds are only a coarse filter: a figure in a corner of the box may still lie clear of
    // the polygon itself.
    GetFiguresAtRect(S.Bounds(), Figures);
    const TModelPoint polygonFirst = FirstPointOf(S);
    NarrowFigures(Figures, [&](TFigure* figure) {
        LayerShape holder(*this, figure);
        TShapeFigure* shape = holder.Get();
        if (shape == nullptr)
            return false;
        switch (shape->GetBaseShapeType()) {
        case 1:
            return PointInside(S, FirstPointOf(*shape));
        case 3:
        case 5: {
            const bool crosses = shape->IsIntersectedWith(&S, GetPrecision());
            // One point is enough here: an outline that does not cross the polygon lies entirely
            // on one side of it, so its first point speaks for the rest.
            const bool firstInside = PointInside(S, FirstPointOf(*shape));
            if (OnlyInside)
                return !crosses && firstInside;
            if (crosses || firstInside)
                return true;
            // Only an area holds the polygon: a line that encloses it
            // without crossing it is not at it.
            auto* multipart = dynamic_cast<TShapeMultipart*>(shape);
            // Reached when the outlines do not cross and the figure starts outside S. The polygon
            // is then held by the area completely or not at all, and its first point decides.
            return shape->GetBaseShapeType() == 5 && multipart != nullptr &&
                   polygonFirst.X != UndefinedValue &&
                   multipart->IsPointInsidePolygon(polygonFirst);
        }
        case 8: {
            TModelPointDynArray points;
            shape->GetTotalPoints(points, nullptr, nullptr);
            // all_of is true for an empty range, so a shape without points has to be excluded
            // explicitly. any_of is false for it and needs no such check.
            if (OnlyInside)
                return !points.empty() &&
                       std::all_of(points.begin(), points.end(),
                                   [&S](const TModelPoint& p) { return PointInside(S, p); });
            return std::any_of(points.begin(), points.end(),
                               [&S](const TModelPoint& p) { return PointInside(S, p); });
        }
        default:
            // Kinds without a rule here: inside when their outline is.
            return OnlyInside ? shape->IsInside(&S, GetPrecision())
                              : shape->IsIntersectedWith(&S, GetPrecision()) ||
                                    shape->IsInside(&S, GetPrecision());
        }
    });
}

// Finds the figures a line touches. Shapes of base types 1 and 8 are measured by the distance of
// their points to the line, the others by intersection, both within the layer's precision.
void TVectorLayer::GetFiguresAtPolyline(TShapePolyline& S, TLayerFigures& Figures)
{
    TShapeFigure& line = S;
    GetFiguresAtRect(line.Bounds(), Figures);
    const double precision = GetPrecision();
    NarrowFigures(Figures, [&](TFigure* figure) {
        LayerShape holder(*this, figure);
        TShapeFigure* shape = holder.Get();
        if (shape == nullptr)
            return false;
        switch (shape->GetBaseShapeType()) {
        case 1: {
            const double d = line.DistanceTo(FirstPointOf(*shape), UndefinedValue);
            // UndefinedValue marks a distance that could not be found and must not be compared as
            // a number. The limit itself is excluded: with a precision of 0.5 a point at 0.4 is
            // kept, one at 0.5 is not.
            return d != UndefinedValue && d < precision;
        }
        case 8: {
            TModelPointDynArray points;
            shape->GetTotalPoints(points, nullptr, nullptr);
            return std::any_of(points.begin(), points.end(), [&](const TModelPoint& p) {
                const double d = line.DistanceTo(p, UndefinedValue);
                return d != UndefinedValue && d < precision;
            });
        }
        default:
            // Asked in both directions; it is enough when either shape reports the intersection.
            return line.IsIntersectedWith(shape, precision) ||
                   shape->IsIntersectedWith(&line, precision);
        }
    });
}

// --- Coordinate transforms --------------------------------------------------------------------

void TVectorLayer::TransformFiguresCoordinates(const std::vector<TFigure*>& Figures,
                                               ICoordinateConvertor& Convertor)
{
    // Read-only figures are refused before any figure moves: through the
    // editing view when there is one (it shows the figure), else directly.
    TFigureEditingView* view = EditingView();
    if (view != nullptr) {
        view->CheckFiguresReadOnly(*this, Figures);
    } else {
        for (TFigure* figure : Figures)
            if (figure != nullptr && figure->ReadOnly())
                throw Exception(SFigureProtected);
    }
    // Begins only after the whole list has passed the read-only check, so a refusal leaves the
    // figures' coordinates as they were.
    TScopedProgress progress(int64_t(Figures.size()), SFiguresTransformProgress,
                             DefaultProgressSteps);
    for (TFigure* figure : Figures) {
        progress.Step();
        TransformCoordinates(figure, Convertor);
    }
}

void TVectorLayer::TransformCoordinatesAffine(TFigure* Figure, double A, double B, double C,
                                              double D, double E, double F)
{
    TransformFiguresCoordinatesAffine({Figure}, A, B, C, D, E, F);
}

void TVectorLayer::TransformFiguresCoordinatesAffine(const std::vector<TFigure*>& Figures, double A,
                                                     double B, double C, double D, double E,
                                                     double F)
{
    TAffineConvertor convertor(A, B, C, D, E, F);
    TransformFiguresCoordinates(Figures, convertor);
}

// Transforms in the flat coordinates of a view: the figures go from model to flat, through
// Convertor, and back to model. Between the passes their stored coordinates are flat ones, so
// nothing should read them as model positions until the last pass is done.
void TVectorLayer::TransformFlatPasses(const std::vector<TFigure*>& Figures,
                                       ICoordinateConvertor& Convertor, TMapView& Container)
{
    // Both directions use this one transformator, so the last pass undoes exactly what the first
    // did. Without one for the view the figures are left untouched.
    TCoordinateTransformator* transformator = LayerTransformator(&Container, this);
    if (transformator == nullptr)
        return;
    TModelToFlatConvertor toFlat(*transformator);
    TFlatToModelConvertor toModel(*transformator);
    // The overall progress is asked for from 11 figures on.
    const bool outer = Figures.size() > 10;
    TScopedProgress progress(300, SFlatTransformProgress, DefaultProgressSteps, outer);
    ICoordinateConvertor* passes[] = {&toFlat, &Convertor, &toModel};
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass fills a third of the 300 steps: 0 to 100, 100 to 200, then 200 to 300.
        TScopedProgressRange range(pass * 100, pass * 100 + 100, outer);
        TransformFiguresCoordinates(Figures, *passes[pass]);
    }
}

void TVectorLayer::TransformCoordinatesFlat(TFigure* Figure, ICoordinateConvertor& Convertor,
                                            TMapView& Container)
{
    TransformFlatPasses({Figure}, Convertor, Container);
}

void TVectorLayer::TransformFiguresCoordinatesFlat(const std::vector<TFigure*>& Figures,
                                                   ICoordinateConvertor& Convertor,
                                                   TMapView& Container)
{
    TransformFlatPasses(Figures, Convertor, Container);
}

void TVectorLayer::TransformCoordinatesAffineFlat(TFigure* Figure, double A, double B, double C,
                                                  double D, double E, double F, TMapView& Container)
{
    TAffineConvertor convertor(A, B, C, D, E, F);
    TransformCoordinatesFlat(Figure, convertor, Container);
}

void TVectorLayer::TransformFiguresCoordinatesAffineFlat(const std::vector<TFigure*>& Figures,
                                                         double A, double B, double C, double D,
                                                         double E, double F, TMapView& Container)
{
    TAffineConvertor convertor(A, B, C, D, E, F);
    TransformFiguresCoordinatesFlat(Figures, convertor, Container);
}

void TVectorLayer::TransformFiguresCoordinatesProject(const std::vector<TFigure*>& Figures,
                                                      TProjection* Projection)
{
    if (Projection == nullptr)
        return;
    // The shared pointer keeps the convertor alive for the whole run over the figures, as only a
    // reference to it is passed on.
    std::shared_ptr<ICoordinateConvertor> convertor = Projection->ProjectConvertor();
    TransformFiguresCoordinates(Figures, *convertor);
}

void TVectorLayer::TransformFiguresCoordinatesUnproject(const std::vector<TFigure*>& Figures,
                                                        TProjection* Projection)
{
    if (Projection == nullptr)
        return;
    std::shared_ptr<ICoordinateConvertor> convertor = Projection->UnprojectConvertor();
    TransformFiguresCoordinates(Figures, *convertor);
}

void TVectorLayer::MoveFigureModel(TFigure* Figure, const TModelPoint& Delta)
{
    // The identity matrix with the shift in C and F. A Delta of (5, -2) takes the point (10, 10)
    // to (15, 8).
    TransformCoordinatesAffine(Figure, 1, 0, Delta.X, 0, 1, Delta.Y);
}

void TVectorLayer::MoveFiguresModel(const std::vector<TFigure*>& Figures, const TModelPoint& Delta)
{
    TransformFiguresCoordinatesAffine(Figures, 1, 0, Delta.X, 0, 1, Delta.Y);
}

void TVectorLayer::MoveFigureFlat(TFigure* Figure, const TFlatPoint& Delta, TMapView& Container)
{
    // The same matrix as for a model move, but Delta is measured in the view's flat coordinates.
    // Under a projection the resulting model shift can differ from point to point.
    TransformCoordinatesAffineFlat(Figure, 1, 0, Delta.X, 0, 1, Delta.Y, Container);
}

void TVectorLayer::MoveFiguresFlat(const std::vector<TFigure*>& Figures, const TFlatPoint& Delta,
                                   TMapView& Container)
{
    TransformFiguresCoordinatesAffineFlat(Figures, 1, 0, Delta.X, 0, 1, Delta.Y, Container);
}

// --- Descriptions and values -----------------------------------------------------------------

std::string TVectorLayer::GetFigureDescription(TFigure* Figure)
{
    return GetFigureDescription(Figure, GetInfoFormat(GetFigureDefId(Figure)));
}

std::string TVectorLayer::GetFigureName(TFigure* Figure)
{
    return Figure != nullptr ? Figure->Caption() : std::string();
}

// Expands a format in which %name% stands for a field or an expression and %% for a percent sign.
// When the field Name holds "Lake", the format "Name = %Name%, 50%%" gives "Name = Lake, 50%".
std::string TVectorLayer::GetFigureDescription(TFigure* Figure, const std::string& Format)
{
    // Positions the cached dataset on the figure, so the AsString calls below read its values. If
    // it could not be opened, every name goes to the calculator.
    TLayerDataset* dataset = Dataset(Figure, false);
    std::string result;
    size_t i = 0;
    while (i < Format.size()) {
        if (Format[i] != '%') {
            result += Format[i++];
            continue;
        }
        if (i + 1 < Format.size() && Format[i + 1] == '%') {
            result += '%';
            i += 2;
            continue;
        }
        // A percent sign without a partner ends the expansion; the text from it onwards is not
        // added.
        const size_t close = Format.find('%', i + 1);
        if (close == std::string::npos)
            break;
        const std::string name = Format.substr(i + 1, close - i - 1);
        i = close + 1;
        // A field goes before an expression, so a name that could be read both ways gives the
        // field's value.
        if (TField* field = dataset->Active() ? dataset->FindField(name) : nullptr) {
            result += field->AsString();
            continue;
        }
        try {
            TLayerCalculator calculator;
            // The calculator gets the same layer, DefId and figure as the field lookup, so an
            // expression is worked out for the figure being described. An error result adds
            // nothing to the text.
            calculator.SetLayer(this);
            calculator.SetDefId(dataset->DefId());
            calculator.SetStyle(lrsNewSet);
            calculator.SetExpression(name);
            calculator.SetFigure(Figure);
            calculator.Calculate();
            if (calculator.ResultKind() != rkError)
                result += calculator.ResultAsString();
        } catch (const std::exception&) {
            // Swallowed: a name that does not calculate adds nothing.
        }
    }
    return result;
}

std::string TVectorLayer::GetInfoFormat(int DefID)
{
    // A format set on the layer serves all its DefIds; DefID matters only for the default built
    // from the fields.
    if (FInfoFormat->Count() > 0 && !FInfoFormat->Strings(0).empty())
        return FInfoFormat->Strings(0);
    return GetDefaultInfoFormat(DefID, false);
}

void TVectorLayer::SetInfoFormat(int /*DefID*/, const std::string& Value)
{
    if (FInfoFormat->Count() > 0)
        FInfoFormat->SetStrings(0, Value);
}

// Builds a format that GetFigureDescription can expand. Visible fields Name and Code, displayed as
// "Title" and "No", give "Title = %Name%, No = %Code%".
std::string TVectorLayer::GetDefaultInfoFormat(int DefID, bool All)
{
    TLayerDataset* dataset = Dataset(DefID, false);
    const auto build = [dataset](auto take) {
        std::string result;
        for (int i = 0; i < dataset->FieldCount(); ++i) {
            const TField& field = dataset->Fields(i);
            if (!field.Visible() || field.FieldName() == "_Description" || !take(field))
                continue;
            if (!result.empty())
                result += ", ";
            result += field.DisplayName() + " = %" + field.FieldName() + "%";
        }
        return result;
    };
    std::string result;
    // Text fields are preferred. When there are none, or when All is set, every visible field that
    // is not a blob is taken, save _Description.
    if (!All)
        result = build([](const TField& field) { return field.DataType() == ftString; });
    if (result.empty())
        result = build([](const TField& field) { return !field.IsBlob(); });
    return result;
}

std::string TVectorLayer::GetDescriptionAtPos(TModelPoint& Pos, double Delta)
{
    // The filter passes over hidden figures, so a visible one beneath a hidden one can still
    // answer.
    TFigure* figure = GetFigureAtPoint(
        Pos, Delta, [](TFigure* f, void*) { return f->Visible(); }, nullptr);
    return figure != nullptr ? GetFigureDescription(figure) : std::string();
}

bool TVectorLayer::HotLinkSupported()
{
    for (int defId : GetDefIDs()) {
        const THotLink* link = GetHotLink(defId);
        if (link != nullptr && link->Possible())
            return true;
    }
    return false;
}

bool TVectorLayer::HotLinkExists(TMapView& Container, const TModelPoint& Pos)
{
    TCoordinateTransformator* transformator = Container.CurrentTransformator(nullptr);
    if (transformator == nullptr)
        return false;
    // Turns the view's pixel tolerance into a model distance at this position, as the scale may
    // vary over the map.
    return HotLinkExistsWithin(Pos, transformator->DeltaModelPixels(Pos));
}

bool TVectorLayer::HotLinkExistsWithin(const TModelPoint& Pos, double Delta)
{
    TFigure* figure = GetFigureAtPoint(
        Pos, Delta, [](TFigure* f, void*) { return f->Visible(); }, nullptr);
    if (figure == nullptr)
        return false;
    const int defId = GetFigureDefId(figure);
    const THotLink* link = GetHotLink(defId);
    if (link == nullptr || !link->Possible())
        return false;
    TLayerDataset* dataset = Dataset(defId, false);
    if (dataset == nullptr)
        return false;
    TField* field = dataset->FindField(link->Attr());
    if (field == nullptr || !CanCarryHotLinkText(field->DataType()))
        return false;
    // Has to come before the value is read: IsNull and AsString answer for the dataset's current
    // figure.
    dataset->SetFigure(figure);
    if (field->IsNull())
        return false;
    // An empty but non-null text still makes a link when the link has default parameters to run
    // with.
    return !field->AsString().empty() || !link->DefaultParams().empty();
}

void TVectorLayer::HotLinkAction(TMapView* Container, TFigure* Figure, const std::string& AttrValue)
{
    // The available actions come from the composition's unit, so a layer outside a composition
    // cannot run a link.
    if (Figure == nullptr || Composition() == nullptr)
        return;
    const THotLink* link = GetHotLink(GetFigureDefId(Figure));
    if (link != nullptr && link->Possible())
        link->Execute(Composition()->Unit().HotLinkActions(), Container, AttrValue, this, Figure);
}

int TVectorLayer::CompareUniqueValues(const std::string& A, const std::string& B,
                                      char DecimalSeparator)
{
    double a = 0;
    double b = 0;
    // Numeric order applies only when both texts read as numbers: "9" then comes before "10",
    // which plain text order would reverse. Otherwise the bytes of the texts are compared.
    if (ReadsAsNumber(A, DecimalSeparator, a) && ReadsAsNumber(B, DecimalSeparator, b))
        return a < b ? -1 : a > b ? 1 : 0;
    const int c = A.compare(B);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Collects the distinct non-empty texts of a field. False means that the user declined to go on or
// the error limit was reached; Values then holds only what was found up to that point.
bool TVectorLayer::FindUniqueValues(int DefID, const std::string& AttrName,
                                    std::vector<std::string>& Values, bool ShowWarning,
                                    bool ShowError, int WarningCount, int ErrorCount,
                                    bool ShowProgress)
{
    Values.clear();
    TLayerDataset* dataset = Dataset(DefID, false);
    TField* field = dataset->Active() ? dataset->FindField(AttrName) : nullptr;
    // An unknown field, or a dataset that did not open, is not reported as a failure: the result
    // is true with no values.
    if (field == nullptr)
        return true;
    TDataSet* source = dataset;
    // A lookup field can offer the values of its lookup table, including those no figure uses. The
    // user is asked only if the result field really exists there, and source and field then change
    // together.
    if (field->FieldKind() == fkLookup && field->LookupDataSet() != nullptr &&
        field->LookupDataSet()->FindField(field->LookupResultField()) != nullptr &&
        AskYesNo(SUniqueValuesFromLookup)) {
        source = field->LookupDataSet();
        field = source->FindField(field->LookupResultField());
    }
    std::set<std::string> found;
    bool result = true;
    {
        source->Open();
        source->First();
        const int count = source->RecordCount();
        // Progress is shown only from 200 records on, and only if the caller wants it.
        TScopedProgress progress(count, Format(SUniqueValuesProgress, AttrName),
                                 DefaultProgressSteps, ShowProgress && count >= 200);
        bool warn = ShowWarning;
        for (int recNo = 1; !source->Eof(); source->Next(), ++recNo) {
            progress.SetPosition(recNo);
            const std::string text = field->AsString();
            if (!text.empty())
                found.insert(text);
            // Asked once per run. With WarningCount 100 the question comes at the 100th distinct
            // value, and a Yes clears warn, so only the error limit can stop the scan afterwards.
            if (warn && int(found.size()) >= WarningCount) {
                if (!AskYesNo(Format(SUniqueValuesTooManyWarning, AttrName, int(found.size())))) {
                    result = false;
                    break;
                }
                warn = false;
            }
            // Reaching the limit already stops the scan: with ErrorCount 1000 a field with exactly
            // 1000 distinct values is refused.
            if (int(found.size()) >= ErrorCount) {
                if (ShowError)
                    ShowErrorBox(Format(SUniqueValuesTooManyError, AttrName, ErrorCount));
                result = false;
                break;
            }
        }
    }
    // The set yields plain text order, such as "10", "100", "9". Only a complete result is sorted
    // again, giving "9", "10", "100"; a broken-off one keeps the text order.
    Values.assign(found.begin(), found.end());
    if (result) {
        // Taken from the dataset actually read, which may be the lookup table with format settings
        // of its own.
        const char separator = source->FormatSettings().DecimalSeparator;
        std::sort(Values.begin(), Values.end(),
                  [separator](const std::string& a, const std::string& b) {
                      return CompareUniqueValues(a, b, separator) < 0;
                  });
    }
    return result;
}

// --- Storage -------------------------------------------------------------------------------------

void TVectorLayer::SaveTo(TPropertyStream& Stream)
{
    TFeatureLayer::SaveTo(Stream);
    Stream.CreateDir("Snapping");
    // The last argument of each write equals the default LoadFrom passes when reading the same
    // item; change the two together.
    Stream.WriteByte("FigureSnapOptions", FFigureSnapOptions, 0);
    Stream.WriteInteger("SnapLayerCount", int(FSnapLayers.size()), 0);
    for (size_t i = 0; i < FSnapLayers.size(); ++i)
        Stream.WriteInteger("SnapLayerId_" + std::to_string(i), FSnapLayers[i], -1);
    Stream.Close();
    Stream.WriteStrings("InfoFormat", FInfoFormat.get());
    if (FBrowserItemsList) {
        Stream.CreateDir("BrowserItems");
        Stream.WriteInteger("Count", int(FBrowserItemsList->size()), 0);
        for (size_t i = 0; i < FBrowserItemsList->size(); ++i) {
            const TBrowserItemsRec& rec = *(*FBrowserItemsList)[i];
            // Record 0 is stored as the item BrowserItems_0_DefId beside a directory
            // BrowserItems_0 with its columns. LoadFrom builds the same names.
            const std::string stem = "BrowserItems_" + std::to_string(i);
            Stream.WriteInteger(stem + "_DefId", rec.DefId, -1);
            Stream.CreateDir(stem);
            rec.BrowserItems->SaveTo(Stream);
            Stream.Close();
        }
        Stream.Close();
    }
}

void TVectorLayer::LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode)
{
    TFeatureLayer::LoadFrom(Stream, ErrorMode);
    // Without this directory the present snap settings stay as they are.
    if (Stream.OpenDir("Snapping")) {
        FFigureSnapOptions = Stream.ReadByte("FigureSnapOptions", 0);
        FSnapLayers.clear();
        // The stored count is limited by the stream's own, so a damaged value such as 2000000000
        // cannot drive the loop. A negative count reads nothing.
        const int count = std::min(Stream.ReadInteger("SnapLayerCount", 0), Stream.Count());
        for (int i = 0; i < count; ++i) {
            const int id = Stream.ReadInteger("SnapLayerId_" + std::to_string(i), -1);
            // An id of -1 means that the item was missing; it is skipped, and the list closes up.
            if (id != -1)
                FSnapLayers.push_back(id);
        }
        Stream.Close();
    }
    Stream.ReadStrings("InfoFormat", FInfoFormat.get());
    if (Stream.OpenDir("BrowserItems")) {
        if (!FBrowserItemsList)
            FBrowserItemsList = std::make_unique<std::vector<std::unique_ptr<TBrowserItemsRec>>>();
        // Destroys the records held so far, so pointers obtained earlier from GetDefIDBrowserItems
        // are invalid after loading.
        FBrowserItemsList->clear();
        const int count = std::min(Stream.ReadInteger("Count", 0), Stream.Count());
        for (int i = 0; i < count; ++i) {
            const std::string stem = "BrowserItems_" + std::to_string(i);
            auto rec = std::make_unique<TBrowserItemsRec>();
            rec->DefId = Stream.ReadInteger(stem + "_DefId", -1);
            rec->BrowserItems = std::make_unique<TBrowserItems>();
            // A record whose directory is missing is kept with no columns; UpdateBrowserItems can
            // fill it from the fields.
            if (Stream.OpenDir(stem)) {
                rec->BrowserItems->LoadFrom(Stream);
                Stream.Close();
            }
            FBrowserItemsList->push_back(std::move(rec));
        }
        Stream.Close();
    }
}

void TVectorLayer::ClientDataReloaded()
{
    TFeatureLayer::ClientDataReloaded();
    // Passing true makes active datasets fetch their figures again rather than only resync, since
    // those they hold may belong to the data just replaced.
    RefreshDatasets(true);
    RefreshRenderers({true, true, true});
}

// --- Neutral figure-level answers ------------------------------------------------------------

const std::vector<int>& TVectorLayer::GetDefIDs()
{
    // Filled on first use and then kept, so a change in what FillDefIDList would answer shows only
    // after FDefIDList has been reset.
    if (!FDefIDList) {
        FDefIDList = std::make_unique<std::vector<int>>();
        FillDefIDList(*FDefIDList);
    }
    return *FDefIDList;
}

void TVectorLayer::FillDefIDList(std::vector<int>& DefIDList)
{
    // The neutral answer treats the layer as one set of figures under the single id AllDefIds.
    DefIDList.push_back(AllDefIds);
}

TFigure* TVectorLayer::GetDefIDFigure(int DefID, int Index)
{
    TLayerFigureList list = GetDefIDFigures(DefID, false);
    if (list.List() == nullptr || Index < 0 || Index >= int(list.List()->size()))
        return nullptr;
    // The list handle ends here, but the figure stays valid: a figure list does not own its
    // figures.
    return (*list.List())[size_t(Index)];
}

int TVectorLayer::FindFigure(TFigure* Figure, int DefID)
{
    TLayerFigureList list = GetDefIDFigures(DefID, false);
    if (list.List() == nullptr)
        return -1;
    // Searches linearly and gives the place within this DefId's list, the same index
    // GetDefIDFigure takes.
    const auto it = std::find(list.List()->begin(), list.List()->end(), Figure);
    return it == list.List()->end() ? -1 : int(it - list.List()->begin());
}

double TVectorLayer::DistanceToFigure(TFigure* Figure, const TModelPoint& APos)
{
    return Figure->DistanceTo(APos, 0);
}

std::string TVectorLayer::GetDefIDText(int /*DefID*/)
{
    return Caption();
}

TImageIndex TVectorLayer::GetDefIDImageIndex(int /*DefID*/)
{
    return GetLayerImageIndex(false);
}

void TVectorLayer::DefineDatasetFields(TLayerDataset& ADataset, int /*DefID*/)
{
    // The field set depends on FigureReadOnlySupport, and the field readers below choose their
    // field count by the same answer. The two must agree, or places would point at the wrong
    // fields.
    CreateFigureFields(ADataset, FigureReadOnlySupport());
}

// Writes one built-in field of a figure into Buffer as raw bytes. False means no value: a field
// beyond the built-in ones, no figure, or a figure without bounds where a centre or box is asked
// for.
bool TVectorLayer::GetFigureFieldData(const TField& Field, TFigure* Figure, void* Buffer)
{
    const int index = FieldPlace(Field);
    const int builtIns = FigureReadOnlySupport() ? FigureFieldCountReadOnly : FigureFieldCount;
    if (index < 0 || index >= builtIns || Figure == nullptr)
        return false;
    // A null Buffer only asks whether there is a value. Otherwise it must have room for the type
    // passed, which is why the callers below cast to fixed sizes.
    const auto put = [Buffer](const auto& value) {
        if (Buffer != nullptr)
            std::memcpy(Buffer, &value, sizeof value);
        return true;
    };
    // True is stored as -1, a 16-bit value with all bits set; SetFigureFieldData takes any
    // non-zero value as true.
    const auto flag = [](bool value) { return std::int16_t(value ? -1 : 0); };
    switch (index) {
    case ffiFigure:
    case ffiSnapshot:
        // Copies the pointer itself, not the figure: the buffer holds an address that is good only
        // while the figure lives.
        return put(Figure);
    case ffiDefId:
        return put(std::int32_t(GetFigureDefId(Figure)));
    case ffiVisible:
        return put(flag(Figure->Visible()));
    case ffiSelected:
        return put(flag(Figure->Selected()));
    case ffiReadOnly:
        return put(flag(Figure->ReadOnly()));
    default:
        break;
    }
    // From the model bounds, with or without a view: a figure without
    // bounds has no centre and no box.
    const TModelRect b = Figure->Bounds();
    if (IsEmptyModelRect(b))
        return false;
    // Bounds from 10 to 30 in X give a centre of 20. The top edge is Ymax, as model Y grows
    // upwards.
    switch (index) {
    case ffiCenterX:
        return put((b.Xmin + b.Xmax) / 2);
    case ffiCenterY:
        return put((b.Ymax + b.Ymin) / 2);
    case ffiBoxLeft:
        return put(b.Xmin);
    case ffiBoxTop:
        return put(b.Ymax);
    case ffiBoxRight:
        return put(b.Xmax);
    default:
        return put(b.Ymin);
    }
}

bool TVectorLayer::SetFigureFieldData(const TField& Field, TFigure* Figure, const void* Buffer)
{
    const int index = FieldPlace(Field);
    const int builtIns = FigureReadOnlySupport() ? FigureFieldCountReadOnly : FigureFieldCount;
    if (index < 0 || index >= builtIns || Figure == nullptr)
        return false;
    // Only these three fields can be set. A write to another built-in field reports success and
    // changes nothing.
    if (index != ffiVisible && index != ffiSelected && index != ffiReadOnly)
        return true;
    // A null Buffer leaves the value at 0, so clearing one of these fields sets it to false.
    std::int16_t value = 0;
    if (Buffer != nullptr)
        std::memcpy(&value, Buffer, sizeof value);
    if (index == ffiVisible)
        Figure->SetVisible(value != 0);
    else if (index == ffiSelected)
        Figure->SetSelected(value != 0);
    else
        Figure->SetReadOnly(value != 0);
    // Called even when the new value equals the old one, so each such write marks the layer as
    // modified.
    FiguresChanged();
    return true;
}

} // namespace ovl
