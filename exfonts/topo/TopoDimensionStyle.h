#pragma once
// The look of a dimension line: an arrow style with a jog (a break zigzag)
// placed and scaled along the line, and leader lines that may be hidden.

#include "exfonts/topo/TopoArrowStyle.h"

namespace ovl {

/// Undo captions of the dimension style.
inline constexpr const char* SUndoJogLineShow = "Изменение отображения зигзага разрыва";
inline constexpr const char* SUndoJogLinePosition = "Изменение положения зигзага разрыва";
inline constexpr const char* SUndoJogLineFactor = "Изменение масштаба зигзага разрыва";
inline constexpr const char* SUndoLeadersShow = "Изменение видимости линии выноски";

/// Positions of the dimension's own rows in the unit's id block (48 is
/// taken and not used).
inline constexpr TTopoPropertyIdIndex tpiDimensionLeaders = TTopoPropertyIdIndex(47);
inline constexpr TTopoPropertyIdIndex tpiDimensionJog = TTopoPropertyIdIndex(53);
inline constexpr TTopoPropertyIdIndex tpiDimensionJogPosition = TTopoPropertyIdIndex(54);
inline constexpr TTopoPropertyIdIndex tpiDimensionJogFactor = TTopoPropertyIdIndex(55);

/// Limits of the jog's position along the line and of its scale.
inline constexpr double MinJogLinePosition = 0;
inline constexpr double MaxJogLinePosition = 1;
inline constexpr double MinJogLineFactor = 0.01;
inline constexpr double MaxJogLineFactor = 100;

/// A dimension line's look.
class TTopoDimensionStyle : public TTopoArrowStyle {
public:
    static const TTopoStyleClass ClassInfo;

    /// A style with the defaults of the default dimension style, set
    /// silently.
    TTopoDimensionStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);
    const TTopoStyleClass* ClassType() const override { return &ClassInfo; }

    /// The arrow items, then "JogLineShow", "JogLinePosition",
    /// "JogLineFactor" and "LeadersShow", each only when not default.
    void SaveGeometryTo(TPropertyStream& Stream) const override;
    /// Reads the items of SaveGeometryTo through the setters (clamped, and
    /// undoable for the values that change).
    void LoadGeometryFrom(TPropertyStream& Stream) override;
    /// The arrow part of Source, and its jog and leader settings when Source
    /// is a dimension style too.
    void Assign(const TTopoArrowStyle* Source) override;
    using TTopoArrowStyle::Assign;

    /// "Показывать линии выноски", the arrow rows with the dimension's
    /// captions, and "Зигзаг разрыва" with its position and scale in percent
    /// while it is shown; all disabled when Locked.
    void GetProperties(TProperties& AProperties, bool Locked) override;
    bool SetProperty(TProperty& Prop, bool StateClicked) override;

    bool JogLineShow() const { return FJogLineShow; }
    void SetJogLineShow(bool Value);
    /// Where the jog sits along the line, as a fraction 0 to 1.
    double JogLinePosition() const { return FJogLinePosition; }
    /// Stores Value forced into 0 to 1; NaN stores 0.
    void SetJogLinePosition(double Value);
    /// The jog's scale, 0.01 to 100.
    double JogLineFactor() const { return FJogLineFactor; }
    /// Stores Value forced into 0.01 to 100; NaN stores 0.01.
    void SetJogLineFactor(double Value);
    bool LeadersShow() const { return FLeadersShow; }
    void SetLeadersShow(bool Value);

protected:
    const TTopoArrowStyle* DefaultStyle() const override;
    void SetBuiltInDefaults() override;

private:
    bool FJogLineShow = false;
    double FJogLinePosition = 0.25;
    double FJogLineFactor = 1.0;
    bool FLeadersShow = true;
};

} // namespace ovl
