#pragma once
// The base of the states of font items: one drawing variant of a point
// symbol, line type or fill, with its record form.

#include "exfonts/figures/Figures.h"
#include "exfonts/fonts/ExDrawParams.h"

#include <cstdint>
#include <string>
#include <utility>

namespace ovl {

class ExFontManager;
class TCustomExFontItem;
class TStream;

/// One state of a font item. Owned by a scale of its item; owns its figure
/// lists.
class TCustomSymbol {
public:
    virtual ~TCustomSymbol();
    TCustomSymbol(const TCustomSymbol&) = delete;
    TCustomSymbol& operator=(const TCustomSymbol&) = delete;

    /// The item that owns the state; null while it has none.
    TCustomExFontItem* ExfontItem() const { return FExfontItem; }
    /// The item's CheckCanModify; true for a state that no item owns.
    bool CheckCanModify(ExFontManager& Manager) const;
    /// The state's name (UTF-8).
    const std::string& StateDescription() const { return FStateDescription; }
    void SetStateDescription(std::string Value) { FStateDescription = std::move(Value); }
    /// The state radius in design units, recomputed through CalcRadius first
    /// when it is 0 or less.
    std::int16_t StateRadius();
    /// Sets the stored radius; 0 or less asks for recomputing.
    void SetStateRadius(std::int16_t Value) { FStateRadius = Value; }
    /// The slot of the state's automation twins (not owned).
    TTwinSlot& ComSlot() { return FCom; }

    /// Writes the state record of the current item version: the name, the
    /// radius as stored, then the fields of the kind.
    void SaveToStream(TStream& S);
    /// Reads a state record of item version `Version` into this new state.
    /// Raises EReadError or EExFontReadError; the state is then half read and
    /// must be dropped.
    void LoadFromStream(TStream& S, std::int32_t Version);

    /// The radius of the state in design units, computed from its figures.
    virtual int CalcRadius() = 0;
    /// Adds the replaceable colour indexes the state's figures use.
    virtual void GetColorsSet(TFigureColorSet& Colors) const = 0;
    /// The box of the state: for a point symbol the extremes of its figures
    /// (Top the largest y), in device offsets under `DrawRecord` when it is
    /// not null; for a line type its period with beginning and end; for a
    /// fill its tile.
    virtual TSingleRect GetBoundsRect(const TExDrawParams* DrawRecord) const = 0;
    /// True when any figure list of the state holds a figure.
    virtual bool HasFigures() const = 0;
    /// The list whose text placeholders the item counts: Figures, or
    /// PeriodFigures for a line type.
    virtual const TFigures& TextFigures() const = 0;

protected:
    explicit TCustomSymbol(TCustomExFontItem* AExfontItem);

    /// Writes the fields of the kind.
    virtual void SaveBody(TStream& S) = 0;
    /// Reads the fields of the kind in the form of item version `Version`.
    virtual void LoadBody(TStream& S, std::int32_t Version) = 0;

private:
    TTwinSlot FCom;
    TCustomExFontItem* FExfontItem;
    std::int16_t FStateRadius = 0;
    std::string FStateDescription;
};

} // namespace ovl
