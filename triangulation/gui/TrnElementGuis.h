#pragma once
// The inspector companions of the triangulation's elements: read-only rows of
// the model's nodes, ribs and triangles, and the editable rows of source
// points, structural lines, regions and modifiers. Row captions take the axis names of the map
// view's transformator; nothing is added for a new object.

#include "figures/FigureGui.h"

namespace ovl {

class TStartupList;
class TTrnArea;
class TTrnBreak;
class TTrnModifier;
class TTrnNode;
class TTrnRib;
class TTrnSource;
class TTrnTriangle;
class TViewTransformator;

/// Row captions of the elements.
inline constexpr const char* STrnGeometry = "Геометрия";
inline constexpr const char* STrnParameters = "Параметры";
inline constexpr const char* STrnZError = "Ошибка Z";
inline constexpr const char* STrnNodeKind = "Тип узла";
inline constexpr const char* STrnCutOff = "Отсечено";
inline constexpr const char* STrnSmooth = "Сохраняет гладкость";
inline constexpr const char* STrnRibStart = "Положение начала";
inline constexpr const char* STrnRibEnd = "Положение конца";
inline constexpr const char* STrnTriangleKind = "Тип треугольника";
inline constexpr const char* STrnCommonZ = "Общая высота";
inline constexpr const char* STrnNoIsolines = "Не строить изолинии";
inline constexpr const char* STrnColor = "Цвет";
inline constexpr const char* STrnVertex = "Положение вершины %d";
inline constexpr const char* STrnNoHeight = "Высота не задана";
inline constexpr const char* STrnCutTriangles = "Разбивать треугольники";
inline constexpr const char* STrnPointCount = "Число точек";
inline constexpr const char* STrnPointPrefix = "Точка %d";
inline constexpr const char* STrnRegionKind = "Тип региона";
inline constexpr const char* STrnTrianglesColor = "Цвет треугольников";
inline constexpr const char* STrnContourCount = "Число контуров";
inline constexpr const char* STrnContour = "Контур %d";
inline constexpr const char* STrnModifierKind = "Тип";
inline constexpr const char* STrnModifierColor = "Цвет модификатора";

/// The inspector companion of a triangulation element of class TElement; its
/// rows are the element kind's own (each kind defines the members).
template <class TElement> class TTrnElementGui : public TFigureGui {
public:
    using TFigureGui::TFigureGui;
    /// The class information, under the companion's own name.
    static const TFigureGuiClassInfo& StaticClass();
    /// The element's rows (AddRows); none for a new object.
    void GetFigureProperties(IContainer* Container, TProperties& Properties,
                             TGetPropertiesOptions Options) override;

private:
    /// Adds the rows of Element, the figure shown, to Properties; T gives
    /// the view's axis names.
    void AddRows(const TViewTransformator& T, TProperties& Properties, const TElement& Element);
};

/// The companion of an input element, whose rows are edited in the
/// inspector.
template <class TElement> class TTrnEditableGui : public TTrnElementGui<TElement> {
public:
    using TTrnElementGui<TElement>::TTrnElementGui;
    /// The class information, under the companion's own name.
    static const TFigureGuiClassInfo& StaticClass();
    /// Takes the element's own rows (EditRow); false for others.
    bool SetFigureProperty(IContainer* Container, TProperty& Prop) override;

private:
    /// Applies the edited row Prop to Element, the figure shown; false for a
    /// row that is not the kind's.
    bool EditRow(IContainer* Container, TProperty& Prop, TElement& Element);
};

/// Rows of a model node: its position, height error and kind.
using TTrnNodeGui = TTrnElementGui<TTrnNode>;
/// Rows of a hard rib: its flags and both ends.
using TTrnRibGui = TTrnElementGui<TTrnRib>;
/// Rows of a model triangle: kind, common height of a flat one, isolines,
/// colour and corners (plan positions for a flat one).
using TTrnTriangleGui = TTrnElementGui<TTrnTriangle>;

/// Rows of a source point: position, no-height flag and (with a height) the
/// height; their edits go through the point's setters. Takes the position,
/// Y, height and no-height rows.
using TTrnSourceGui = TTrnEditableGui<TTrnSource>;
/// Rows of a structural line: options, point count and one row per point.
/// Takes the option, count and point rows.
using TTrnBreakGui = TTrnEditableGui<TTrnBreak>;
/// Rows of a region: kind, common height (kinds with one), options, colour
/// (kinds that colour), contour count, then per contour its point count and
/// points (under a heading of its own when there are several). Takes the
/// kind, height, option, colour, count and point rows; new contours are
/// squares of 100 pixels of the view.
using TTrnAreaGui = TTrnEditableGui<TTrnArea>;
/// Rows of a modifier: kind, colour (captioned for the painter or the
/// line), point count and one row per point. Takes the kind, colour, count
/// and point rows.
using TTrnModifierGui = TTrnEditableGui<TTrnModifier>;

/// Adds the unit that binds the elements to their companions.
void AddTriangulationGuiUnit(TStartupList& List);

} // namespace ovl
