#pragma once
// Fixtures shared by the shape tests.

#include "figures/Figure.h"
#include "figures/UndoManager.h"
#include "platform/io/MemoryStream.h"
#include "testsupport/ErrorOf.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

/// An owner with its own undo manager that counts what its figures report.
class TShapeOwner : public IFigureEvents {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void FigureChanged(TFigure*, TFigureChanges Changes) override
    {
        ++Reports;
        Last = Changes;
    }

    TUndoManager Manager;
    int Reports = 0;
    TFigureChanges Last = 0;
};

/// Little-endian bytes of values, to spell out golden streams.
class TBytesBuilder {
public:
    TBytesBuilder& I32(std::int32_t v) { return Raw(&v, sizeof v); }
    TBytesBuilder& U32(std::uint32_t v) { return Raw(&v, sizeof v); }
    TBytesBuilder& F64(double v) { return Raw(&v, sizeof v); }
    std::vector<std::uint8_t> Bytes;

private:
    TBytesBuilder& Raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        Bytes.insert(Bytes.end(), b, b + n);
        return *this;
    }
};

/// The compact stream of Figure.
inline std::vector<std::uint8_t> CompactBytes(TFigure& Figure)
{
    TBytesStream Stream;
    Figure.SaveToStream(Stream);
    return Stream.Bytes();
}

/// Loads Bytes into Figure.
inline void LoadBytes(TFigure& Figure, const std::vector<std::uint8_t>& Bytes)
{
    TBytesStream Stream(Bytes);
    Figure.LoadFromStream(Stream);
}

/// Points as pairs, which compare and print.
using TXY = std::pair<double, double>;
inline TXY XY(const TModelPoint& P)
{
    return {P.X, P.Y};
}
inline std::vector<TXY> XY(const TModelPointDynArray& Points)
{
    std::vector<TXY> Pairs;
    for (const TModelPoint& P : Points)
        Pairs.push_back(XY(P));
    return Pairs;
}
inline std::vector<std::vector<TXY>> XY(const TModelPointDynMatrix& Parts)
{
    std::vector<std::vector<TXY>> Pairs;
    for (const TModelPointDynArray& Part : Parts)
        Pairs.push_back(XY(Part));
    return Pairs;
}

} // namespace ovl::test
