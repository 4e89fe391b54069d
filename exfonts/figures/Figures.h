#pragma once
// The ordered list of figures one state of a font item draws, with its record
// form.

#include "exfonts/figures/ExFontFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "platform/automation/TwinSlot.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

namespace ovl {

class ExFontManager;
class TCustomSymbol;
class TStream;

/// A set of replaceable colour indexes 0 to 7 (bit i for AdjustColor i).
using TFigureColorSet = std::bitset<8>;

/// The figures of one state in drawing order, owned by the list. The figures
/// a record brings are made in a pool of the list's own (a font holds tens of
/// thousands of small figures); the pool's memory goes with the list, or with
/// Clear, a figure deleted alone only ending its life there. Contact
/// figures stand as a run at the end: contact number k is the figure at
/// Count() - 1 - k.
class TFigures {
public:
    /// An empty list of the state `ACustomSymbol` (null for a free list).
    explicit TFigures(TCustomSymbol* ACustomSymbol = nullptr) : FCustomSymbol(ACustomSymbol) {}
    TFigures(const TFigures&) = delete;
    TFigures& operator=(const TFigures&) = delete;

    /// The state that owns the list; null for a free list.
    TCustomSymbol* CustomSymbol() const { return FCustomSymbol; }
    /// The owning state's CheckCanModify; false for a list of no state.
    /// Edits of the list and its figures ask it first.
    bool CheckCanModify(ExFontManager& Manager) const;
    /// The number of figures.
    int Count() const { return static_cast<int>(FItems.size()); }
    /// Figure `Index`, 0 to Count() - 1 (checked); owned by the list.
    TExFontFigure& Item(int Index) const { return *FItems.at(Index); }
    /// True when every figure is a point, segment, polyline, rectangle outline
    /// or contact (true for an empty list). As read from a record until
    /// AddFigure or CheckOnlyLines recomputes it.
    bool OnlyLines() const { return FOnlyLines; }

    /// Reads a list record of item version `Version` and appends its figures.
    /// Raises EExFontReadError naming the list and the figure when the record
    /// is cut, holds a figure of an unreadable kind or a count its bytes
    /// cannot hold; the list is then left as it was.
    void LoadFromStream(TStream& S, std::int32_t Version);
    /// Writes the list record: OnlyLines as it stands, the count and every
    /// figure in the current form.
    void SaveToStream(TStream& S);

    /// Inserts `Figure` (not null) just before the trailing run of contacts,
    /// so a new contact gets the highest contact number; recomputes
    /// OnlyLines. Returns the index used.
    int AddFigure(std::unique_ptr<TExFontFigure> Figure);
    /// Appends `Figure` (not null) after every figure, contacts included;
    /// OnlyLines is left as it was. Returns its index.
    int AppendFigure(std::unique_ptr<TExFontFigure> Figure);
    /// Moves the figure at `FromIndex` to `ToIndex` (both checked), the
    /// figures between shifting by one.
    void MoveFigure(int FromIndex, int ToIndex);
    /// Removes and frees the first occurrence of `Figure`; nothing when it is
    /// not in the list. OnlyLines is left as it was.
    void DeleteFigure(const TExFontFigure* Figure);
    /// Frees every figure.
    void Clear();

    /// The length of the trailing run of contact figures.
    int GetContactNumber() const;
    /// Adds to `Colors` the AdjustColor of every figure other than pictures
    /// (and figures of unknown kinds) and contacts whose AdjustColor is 0 to 7.
    void GetColorsSet(TFigureColorSet& Colors) const;
    /// Recomputes OnlyLines from the figures.
    void CheckOnlyLines();
    /// The slot of the list's automation twins (not owned).
    TTwinSlot& ComSlot() { return FCom; }

private:
    TTwinSlot FCom;
    TCustomSymbol* FCustomSymbol;
    /// The pools of the records read, one a record; declared before FItems,
    /// they outlive its figures.
    std::vector<std::unique_ptr<std::pmr::monotonic_buffer_resource>> FPools;
    std::vector<TPooledFigure> FItems;
    bool FOnlyLines = true;
};

} // namespace ovl
