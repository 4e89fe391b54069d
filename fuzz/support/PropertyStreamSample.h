#pragma once
// What the property-stream targets share: a tree holding every kind of item
// (the seeds), and a reader that asks for every item in every typed way.

#include "fuzz/support/FuzzTarget.h"

#include <cstdint>
#include <vector>

namespace ovl {
class TPropertyStream;
class TPropertyStreamClass;
} // namespace ovl

namespace ovl::fuzz {

/// Writes into the current directory one item of every type the streams
/// store, nested directories, a string list, a font, variants and the
/// document information. Set picks among a few value sets.
void WriteSampleTree(TPropertyStream& Stream, int Set);

/// The bytes of a stream of Format holding WriteSampleTree(Set).
std::vector<std::uint8_t> SampleStreamBytes(const TPropertyStreamClass& Format, int Set);

/// Reads every item of the current directory in every typed way and walks
/// the directories below it, as deep as a program could go. Stops at the
/// first error the stream raises (as a program would).
void ReadEveryItem(TPropertyStream& Stream);

/// ReadEveryItem, then adds items to the root as a program editing the
/// document would, and finishes the stream.
void ReadAndAmend(TPropertyStream& Stream);

/// The target of one format: opens the bytes in Format and ReadAndAmend.
void FuzzPropertyStreamFormat(const TPropertyStreamClass& Format, TFuzzInput Data);

/// The seeds of one format: sample trees and an empty stream.
void SeedPropertyStreamFormat(const TPropertyStreamClass& Format, TFuzzSeeds& Seeds);

} // namespace ovl::fuzz
