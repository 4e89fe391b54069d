#pragma once
// The glyphs the extended grid draws in cells of blob, memo, picture and
// object fields and of check-box columns.

#include "platform/dataset/FieldType.h"

#include <QPixmap>

namespace ovl {

class TField;

/// Indexes of the grid glyphs; the "empty" kinds are 4 after their own.
enum TGridGlyph {
    ggBlob,
    ggMemo,
    ggPicture,
    ggObject,
    ggBlobEmpty,
    ggMemoEmpty,
    ggPictureEmpty,
    ggObjectEmpty,
    ggChecked,
    ggUnchecked,
    ggGrayed,
};
inline constexpr int GridGlyphCount = 11;
/// Size of every grid glyph in pixels.
inline constexpr int GridGlyphWidth = 18;
inline constexpr int GridGlyphHeight = 13;

/// The glyph of a field's data type (0 blob kinds, 1 memos, 2 graphics, 3
/// objects), 4 more when the field is null; -1 for types without one.
int FieldGlyphIndex(const TField& field);
/// The glyph of a data type alone (-1 for none).
int FieldTypeGlyphIndex(TFieldType type);
/// The glyph at index (0..GridGlyphCount-1), drawn once and shared.
const QPixmap& GridGlyph(int index);

} // namespace ovl
