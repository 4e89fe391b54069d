#pragma once
// Where a design point of a symbol lands: on the device, in whole pixels, or
// on the model, for a symbol inserted at a point, turned and mirrored.

#include "platform/rtl/Types.h"
#include "records/PointRecords.h"

namespace ovl {

/// The device pixel of the design point (x, y) of a symbol inserted at the
/// device pixel (X0, Y0). `Rotation` in degrees counter-clockwise, `Mirror`
/// reflects about the vertical through the insertion point after it; `Scale`
/// is pixels per ten design units (the device scale times the symbol size).
/// Offsets round to the nearest pixel, halves to even; device y grows
/// downwards. Raises EInvalidOp for a pixel outside the integer range.
TPoint ExSymbolPointToDevice(int X0, int Y0, bool Mirror, float Rotation, double Scale, float x,
                             float y);

/// The model point of the design point (x, y) of a symbol inserted at the
/// model point (OX, OY), turned and mirrored as ExSymbolPointToDevice does;
/// `Scale` is the model length per ten design units. Model y grows upwards;
/// nothing is rounded.
TFlatPoint ExSymbolPointToModel(bool Mirror, double OX, double OY, float Rotation, double Scale,
                                double x, double y);

} // namespace ovl
