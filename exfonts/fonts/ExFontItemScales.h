#pragma once
// One scale of a font item: its scale value and its states.

#include "exfonts/fonts/CustomSymbol.h"

#include <memory>
#include <vector>

namespace ovl {

/// One drawing variant of an item, chosen by a scale index, with the same
/// number of states as every other scale of the item. Owns its states; the
/// item adds and removes them in all scales at once.
class TExFontItemScales {
public:
    /// No states, scale `AScale`.
    explicit TExFontItemScales(double AScale = 1.0) : FScale(AScale) {}

    /// The scale value the variant is chosen by. Default 1.
    double Scale() const { return FScale; }
    void SetScale(double Value) { FScale = Value; }
    /// The number of states.
    int Count() const { return static_cast<int>(FItemsList.size()); }
    /// State `Index`, 0 to Count() - 1 (checked); owned by the scale.
    TCustomSymbol& Item(int Index) const { return *FItemsList.at(Index); }

    /// Inserts `State` (not null) at `Index`, 0 to Count(); raises EListError
    /// outside.
    void Insert(int Index, std::unique_ptr<TCustomSymbol> State);
    /// Appends `State` (not null).
    void Add(std::unique_ptr<TCustomSymbol> State) { FItemsList.push_back(std::move(State)); }
    /// Frees and removes state `Index`; raises EListError outside 0 to
    /// Count() - 1.
    void Delete(int Index);

private:
    double FScale;
    std::vector<std::unique_ptr<TCustomSymbol>> FItemsList;
};

} // namespace ovl
