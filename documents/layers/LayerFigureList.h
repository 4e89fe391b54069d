#pragma once
// A list of figures handed out by a vector layer: either the layer's own
// list, borrowed for the moment, or a list made for the caller, who then
// owns it. Either way the caller never frees what it does not own.

#include <memory>
#include <utility>
#include <vector>

namespace ovl {

class TFigure;

/// Figures in the order of a layer; the figures are never owned.
using TLayerFigures = std::vector<TFigure*>;

/// A borrowed or an owned figure list, or none.
class TLayerFigureList {
public:
    /// No list.
    TLayerFigureList() = default;
    /// The layer's own list (it must outlive this handle).
    static TLayerFigureList Borrow(const TLayerFigures& list)
    {
        TLayerFigureList result;
        result.FList = &list;
        return result;
    }
    /// A list made for the caller.
    static TLayerFigureList Own(TLayerFigures list)
    {
        TLayerFigureList result;
        result.FOwned = std::make_unique<TLayerFigures>(std::move(list));
        result.FList = result.FOwned.get();
        return result;
    }

    /// The figures; nullptr when the layer gave no list.
    const TLayerFigures* List() const { return FList; }
    /// Whether the list was made for the caller.
    bool Copy() const { return FOwned != nullptr; }
    /// The figures as a list of the caller's own (moved out of an owned list,
    /// copied from a borrowed one; empty without a list).
    TLayerFigures Take()
    {
        if (FOwned) {
            TLayerFigures result = std::move(*FOwned);
            FOwned.reset();
            FList = nullptr;
            return result;
        }
        return FList != nullptr ? *FList : TLayerFigures();
    }

    /// The figures to change: an owned list as it is, a borrowed one copied
    /// on the first call (the layer's own list is never changed through
    /// this handle); an empty list of the caller's own without a list.
    TLayerFigures& Modifiable()
    {
        if (!FOwned) {
            FOwned = std::make_unique<TLayerFigures>(FList != nullptr ? *FList : TLayerFigures());
            FList = FOwned.get();
        }
        return *FOwned;
    }

private:
    const TLayerFigures* FList = nullptr;
    std::unique_ptr<TLayerFigures> FOwned;
};

} // namespace ovl
