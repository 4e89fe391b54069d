#pragma once
// The graphic blob of a figure snapshot: a picture of the current figure of a
// layer dataset drawn with its composition.

#include "platform/io/MemoryStream.h"

namespace ovl {

class TFigureSnapshotField;

/// Layout (little-endian): a 16-bit count 1, a 16-bit type 0x0100, the
/// 32-bit length of the bitmap, then the bitmap in BMP form. Empty when the
/// field's dataset has no current figure of a layer.
class TFigureSnapshotStream : public TMemoryStream {
public:
    /// Draws the picture of AField's record at once; positioned at 0.
    explicit TFigureSnapshotStream(TFigureSnapshotField& AField);

    /// Bytes before the bitmap.
    static constexpr int HeaderSize = 8;
};

} // namespace ovl
