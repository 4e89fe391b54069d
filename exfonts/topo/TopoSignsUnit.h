#pragma once
// The unit of the topographic styles: its block of 58 inspector row ids,
// the current preview size of each sign-style kind, the catalogue holder's
// font list and the default styles the styles' SetDefaults copy. Its state
// is an object of the program, made when the unit starts; the accessors
// below reach the running program's (those that return a reference raise
// EUnitNotStarted naming the unit when no program has one).

#include <array>
#include <cstdint>
#include <string>

namespace ovl {

class ExFontManager;
class TProgramUnits;
class TTopoSymbolStyleAux;
class TTopoLineStyle;
class TTopoFillStyle;
class TTopoFontStyle;
class TTopoTextStyle;
class TTopoArrowStyle;
class TTopoDimensionStyle;

/// Number of row ids the unit takes.
inline constexpr int TopoPropertyIdCount = 58;
/// The unit's row ids, in the order they were taken.
using TTopoPropertyIds = std::array<std::int32_t, TopoPropertyIdCount>;

/// Positions in the id block. 9 to 55 serve the font, text, line, fill,
/// arrow and dimension styles (48 is taken and unused).
enum TTopoPropertyIdIndex {
    tpiSymbolLabel = 0,
    tpiSymbolDraw = 1,
    tpiSymbolGroup = 2,
    tpiSymbolSign = 3,
    tpiSymbolScale = 4,
    tpiSymbolRotation = 5,
    tpiSymbolTexts = 6,
    tpiSymbolColors = 7,
    tpiSymbolPreview = 8,
    tpiFontLabel = 9,
    tpiFontName = 10,
    tpiFontCharset = 11,
    tpiFontPreview = 12,
    tpiFontColor = 13,
    tpiFontStyle = 14,
    tpiFontSize = 15,
    tpiTextBack = 16, ///< the background check box
    tpiTextBackColor = 17,
    tpiTextPlacement = 18,
    tpiTextRotation = 19,
    tpiTextSkew = 20,
    tpiTextRatio = 21,
    tpiTextOffset = 22,
    tpiLineLabel = 23,
    tpiLineDraw = 24,
    tpiLineSign = 25, ///< the topographic-line check box
    tpiLineGroup = 26,
    tpiLineItem = 27,
    tpiLineColors = 28,
    tpiLineScale = 29,
    tpiLineReverse = 30,
    tpiLineWidth = 31,     ///< the width in paper units
    tpiLineViewWidth = 32, ///< the width in the view's distance units
    tpiLineBySegments = 33,
    tpiLineTexts = 34,
    tpiLinePreview = 35,
    tpiFillLabel = 36,
    tpiFillSigns = 37, ///< the sign-fill check box
    tpiFillGroup = 38,
    tpiFillItem = 39,
    tpiFillColors = 40,
    tpiFillScale = 41,
    tpiFillTexts = 42,
    tpiFillOffset = 43,
    tpiFillBack = 44, ///< the background check box
    tpiFillBackColor = 45,
    tpiFillPreview = 46,
    tpiTreeGroup = 56, ///< the group rows of a catalogue's inspector tree
    tpiTreeSign = 57,  ///< the sign and preview rows under a group row
};

/// The id block; all 0 until the unit was initialised.
const TTopoPropertyIds& TopoPropertyIds();
/// The id at position Index of the block.
inline std::int32_t TopoPropertyId(TTopoPropertyIdIndex Index)
{
    return TopoPropertyIds()[static_cast<std::size_t>(Index)];
}

/// The kinds of sign styles, each with its own current preview size.
enum TTopoPreviewKind { tpkSymbols, tpkLines, tpkFills };
/// A preview size: 0 "Очень крупно" to 4 "Очень мелко".
using TPreviewScale = int;
/// The factor of each preview size (4, 2, 1, 0.5, 0.25).
inline constexpr std::array<double, 5> PreviewScaleFactors = {4.0, 2.0, 1.0, 0.5, 0.25};
/// The current preview size of a kind (2, "Нормально", at start; never
/// saved). The reference stays valid for the life of the program.
TPreviewScale& TopoPreviewScale(TTopoPreviewKind Kind);

/// The font list of the catalogues, given to AddTopoSignsUnit; raises
/// Exception while the unit is not initialised.
ExFontManager& TopoSignsFontManager();
/// The default point sign style (sign $80000000, black, rotation 0, scale
/// 100, kind tskNone); raises Exception while the unit is not initialised.
const TTopoSymbolStyleAux& DefaultTopoSymbolStyle();
/// The default point sign style, or null while the unit is not initialised.
const TTopoSymbolStyleAux* FindDefaultTopoSymbolStyle();

/// The default line style (solid, black, width 0.2, scale 100); raises
/// Exception while the unit is not initialised.
const TTopoLineStyle& DefaultTopoLineStyle();
/// The default line style, or null while the unit is not initialised.
const TTopoLineStyle* FindDefaultTopoLineStyle();
/// The line style of callers that want no line (kind tlkNone); raises
/// Exception while the unit is not initialised.
const TTopoLineStyle& EmptyTopoLineStyle();

/// The default fill style (solid, back colour $C0C0C0, scale 100); raises
/// Exception while the unit is not initialised.
const TTopoFillStyle& DefaultTopoFillStyle();
/// The default fill style, or null while the unit is not initialised.
const TTopoFillStyle* FindDefaultTopoFillStyle();
/// The fill style of callers that want no fill (kind tfkNone); raises
/// Exception while the unit is not initialised.
const TTopoFillStyle& EmptyTopoFillStyle();

/// The default font style ("Arial", 1.0, black, no styles, character set
/// 1); raises Exception while the unit is not initialised.
const TTopoFontStyle& DefaultTopoFontStyle();
/// The default font style, or null while the unit is not initialised.
const TTopoFontStyle* FindDefaultTopoFontStyle();
/// The default text style (the default font, transparent, white
/// background, placement left top); raises Exception while the unit is not
/// initialised.
const TTopoTextStyle& DefaultTopoTextStyle();
/// The default text style, or null while the unit is not initialised.
const TTopoTextStyle* FindDefaultTopoTextStyle();
/// The sample text of the font styles' preview rows ("Пример текста" at
/// start; never saved). The reference stays valid for the life of the
/// program.
std::string& TopoFontSampleText();

/// Adds the unit to the program. Its initialisation gives the program the
/// unit's state, takes the 58 ids from NewPropertyId, in block order,
/// remembers Manager (which must outlive the program) for the catalogues and
/// makes the default styles; its finalisation frees the catalogue holder and
/// the default styles.
void AddTopoSignsUnit(TProgramUnits& Program, ExFontManager& Manager);

/// The default arrow style (line width 0.2, black, a normal solid arrow of
/// size 1), or null while the unit is not initialised.
const TTopoArrowStyle* FindDefaultTopoArrowStyle();
/// The default dimension style (the arrow's values, the jog hidden at 0.25
/// with scale 1, leaders shown), or null while the unit is not initialised.
const TTopoDimensionStyle* FindDefaultTopoDimensionStyle();

} // namespace ovl
