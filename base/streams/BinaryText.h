#pragma once
// Binary data as plain text: three capital-letter characters per pair of
// bytes (values 'A'..'s'), optionally deflated first. The binary items of the
// XML property stream are stored so.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// Length of the text of `Count` bytes: (Count / 2) * 3, plus 2 when odd.
std::size_t BinaryTextLength(std::size_t Count);

/// Text of `Count` bytes at `Data`: each pair, read as a little-endian
/// 16-bit V, gives the characters 'A' + V % 51, 'A' + V / 51 % 51,
/// 'A' + V / 2601; a last single byte B gives 'A' + B % 51, 'A' + B / 51.
std::string EncodeBinaryText(const void* Data, std::size_t Count);
/// Fills `Buffer` with the `Count` bytes of `Text`. False, with `Buffer`
/// untouched, unless the text has exactly BinaryTextLength(Count)
/// characters, each in 'A'..'s', forming values that fit their bytes.
bool DecodeBinaryText(std::string_view Text, void* Buffer, std::size_t Count);

/// EncodeBinaryText of the bytes deflated by zlib at the highest level.
/// Raises std::bad_alloc when memory runs out.
std::string CompressToText(const void* Data, std::size_t Count);
/// The most bytes a compressed text of `TextLength` characters can inflate
/// to (deflate expands at most 1032 times): a larger size claimed for such a
/// text is false.
std::size_t MaxDecompressedSize(std::size_t TextLength);
/// Decodes `Text`, inflates it and copies the result into `Buffer`. False,
/// with `Buffer` untouched, when the text is not valid or does not inflate
/// to exactly `Size` bytes (more than MaxDecompressedSize is refused before
/// anything is allocated, and inflation stops past `Size`). A null `Buffer`
/// only checks that the text holds exactly `Size` bytes.
bool DecompressFromText(std::string_view Text, void* Buffer, std::size_t Size);
/// The zlib stream a compressed text holds, not inflated, into Packed: true
/// when it inflates to exactly Size bytes, which is checked by inflating it
/// once without keeping the bytes. False, with Packed empty, otherwise.
bool DeflatedFromText(std::string_view Text, std::size_t Size, std::vector<std::uint8_t>& Packed);

} // namespace ovl
