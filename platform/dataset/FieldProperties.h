#pragma once
// Copying the settings of one field onto a field of another dataset, as a
// dataset that shows the fields of a linked one makes its copies.

namespace ovl {

class TField;

/// Copies from `Source` to `Dest`, in this order: alignment, attribute set,
/// auto-generate value, custom constraint, constraint error message, default
/// expression, display label, display width, edit mask, field kind, imported
/// constraint, lookup dataset, lookup key fields, lookup result field, key
/// fields, lookup cache, provider flags, read-only, required, size, valid
/// characters and visible; a blob `Dest` also takes `Source`'s data type as
/// its blob type. Name, data type and dataset stay. Nothing when either is
/// nullptr. Raises EDatabaseError as the setters do (a size the type does
/// not allow; the kind or size of a field of an open dataset).
void CopyFieldProperties(TField* Dest, const TField* Source);

} // namespace ovl
