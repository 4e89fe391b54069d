#pragma once
// Fuzz targets: every reader of untrusted bytes has one, a pair of plain
// functions in fuzz/targets/<Name>.cpp, listed in fuzz/CMakeLists.txt:
//
//   void Fuzz<Name>(TFuzzInput Data);   // feeds the bytes to the reader
//   void Seed<Name>(TFuzzSeeds& Seeds); // valid inputs made by our writers
//
// The fuzz build links each into a libFuzzer binary; every build links all of
// them into the seed writer and the replay test, through FuzzTargets().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {
struct TFormatSettings;
class TStream;
} // namespace ovl

namespace ovl::fuzz {

/// The bytes of one input.
using TFuzzInput = std::span<const std::uint8_t>;

/// One input made by a writer of ours.
struct TFuzzSeed {
    std::string Name; ///< file name in the corpus: letters, digits, "-", "_", "."
    std::vector<std::uint8_t> Bytes;
};

/// The seed corpus of a target, filled by its Seed function.
class TFuzzSeeds {
public:
    /// Adds an input; a Name given twice raises std::logic_error.
    void Add(std::string Name, std::vector<std::uint8_t> Bytes);
    /// Adds the bytes of a text.
    void Add(std::string Name, std::string_view Text);
    /// The inputs in the order added.
    const std::vector<TFuzzSeed>& Items() const { return FItems; }

private:
    std::vector<TFuzzSeed> FItems;
};

using TFuzzFunction = void (*)(TFuzzInput Data);
using TSeedFunction = void (*)(TFuzzSeeds& Seeds);

/// A target as the build lists it.
struct TFuzzTarget {
    const char* Name; ///< <Name> of its source file
    TFuzzFunction Fuzz;
    TSeedFunction Seed;
};

/// Every target of the build, in the order fuzz/CMakeLists.txt lists them
/// (defined by a source the build generates).
std::span<const TFuzzTarget> FuzzTargets();

/// Runs one input. The errors the system raises on purpose (the Exception
/// family) are the reader's answer to bad bytes and end the run quietly;
/// anything else escapes to the caller and is a finding.
void RunFuzzInput(TFuzzFunction Fuzz, TFuzzInput Data);

/// A broken invariant of a target (e.g. a round trip that lost data). Not an
/// Exception, so that it is never taken for the reader's answer.
class EFuzzInvariant : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Raises EFuzzInvariant with What unless Condition holds.
void FuzzCheck(bool Condition, const char* What);

/// Takes option bytes from the front of an input and leaves the rest: a
/// target that drives several routines chooses among them with these.
class TFuzzBytes {
public:
    explicit TFuzzBytes(TFuzzInput Data) : FData(Data) {}
    /// The next byte; 0 when none is left.
    std::uint8_t TakeByte();
    /// The rest of the input, as bytes and as text.
    TFuzzInput Rest() const { return FData; }
    std::string_view RestText() const;

private:
    TFuzzInput FData;
};

/// The settings of texts a target reads with, chosen by an option byte: the
/// invariant ones, which stored formats use, or the Russian ones.
const TFormatSettings& FuzzFormatSettings(std::uint8_t Choice);

/// Tag followed by Record: an input whose first byte chooses what the target
/// does with the rest.
std::vector<std::uint8_t> Tagged(std::uint8_t Tag, TFuzzInput Record);

/// Appends the bytes of Value as they lie in memory (little-endian here).
template <class T> void PutRaw(std::vector<std::uint8_t>& Bytes, T Value)
{
    const auto* P = reinterpret_cast<const std::uint8_t*>(&Value);
    Bytes.insert(Bytes.end(), P, P + sizeof Value);
}

/// Appends Length as four little-endian bytes.
void PutLength(std::vector<std::uint8_t>& Bytes, std::size_t Length);

/// The bytes Write puts into a fresh memory stream.
std::vector<std::uint8_t> StreamBytes(const std::function<void(TStream&)>& Write);

} // namespace ovl::fuzz
