#pragma once
// The inspector companions of the triangulation's elements: read-only rows of
// the model's nodes, ribs and triangles, and the editable rows of source
// points, structural lines, regions and modifiers. Row captions take the axis names of the map
// view's transformator; nothing is added for a new object.

#include "figures/FigureGui.h"

namespace ovl {

class TStartupList;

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

/// Rows of a model node: its position, height error and kind.
class TTrnNodeGui : public TFigureGui {
public:
    using TFigureGui::TFigureGui;
    static const TFigureGuiClassInfo& StaticClass();
    void GetFigureProperties(IContainer* Container, TProperties& Properties,
                             TGetPropertiesOptions Options) override;
};

/// Rows of a hard rib: its flags and both ends.
class TTrnRibGui : public TFigureGui {
public:
    using TFigureGui::TFigureGui;
    static const TFigureGuiClassInfo& StaticClass();
    void GetFigureProperties(IContainer* Container, TProperties& Properties,
                             TGetPropertiesOptions Options) override;
};

/// Rows of a model triangle: kind, common height of a flat one, isolines,
/// colour and corners (plan positions for a flat one).
class TTrnTriangleGui : public TFigureGui {
public:
    using TFigureGui::TFigureGui;
    static const TFigureGuiClassInfo& StaticClass();
    void GetFigureProperties(IContainer* Container, TProperties& Properties,
                             TGetPropertiesOptions Options) override;
};

/// Rows of a source point: position, no-height flag and (with a height) the
/// height; their edits go through the point's setters.
class TTrnSourceGui : public TFigureGui {
public:
    using TFigureGui::TFigureGui;
    static const TFigureGuiClassInfo& StaticClass();
    void GetFigureProperties(IContainer* Container, TProperties& Properties,
                             TGetPropertiesOptions Options) override;
    /// Takes the position, Y, height and no-height rows; false for others.
    bool SetFigureProperty(IContainer* Container, TProperty& Prop) override;
};

/// Rows of a structural line: options, point count and one row per point.
class TTrnBreakGui : public TFigureGui {
public:
    using TFigureGui::TFigureGui;
    static const TFigureGuiClassInfo& StaticClass();
    void GetFigureProperties(IContainer* Container, TProperties& Properties,
                             TGetPropertiesOptions Options) override;
    /// Takes the option, count and point rows; false for others.
    bool SetFigureProperty(IContainer* Container, TProperty& Prop) override;
};

/// Rows of a region: kind, common height (kinds with one), options, colour
/// (kinds that colour), contour count, then per contour its point count and
/// points (under a heading of its own when there are several).
class TTrnAreaGui : public TFigureGui {
public:
    using TFigureGui::TFigureGui;
    static const TFigureGuiClassInfo& StaticClass();
    void GetFigureProperties(IContainer* Container, TProperties& Properties,
                             TGetPropertiesOptions Options) override;
    /// Takes the kind, height, option, colour, count and point rows; false
    /// for others. New contours are squares of 100 pixels of the view.
    bool SetFigureProperty(IContainer* Container, TProperty& Prop) override;
};

/// Rows of a modifier: kind, colour (captioned for the painter or the
/// line), point count and one row per point.
class TTrnModifierGui : public TFigureGui {
public:
    using TFigureGui::TFigureGui;
    static const TFigureGuiClassInfo& StaticClass();
    void GetFigureProperties(IContainer* Container, TProperties& Properties,
                             TGetPropertiesOptions Options) override;
    /// Takes the kind, colour, count and point rows; false for others.
    bool SetFigureProperty(IContainer* Container, TProperty& Prop) override;
};

/// Adds the unit that binds the elements to their companions.
void AddTriangulationGuiUnit(TStartupList& List);

} // namespace ovl
