#pragma once
// The fixed-size fields of a figure record gathered in memory and moved with
// one stream call: a record's fields are a few bytes each, and a stream call
// per field costs more than the field. The bytes are those the field-by-field
// writers of base/StreamHelpers.h produce (little-endian, Singles as IEEE
// floats).

#include "exfonts/figures/FigureStream.h"
#include "exfonts/figures/FigureTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ovl {

class TStream;

/// Up to Capacity bytes of fields, put in order and written, or read and then
/// taken in order. Putting beyond Capacity, or taking beyond the bytes read,
/// is a programming error and raises std::logic_error.
class TFigureRecord {
public:
    /// The most bytes one record part holds: the header with the largest
    /// fixed body (an arc, 38 bytes) fits with room to spare.
    static constexpr std::size_t Capacity = 64;

    void PutByte(std::uint8_t V) { Put(V); }
    void PutWord(std::uint16_t V) { Put(V); }
    void PutInteger(std::int32_t V) { Put(V); }
    void PutSingle(float V) { Put(V); }
    /// A design point as two Singles, x first.
    void PutPoint(TSinglePoint P)
    {
        Put(P.x);
        Put(P.y);
    }
    /// Writes the bytes put so far with one WriteBuffer and starts again.
    void WriteTo(TStream& S);

    /// Reads `Count` bytes (at most Capacity) with one ReadBuffer, to be taken
    /// from the start; raises EReadError, as the field readers do, when the
    /// stream holds fewer.
    void ReadFrom(TStream& S, std::size_t Count);
    std::uint8_t TakeByte() { return Take<std::uint8_t>(); }
    std::uint16_t TakeWord() { return Take<std::uint16_t>(); }
    std::int32_t TakeInteger() { return Take<std::int32_t>(); }
    float TakeSingle() { return Take<float>(); }
    double TakeDouble() { return Take<double>(); }
    /// A design point in the form of item version `Version` (see
    /// ReadFigurePoint).
    TSinglePoint TakePoint(std::int32_t Version)
    {
        if (Version <= LastInt16CoordinateVersion) {
            const auto X = Take<std::int16_t>();
            const auto Y = Take<std::int16_t>();
            return {static_cast<float>(X), static_cast<float>(Y)};
        }
        const float X = Take<float>();
        const float Y = Take<float>();
        return {X, Y};
    }

private:
    template <class T> void Put(T V)
    {
        if (FLength + sizeof(T) > Capacity)
            Overrun();
        std::memcpy(FBytes.data() + FLength, &V, sizeof(T));
        FLength += sizeof(T);
    }
    template <class T> T Take()
    {
        T V{};
        if (FTaken + sizeof(T) > FLength)
            Overrun();
        std::memcpy(&V, FBytes.data() + FTaken, sizeof(T));
        FTaken += sizeof(T);
        return V;
    }
    [[noreturn]] static void Overrun();

    std::array<std::uint8_t, Capacity> FBytes{};
    std::size_t FLength = 0; ///< bytes put or read
    std::size_t FTaken = 0;  ///< bytes taken
};

} // namespace ovl
