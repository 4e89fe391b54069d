#pragma once
// The look of an arrow line: its colour, width and the mark at its end.
// The style draws nothing itself; the figures that use it draw the line and
// the mark. It stores itself in property streams and offers inspector rows.

#include "base/values/Colors.h"
#include "exfonts/topo/CustomTopoStyle.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "platform/automation/TwinSlot.h"

#include <array>
#include <cstdint>
#include <string>

namespace ovl {

class TProperties;

/// The mark at the end of an arrow or dimension line; stored as its ordinal.
enum TNotchKind : std::uint8_t {
    nkNone,
    nkArrowShortSolid,
    nkArrowShortSemi,
    nkArrowShortLines,
    nkArrowNormalSolid,
    nkArrowNormalSemi,
    nkArrowNormalLines,
    nkArrowLongSolid,
    nkArrowLongSemi,
    nkArrowLongLines,
    nkCircleSolid,
    nkCircleEmpty,
    nkRhombSolid,
    nkRhombEmpty,
    nkSlashForward,
    nkSlashBackward,
};
/// The number of notch kinds.
inline constexpr int NotchKindCount = 16;
/// The inspector image of the first kind; one image per kind follows.
inline constexpr int NotchKindFirstImage = 3367;

/// Undo captions of the arrow style.
inline constexpr const char* SUndoArrowLineWidth = "Изменение толщины стрелки";
inline constexpr const char* SUndoArrowLineColor = "Изменение цвета стрелки";
inline constexpr const char* SUndoArrowNotchKind = "Изменение типа окончания стрелки";
inline constexpr const char* SUndoArrowNotchSize = "Изменение размера окончания стрелки";
/// The description of arrow and dimension styles.
inline constexpr const char* SArrowStyleDescription = "Не доделано";

/// Positions of the arrow rows in the unit's id block (the dimension style
/// shows them too).
inline constexpr TTopoPropertyIdIndex tpiArrowColor = TTopoPropertyIdIndex(49);
inline constexpr TTopoPropertyIdIndex tpiArrowWidth = TTopoPropertyIdIndex(50);
inline constexpr TTopoPropertyIdIndex tpiArrowNotchKind = TTopoPropertyIdIndex(51);
inline constexpr TTopoPropertyIdIndex tpiArrowNotchSize = TTopoPropertyIdIndex(52);

/// The captions of the notch kinds in the arrow style's combo, in kind order.
const std::array<std::string, NotchKindCount>& ArrowNotchCaptions();
/// The same for the dimension style (the first entry differs).
const std::array<std::string, NotchKindCount>& DimensionNotchCaptions();

/// An arrow line's look. Line width is in paper millimetres.
class TTopoArrowStyle : public TCustomTopoStyle {
public:
    static const TTopoStyleClass ClassInfo;

    /// A style with the defaults of the default arrow style, set silently.
    TTopoArrowStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);
    ~TTopoArrowStyle() override;
    const TTopoStyleClass* ClassType() const override { return &ClassInfo; }

    /// Copies the default style of the class (the values of the arrow
    /// defaults when the unit is not initialised), through the setters.
    void SetDefaults() override;
    /// "Не доделано" for arrow and dimension styles alike.
    std::string GetDescription() const override;
    /// The appearance items, in directory DirName when it is not empty.
    void SaveTo(TPropertyStream& Stream, const std::string& DirName) const override;
    /// Assigns the appearance items directly (no undo); nothing when
    /// DirName is given and its directory is absent.
    void LoadFrom(TPropertyStream& Stream, const std::string& DirName) override;
    /// "LineWidth", "LineColor" and "NotchKind" in the current directory,
    /// each only when it differs from its default.
    void SaveAppearanceTo(TPropertyStream& Stream) const;
    /// Reads what SaveAppearanceTo wrote, without undo; a missing item reads
    /// as its default.
    void LoadAppearanceFrom(TPropertyStream& Stream);
    /// "NotchSize" when it is not 1 (descendants add theirs).
    virtual void SaveGeometryTo(TPropertyStream& Stream) const;
    /// Reads the geometry items (missing ones as their defaults) through the
    /// setters: an undoable change of the values that differ.
    virtual void LoadGeometryFrom(TPropertyStream& Stream);
    /// Line width, colour, notch kind and size of Source through the
    /// setters (each its own undo step); nothing for a null Source.
    virtual void Assign(const TTopoArrowStyle* Source);
    using TCustomTopoStyle::Assign;

    /// The rows "Цвет линии", "Толщина линии, <paper unit>", "Тип окончания"
    /// (with "Размер окончания" unless there is no mark); all disabled when
    /// Locked.
    virtual void GetProperties(TProperties& AProperties, bool Locked);
    bool SetProperty(TProperty& Prop, bool StateClicked) override;

    /// Line width in paper millimetres; any value is stored.
    double LineWidth() const { return FLineWidth; }
    void SetLineWidth(double Value);
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor Value);
    TNotchKind NotchKind() const { return FNotchKind; }
    /// Any byte is stored as it is (stored forms keep what they read).
    void SetNotchKind(TNotchKind Value);
    /// Size of the end mark in paper millimetres.
    double NotchSize() const { return FNotchSize; }
    void SetNotchSize(double Value);

    /// The slot of the style's automation twins (not owned).
    TTwinSlot& ComSlot() { return FCom; }

protected:
    /// The rows of colour, width and notch kind with its size into Rows;
    /// NotchCaptions name the kinds, KindCaption and SizeCaption the rows.
    void AddArrowRows(TProperties& Rows, bool Locked,
                      const std::array<std::string, NotchKindCount>& NotchCaptions,
                      const char* KindCaption, const char* SizeCaption);
    /// SetNotchKind with a combo's item; an item outside the kinds (no
    /// selection) changes nothing.
    void SetNotchKindItem(int Item);
    /// The default instance of the style's own class, or null while the
    /// unit is not initialised.
    virtual const TTopoArrowStyle* DefaultStyle() const;
    /// The defaults' values through the setters, where no default instance
    /// is there to copy (the default instance itself, or no unit).
    virtual void SetBuiltInDefaults();

private:
    TTwinSlot FCom;
    double FLineWidth = 0.2;
    TColor FLineColor = 0;
    TNotchKind FNotchKind = nkArrowNormalSolid;
    double FNotchSize = 1.0;
};

} // namespace ovl
