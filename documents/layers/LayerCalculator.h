#pragma once
// The dataset calculator over the layer dataset of a vector layer: field
// names stand for the values of the current figure, and aggregates visit the
// records the request style chooses by the figures' selection.

#include "databases/calculator/CustomDatasetCalculator.h"

namespace ovl {

class TFigure;
class TVectorLayer;

/// Which records an aggregate visits.
enum TLayerRequestStyle {
    lrsNewSet,  ///< every record
    lrsFromSet, ///< the records of selected figures
    lrsAppend,  ///< the records of unselected figures
    lrsRemove,  ///< the records of selected figures
};

class TLayerCalculator : public TCustomDatasetCalculator {
public:
    /// DefId -1 (every figure).
    explicit TLayerCalculator(TComponent* AOwner = nullptr);

    /// The layer whose dataset is used (not owned).
    TVectorLayer* Layer() const { return FLayer; }
    void SetLayer(TVectorLayer* Value);
    int DefId() const { return FDefId; }
    void SetDefId(int Value);
    TLayerRequestStyle Style() const { return FStyle; }
    void SetStyle(TLayerRequestStyle Value) { FStyle = Value; }

    /// Takes the layer's dataset for DefId when none is set yet, then
    /// calculates.
    void Calculate() override;
    /// Makes Figure the dataset's current record.
    void SetFigure(TFigure* Figure);

protected:
    bool AcceptRecord() override;

private:
    void TakeLayerDataset();

    TVectorLayer* FLayer = nullptr;
    int FDefId = -1;
    TLayerRequestStyle FStyle = lrsNewSet;
};

} // namespace ovl
