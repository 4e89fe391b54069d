#pragma once
// A catalogue of topographic signs: one installed sign font seen as named
// groups (its items) of named signs (the states of an item), addressed by
// sign codes; the ten signs used last, kept in the user's registry hive; the
// tree view and inspector tree of a sign picker; the text export.

#include "controls/inspector/PropertyLabelRows.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/topo/TopoSignCode.h"

#include <string>
#include <vector>

namespace ovl {

class TCustomTreeView;
class TProperties;
class TStrings;

/// The kind of a catalogue.
enum TExFontType { eftSymbol, eftLine, eftFill };

/// Most last-used signs a catalogue keeps.
inline constexpr int MaxLastUsedSigns = 10;
/// The registry key (below the product's branch) of the last-used signs.
inline constexpr const char* LastUsedSignsKey = "\\LastUsedSigns";
/// Texts of the catalogues.
inline constexpr const char* SSignDescriptionFormat = "%s: %s";
inline constexpr const char* SNoSignNode = "(нет)";
inline constexpr const char* SExportGroupLine = "Группа %s (№%d)";
inline constexpr const char* SSignPreviewRow = "Просмотр";
/// Images of the catalogue trees.
inline constexpr int NoSignImage = 16;
inline constexpr int SignGroupImage = 476;
inline constexpr int SignNameRowImage = 37;
inline constexpr int SignPreviewRowImage = 135;

/// The font name, fallback font name, registry value and tree image of a
/// catalogue kind.
struct TExFontTypeFacts {
    const char* FontName;
    const char* FallbackFontName;
    const char* LastUsedValue;
    int SignImage;
};
/// The facts of Type.
const TExFontTypeFacts& ExFontTypeFacts(TExFontType Type);

/// The catalogue of one sign font. Its font is looked up once, at creation.
class TTopographicSignSet {
public:
    /// Reads the last-used list of the kind from the user's hive (failures
    /// leave it as far as it got), then finds the font by its name, else by
    /// its fallback name (NoExFont when neither is in Manager's list).
    /// Manager must outlive the catalogue.
    TTopographicSignSet(ExFontManager& Manager, TExFontType AExFontType);
    virtual ~TTopographicSignSet() = default;
    TTopographicSignSet(const TTopographicSignSet&) = delete;
    TTopographicSignSet& operator=(const TTopographicSignSet&) = delete;

    /// The font's handle; NoExFont without one.
    HExFont ExFont() const { return FExFont; }
    TExFontType ExFontType() const { return FExFontType; }
    /// The font list the catalogue reads.
    ExFontManager& Manager() const { return FManager; }
    /// The number of groups: the font's SymbolNumber + 1, 0 without a font.
    int GroupCount() const;
    /// The group names (read once and kept).
    const std::vector<std::string>& Groups() const;

    /// The names of the sign's group and of the sign; false for NoTopoSign, a
    /// sign the font does not hold, or when a query fails (the names keep
    /// what was set).
    bool GetSignGroupAndName(TTopoSignCode Sign, std::string& GroupName,
                             std::string& SignName) const;
    /// Format (empty: "%s: %s") with the group and sign names; false as
    /// GetSignGroupAndName.
    bool GetSignDescription(TTopoSignCode Sign, std::string& Description,
                            const std::string& Format = {}) const;
    /// The sign's name; empty on failure.
    std::string GetSignName(TTopoSignCode Sign) const;
    /// The name of the sign's group; false for NoTopoSign.
    bool GetSignGroup(TTopoSignCode Sign, std::string& GroupName) const;
    /// The number of signs of Group (0 for no such group).
    int GetSignCount(int Group) const;
    /// The sign names of Group in order.
    std::vector<std::string> GetSignNames(int Group) const;
    /// Appends the sign names of the group to Strings, each with its code as
    /// the line's object.
    void FillStrings(TStrings& Strings, int GroupIndex) const;

    /// The signs used last, newest first, at most ten.
    const std::vector<TTopoSignCode>& LastUsedCodes() const { return FLastUsedCodes; }
    /// Moves or puts Sign first in the last-used list (at most ten kept) and
    /// writes the list to the user's hive (failures there are swallowed).
    /// Nothing for NoTopoSign.
    void AddLastUsed(TTopoSignCode Sign);

    /// Fills TreeView: "(нет)" with AddNone, the last-used signs, then each
    /// group (collapsed) with its signs; the node of SelectSign (the first
    /// one met) is selected and made the top item. Node data are the codes.
    void BuildTreeView(TCustomTreeView& TreeView, TTopoSignCode SelectSign, bool AddNone) const;
    /// Writes the groups and their signs ("  <code in hex> <name>") as a
    /// Windows-1251 text file.
    void ExportToTextFile(const std::string& FileName) const;
    /// Adds a collapsed row per group whose sign names contain NameSubstring
    /// (trimmed, in any case; every group when blank); a group's sign rows,
    /// with a preview row each when PreviewPainter is set, are made on its
    /// first expansion.
    void PrepareTree(TProperties& Properties, const std::string& NameSubstring,
                     const TPropertyPaintEvent& PreviewPainter) const;
    /// The scale entry of Sign for the map scale 1:BaseScale: 2 up to 1000
    /// (or not a number), 1 below 5000, else 0; 0 when the item has fewer
    /// scales.
    std::uint8_t SelectScaleIndex(TTopoSignCode Sign, double BaseScale) const;

private:
    void ReadLastUsed();
    void WriteLastUsed() const;

    ExFontManager& FManager;
    HExFont FExFont = NoExFont;
    TExFontType FExFontType;
    mutable std::vector<std::string> FGroups;
    std::vector<TTopoSignCode> FLastUsedCodes;
};

} // namespace ovl
