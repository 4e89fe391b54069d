#pragma once
// The layout of a macro project in a storage: a stream "MacroProject" (a
// signature line, then "Name=", "DisplayName=" and one "Module=" line per
// module, in order, UTF-8) and a storage "Modules" holding one stream of
// UTF-8 source per module, named by the module. Other elements of the
// storage (the owner's depository) are left alone.

#include <string>
#include <utility>
#include <vector>

namespace ovl {

class TStgStorage;

/// Message of a project whose stored form is damaged; %s says where.
inline constexpr const char* SMacroProjectDamaged = "Проект макросов повреждён: %s";

/// A project as it is stored.
struct TMacroProjectImage {
    std::string Name;
    std::string DisplayName;
    /// Names and source texts, in the project's order.
    std::vector<std::pair<std::string, std::string>> Modules;
};

/// Reads a project stored by WriteMacroProjectImage. False, with `Image`
/// untouched, when the storage holds no "MacroProject" stream (a project of
/// another layout); raises EMacroError SMacroProjectDamaged for a damaged
/// one (a bad signature, name or module list, a missing module stream, a
/// module of more than 16 MB).
bool ReadMacroProjectImage(TStgStorage& Storage, TMacroProjectImage& Image);
/// Writes `Image` into `Storage`, replacing a project stored there before.
void WriteMacroProjectImage(TStgStorage& Storage, const TMacroProjectImage& Image);

} // namespace ovl
