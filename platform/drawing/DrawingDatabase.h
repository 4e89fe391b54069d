#pragma once
// The in-memory drawing database: layers, text styles, blocks with their
// entities, the active viewport; saved as DXF of the version asked for.

#include "platform/drawing/DrawingBlock.h"
#include "platform/drawing/DrawingSourceFile.h"
#include "platform/rtl/CodePage.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ovl {

/// A layer: a name, the colour, line type and weight of the entities
/// without their own, and whether it is switched off or frozen (either
/// hides its entities), locked against change, left out of plots.
struct TDrawingLayer {
    std::string Name;
    COLORREF Color = 0xFFFFFF;
    bool Off = false;
    bool Frozen = false;
    bool Locked = false;
    bool Plotted = true;
    std::string LineType = "Continuous";
    /// Hundredths of a millimetre; -3 the drawing's default.
    int LineWeight = -3;
    /// The groups of the record it was read from ("" for one made here).
    std::string Source;
};

/// A line type: its dashes in drawing units, a dash positive, a gap
/// negative, a dot 0, repeated along a line; none for a solid line.
struct TDrawingLineType {
    std::string Name;
    std::string Description;
    std::vector<double> Pattern;
    /// The groups of the record it was read from ("" for one made here).
    std::string Source;
};

/// A text style: its name and the font it draws with.
struct TDrawingTextStyle {
    std::string Name;
    std::string FontName;
    bool Bold = false;
    bool Italic = false;
    /// The font's character set (0 ANSI, 204 Cyrillic, ...).
    int Charset = 0;
    int PitchAndFamily = 0;
    /// Width of the characters against their height's (1 the font's own).
    double WidthFactor = 1;
    /// Slant of the characters from upright, clockwise (degrees).
    double Oblique = 0;
    /// The groups of the record it was read from ("" for one made here).
    std::string Source;
};

/// The viewport the drawing opens in: its centre and the extent it shows.
struct TDrawingViewport {
    TDrawingPoint Center;
    double Width = 0;
    double Height = 0;
};

/// A drawing held in memory. Names of layers, styles and blocks compare
/// without regard to case (Cyrillic letters included), as DXF readers do.
class TDrawingDatabase {
public:
    /// An empty drawing: layer "0", style "Standard", model and paper space.
    TDrawingDatabase();
    ~TDrawingDatabase();
    TDrawingDatabase(const TDrawingDatabase&) = delete;
    TDrawingDatabase& operator=(const TDrawingDatabase&) = delete;

    /// The model space.
    TDrawingBlock& ModelSpace() const { return *FBlocks[0]; }
    /// The paper space.
    TDrawingBlock& PaperSpace() const { return *FBlocks[1]; }

    /// The layer `name`, made (with the colour white) when absent. Raises
    /// EDrawingError for a name a drawing cannot hold (IsValidName).
    TDrawingLayer& AddLayer(const std::string& name);
    /// The layer `name`, or nullptr.
    const TDrawingLayer* FindLayer(const std::string& name) const;
    /// The layers, "0" first.
    const std::vector<TDrawingLayer>& Layers() const { return FLayers; }
    /// Sets the colour of an existing layer; raises EDrawingError when absent.
    void SetLayerColor(const std::string& name, COLORREF color);

    /// A new block definition with its base point. Raises EDrawingError for a
    /// name taken or invalid, adding nothing.
    TDrawingBlock& AddBlock(const std::string& name, TDrawingPoint origin = {});
    /// The block (or layout) `name`, or nullptr.
    TDrawingBlock* FindBlock(const std::string& name) const;
    /// The block `name`; raises EDrawingError when absent.
    TDrawingBlock& Block(const std::string& name) const;
    /// Number of blocks, the two layouts included.
    size_t BlockCount() const { return FBlocks.size(); }
    /// Block `index`: 0 model space, 1 paper space, then the definitions in order.
    TDrawingBlock& BlockAt(size_t index) const { return *FBlocks.at(index); }

    /// The line type `name`, made solid when absent. Raises EDrawingError
    /// for an invalid name.
    TDrawingLineType& AddLineType(const std::string& name);
    /// The line type `name`, or nullptr; "Continuous", "ByLayer" and
    /// "ByBlock" are the drawing's own and never in the table.
    const TDrawingLineType* FindLineType(const std::string& name) const;
    /// The line types read or added, in order.
    const std::vector<TDrawingLineType>& LineTypes() const { return FLineTypes; }

    /// The style `name`, made with the font "Arial" when absent. Raises
    /// EDrawingError for an invalid name.
    TDrawingTextStyle& AddTextStyle(const std::string& name);
    /// The style `name`, or nullptr.
    TDrawingTextStyle* FindTextStyle(const std::string& name);
    /// The styles, "Standard" first.
    const std::vector<TDrawingTextStyle>& TextStyles() const { return FTextStyles; }

    /// The code page the drawing's texts are saved in before DXF 2007 (and
    /// which its header names in every version): Windows-1251 at first, the
    /// one of the file a reader read.
    const TCodePage& CodePage() const { return FCodePage; }
    /// Saves the texts in the Windows code page `number` (874, 932, 936, 949,
    /// 950, 1250..1258, ...) from now on. Raises EDrawingError, changing
    /// nothing, for a code page the system cannot convert.
    void SetCodePage(int number);
    /// The viewport the drawing opens in.
    TDrawingViewport& ActiveViewport() { return FViewport; }
    const TDrawingViewport& ActiveViewport() const { return FViewport; }

    /// What the drawing keeps of the DXF file it was read from; nullptr for
    /// a drawing made here.
    const TDrawingSourceFile* SourceFile() const { return FSourceFile.get(); }
    /// Keeps `file` as what the drawing was read from (the reader sets it).
    void SetSourceFile(std::unique_ptr<TDrawingSourceFile> file) { FSourceFile = std::move(file); }

    /// Writes the drawing to fileName in the form of `saveAsType` (the save-as
    /// values of DXF: 49, 37, 25, 13, 9, 5, 1, -4, -5). The old file survives
    /// any failure. DWG and DWT values, and unknown ones, raise EDrawingError
    /// before the file is touched. Answers one note for the user per kind of
    /// thing the version saved in cannot hold and the file leaves out; empty
    /// when it holds all.
    std::vector<std::string> SaveAs(const std::string& fileName, int saveAsType) const;

    /// A name the drawing can hold: not empty, at most 255 characters, none of
    /// < > / \ " : ; ? * | = ` and no control characters.
    static bool IsValidName(const std::string& name);

private:
    std::vector<TDrawingLayer> FLayers;
    std::vector<TDrawingTextStyle> FTextStyles;
    std::vector<TDrawingLineType> FLineTypes;
    std::vector<std::unique_ptr<TDrawingBlock>> FBlocks;
    // Positions in the vectors above by the case-folded name: a drawing of
    // many names is read in time linear in them.
    std::unordered_map<std::string, std::size_t> FLayerIndex;
    std::unordered_map<std::string, std::size_t> FStyleIndex;
    std::unordered_map<std::string, std::size_t> FLineTypeIndex;
    std::unordered_map<std::string, std::size_t> FBlockIndex;
    TDrawingViewport FViewport;
    TCodePage FCodePage;
    std::unique_ptr<TDrawingSourceFile> FSourceFile;
};

} // namespace ovl
