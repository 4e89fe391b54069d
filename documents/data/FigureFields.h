#pragma once
// The built-in fields every layer dataset begins with: the figure, its
// picture, its definition id, its flags, centre and bounding box.

namespace ovl {

class TDataSet;

/// Indexes of the built-in fields, in the order they are made.
enum TFigureFieldIndex : int {
    ffiFigure,
    ffiSnapshot,
    ffiDefId,
    ffiVisible,
    ffiSelected,
    ffiCenterX,
    ffiCenterY,
    ffiBoxLeft,
    ffiBoxTop,
    ffiBoxRight,
    ffiBoxBottom,
    ffiReadOnly,
};

/// Number of built-in fields without / with "_ReadOnly".
inline constexpr int FigureFieldCount = ffiReadOnly;
inline constexpr int FigureFieldCountReadOnly = ffiReadOnly + 1;

/// Adds the built-in fields to Dataset (closed), "_ReadOnly" only with
/// ReadOnlySupport; the dataset owns them.
void CreateFigureFields(TDataSet& Dataset, bool ReadOnlySupport);

} // namespace ovl
