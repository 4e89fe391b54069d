#pragma once
// The exceptions of triangulated surfaces, each with its one fixed message.

#include "platform/rtl/Exception.h"
#include "shapes/overlay/PolygonTriangulation.h"

#include <cstddef>

namespace ovl {

/// Messages of the triangulation's exceptions.
inline constexpr const char* STrnNoTriangles = "В триангуляции нет треугольников";
inline constexpr const char* STrnNeedAtLeast3Point =
    "Для построения триангуляции требуется не менее трёх точек";
inline constexpr const char* STrnNeedAtLeast3DifferentPoint =
    "Для построения триангуляции требуется не менее трёх различных неколлинеарных точек";
inline constexpr const char* STrnInvalidXYRange =
    "Диапазон изменения координат X и Y должен не превышать $80000000 (2147483648)";
inline constexpr const char* STrnInvalidSignature = "Неверная сигнатура триангуляции";
inline constexpr const char* STrnInternalError = "Внутренняя ошибка триангуляции";
inline constexpr const char* STrnStructCross = "Пересечение структурных линий запрещено";
inline constexpr const char* STrnInsertingSegmentsInfiniteLoop =
    "Вставка структурных отрезков не завершается: слишком много повторных попыток";
inline constexpr const char* STrnCheckIntegerFormat =
    "Данная операция допустима только для триангуляции с целочисленными входными данными";
inline constexpr const char* STrnCheckSingleFormat =
    "Данная операция допустима только для триангуляции с одинарной точности вещественными "
    "входными данными";
inline constexpr const char* STrnCheckDoubleFormat =
    "Данная операция допустима только для триангуляции с двойной точности вещественными "
    "входными данными";
inline constexpr const char* STrnCoordinateRange =
    "Значение координаты не может быть сохранено в формате хранения триангуляции";
inline constexpr const char* STrnBreakMinPoints =
    "Структурная линия не может содержать меньше двух точек";

/// Base of the triangulation's exceptions; raised itself for the format checks
/// and the saving errors.
class ETrnException : public Exception {
public:
    using Exception::Exception;
};

/// An operation that needs triangles met an empty model.
class ETrnNoTriangles : public ETrnException {
public:
    ETrnNoTriangles() : ETrnException(STrnNoTriangles) {}
};

/// A build with fewer than three points.
class ETrnNeedAtLeast3Point : public ETrnException {
public:
    ETrnNeedAtLeast3Point() : ETrnException(STrnNeedAtLeast3Point) {}
};

/// A build whose points share one position or one line.
class ETrnNeedAtLeast3DifferentPoint : public ETrnException {
public:
    ETrnNeedAtLeast3DifferentPoint() : ETrnException(STrnNeedAtLeast3DifferentPoint) {}
};

/// Integer input spread over 2^31 or more in X or Y.
class ETrnInvalidXYRange : public ETrnException {
public:
    ETrnInvalidXYRange() : ETrnException(STrnInvalidXYRange) {}
};

/// A triangulation file with a foreign signature.
class ETrnInvalidSignature : public ETrnException {
public:
    ETrnInvalidSignature() : ETrnException(STrnInvalidSignature) {}
};

/// The model's topology is inconsistent.
class ETrnInternalError : public ETrnException {
public:
    ETrnInternalError() : ETrnException(STrnInternalError) {}
};

/// A model that would outgrow what its slot numbers can name: more nodes or
/// triangles made at once than one segment holds, or more segments than an
/// arena numbers. The message names the limits.
class ETrnModelTooLarge : public ETrnException {
public:
    /// NodesAtOnce and TrianglesAtOnce: the most one build or load makes;
    /// Segments: how many such parts a model holds of each kind.
    ETrnModelTooLarge(std::size_t NodesAtOnce, std::size_t TrianglesAtOnce, std::size_t Segments);
};

/// A build whose points, though distinct, lie closer together than the
/// doubles tell apart at their distance from the origin; the message names
/// that precision.
class ETrnBelowPrecision : public ETrnException {
public:
    /// Step: the spacing of the doubles there, in model units.
    explicit ETrnBelowPrecision(double Step);
};

/// Structural lines cross while crossings are forbidden.
class ETrnStructCross : public ETrnException {
public:
    ETrnStructCross() : ETrnException(STrnStructCross) {}
};

/// The insertion of structural segments does not come to an end. It is the
/// polygon operations' loop error, on which they retry with coarser
/// snapping.
class ETrnInsertingSegmentsInfiniteLoop : public EOverlaySegmentsLoop {
public:
    ETrnInsertingSegmentsInfiniteLoop() : EOverlaySegmentsLoop(STrnInsertingSegmentsInfiniteLoop) {}
};

/// A coordinate that the integer or single storage cannot hold (NaN, an
/// infinity or out of range); nothing was stored.
class ETrnCoordinateRange : public ETrnException {
public:
    ETrnCoordinateRange() : ETrnException(STrnCoordinateRange) {}
};

/// Raises ETrnInternalError.
[[noreturn]] void RaiseTrnInternalError();

} // namespace ovl
