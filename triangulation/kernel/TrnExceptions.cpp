/*
 * Composes the exception messages that carry numbers, the size limits and the coordinate spacing,
 * and provides a plain function that throws the internal error.
 */
#include "triangulation/kernel/TrnExceptions.h"

#include <array>
#include <cstdio>
#include <string>

namespace ovl {

void RaiseTrnInternalError()
{
    throw ETrnInternalError();
}

ETrnModelTooLarge::ETrnModelTooLarge(std::size_t NodesAtOnce, std::size_t TrianglesAtOnce,
                                     std::size_t Segments)
    : ETrnException("Превышен предел размера модели поверхности: не более " +
                    std::to_string(NodesAtOnce) + " узлов и " + std::to_string(TrianglesAtOnce) +
                    " треугольников за одно построение или загрузку, не более " +
                    std::to_string(Segments) + " таких частей в модели")
{
}

namespace {

// Two significant digits, in exponent form when tiny: 1.86e-9 gives 1.9e-09, where the six fixed
// decimals of std::to_string would show only zeros.
std::string Short(double Value)
{
    // Ample: even -2.2e-308 takes ten characters with its terminator.
    std::array<char, 32> Text{};
    std::snprintf(Text.data(), Text.size(), "%.2g", Value);
    return Text.data();
}

} // namespace

ETrnBelowPrecision::ETrnBelowPrecision(double Step)
    : ETrnException("Точки расположены ближе друг к другу, чем точность модели на их удалении от "
                    "начала координат (около " +
                    Short(Step) + "): перенесите их ближе к началу координат")
{
}

} // namespace ovl
