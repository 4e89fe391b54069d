#pragma once
// The shapes' exception and the messages it carries.

#include "platform/rtl/Exception.h"

namespace ovl {

/// Message: a point index outside the figure's points.
inline constexpr const char* SShapeBadPointIndex = "Недопустимый номер точки";
/// Message: a negative number of points to delete.
inline constexpr const char* SShapeBadPointCount = "Недопустимое число точек";
/// Message: points and heights of different lengths.
inline constexpr const char* SShapePointsZsMismatch =
    "Количество точек и соответствующих им высотных отметок различно";
/// Message: points and measures of different lengths.
inline constexpr const char* SShapePointsMsMismatch =
    "Количество точек и соответствующих им мер различно";
/// Message: a code that no shape class answers.
inline constexpr const char* SShapeUnsupportedFormat = "Фигура имеет неподдерживаемый формат";
/// Messages of the combining of figures: a nullptr item, an item of
/// another kind, no list for the new figures.
inline constexpr const char* SNilFigureInList = "В список фигур не могут входит пустые фигуры";
inline constexpr const char* SNotAFigureInList =
    "Заданный в списке фигур объект не является фигурой";
inline constexpr const char* SNoListForNewFigures = "Список для помещения новых фигур не задан";

/// An error of a shape figure's data or arguments.
class EShapeError : public Exception {
public:
    using Exception::Exception;
};

} // namespace ovl
