#pragma once
// Enumerations that the inspector rows edit and the drawing helpers read: line
// styles, point and line text placements and text locations.

namespace ovl {

/// Line styles of the inspector's line rows.
enum TLineStyle {
    lsClear,
    lsDash,
    lsDot,
    lsDashDot,
    lsDashDotDot,
    lsSolid1,
    lsSolid2,
    lsSolid3,
    lsSolid4,
    lsSolid5,
    lsSolid6,
    lsSolid7,
    lsSolid8,
    lsSolid9,
    lsSolid10
};

/// Captions of the line styles, in TLineStyle order.
inline constexpr const char* LineStyleCaptions[] = {
    "Нет линии",
    "Штриховая",
    "Пунктирная",
    "Штрих-пунктирная",
    "Штрих-штрих-пунктирная",
    "Сплошная (толщина 1)",
    "Сплошная (толщина 2)",
    "Сплошная (толщина 3)",
    "Сплошная (толщина 4)",
    "Сплошная (толщина 5)",
    "Сплошная (толщина 6)",
    "Сплошная (толщина 7)",
    "Сплошная (толщина 8)",
    "Сплошная (толщина 9)",
    "Сплошная (толщина 10)",
};
/// Caption of the one solid style of a list that offers no thicker ones.
inline constexpr const char* SSolidLineStyle = "Сплошная";

/// Where a text stands relative to its point. Values 0, 3, 6 put the text's
/// right end at the point, 1, 4, 7 its centre and 2, 5, 8 its left end; values
/// 0 to 2 put the point at the bottom of the text block, 3 to 5 at its middle
/// and 6 to 8 at its top.
enum TPointTextPlacement {
    ptpRightBottom,
    ptpBottom,
    ptpLeftBottom,
    ptpRight,
    ptpCenter,
    ptpLeft,
    ptpRightTop,
    ptpTop,
    ptpLeftTop
};

/// Where a text stands along a line.
enum TLineTextPlacement {
    ltpTopCopy,
    ltpTopLeft,
    ltpTopCenter,
    ltpTopRight,
    ltpCenterCopy,
    ltpCenterLeft,
    ltpCenterCenter,
    ltpCenterRight,
    ltpBottomCopy,
    ltpBottomLeft,
    ltpBottomCenter,
    ltpBottomRight
};

/// Where a label goes relative to its figure.
enum TTextLocation {
    tlAuto,
    tlLeftUp,
    tlRightUp,
    tlCenterUp,
    tlLeftDown,
    tlRightDown,
    tlCenterDown
};

} // namespace ovl
