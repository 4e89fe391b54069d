#pragma once
// A figure list turned into device offsets from the insertion point once, so
// that a pattern repeated along a line is replayed by moving the viewport
// origin instead of being transformed again for every copy.

#include "base/values/Colors.h"
#include "exfonts/figures/FigureTypes.h"
#include "exfonts/fonts/ExDrawParams.h"
#include "platform/rtl/Types.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ovl {

class TDeviceContext;
class TExFontFigure;
class TFigures;

/// The compiled form of one figure list. Entries refer to the figures'
/// texts, fonts and pictures: the list is valid only while its figures live.
class TCompiledFigures {
public:
    /// Compiles `Figures` under `Params` (rotation applied, mirror expected
    /// off) at `DS` pixels per caller unit, with pens 6 pixels wider when
    /// `Selected`. Contacts and unknown kinds get no entry. Reuses the
    /// storage of the previous compilation.
    void Compile(const TFigures& Figures, const TExDrawParams& Params, bool Selected, double DS);
    /// Draws the entries at the context's logical origin (move the viewport
    /// origin to place them). `Params` gives the texts and the character
    /// angle; `Selected` draws in the selection colour.
    void Play(TDeviceContext& DC, const TExDrawParams& Params, bool Selected) const;
    /// The number of entries.
    int Count() const { return static_cast<int>(FEntries.size()); }

private:
    struct TEntry {
        const TExFontFigure* Figure = nullptr;
        TColor Color = clBlack;
        int PenWidth = 1; ///< 0 to 255
        TFigureKind Kind = fkPoint;
        std::size_t First = 0; ///< first point in FPoints
        std::size_t Count = 0; ///< points in FPoints
        TRect Box;             ///< circles, arcs, pictures
        int CharHeight = 0;
        double W = 0; ///< text in a rectangle: ten times its width in pixels
        double H = 0; ///< text in a rectangle: its signed height in pixels
    };

    void PlayEntry(TDeviceContext& DC, const TEntry& E, const TExDrawParams& Params,
                   bool Selected) const;

    std::vector<TEntry> FEntries;
    std::vector<TPoint> FPoints;
};

/// Compiles into the calling thread's compiled list.
void CompileExFigures(const TFigures& Figures, const TExDrawParams& Params, bool Selected,
                      double DS);
/// Plays the calling thread's compiled list at the viewport origin.
void PlayExFigures(TDeviceContext& DC, const TExDrawParams& Params, bool Selected);

} // namespace ovl
