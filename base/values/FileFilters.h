#pragma once
// Filters of file dialogs: "description|masks|description|masks...".

#include <string>

namespace ovl {

/// Merges the entries of `Filter` that share a description. Each
/// description is cut before its first "(" and trimmed ("Bitmaps", with that
/// case, becomes "Windows bitmaps"); entries whose descriptions match without
/// regard to case are joined, their masks separated by ";". `Result` lists
/// the entries sorted by description (dictionary order, case ignored) as
/// "<description> (<masks>)|<masks>", joined by "|"; `AllMasks` is every
/// entry's masks joined by ";" in that order. A filter without "|" comes
/// back unchanged with AllMasks empty.
void MergeFileFilter(const std::string& Filter, std::string& Result, std::string& AllMasks);
/// AllCaption + "|" + AllMasks + "|" + the merged filter.
std::string MakeFileFilterWithAll(const std::string& Filter, const std::string& AllCaption);

} // namespace ovl
