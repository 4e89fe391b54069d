#pragma once
// Texts that several parts of a document show.

namespace ovl {

/// A stored value out of its range: the item's name.
inline constexpr const char* SDocumentBadValue = "недопустимое значение элемента \"%s\"";

} // namespace ovl
