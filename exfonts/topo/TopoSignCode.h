#pragma once
// The code of one sign of the topographic sign fonts: bit 31 set, the group
// (the item code in the font) in bits 30-16, the sign (the state of that
// item) in bits 15-2; $FFFFFFFF is no sign.

#include <cstdint>

namespace ovl {

/// One sign of a topographic sign font, or NoTopoSign.
using TTopoSignCode = std::uint32_t;

/// No sign (-1 as a signed value).
inline constexpr TTopoSignCode NoTopoSign = 0xFFFFFFFFu;
/// Group 0, sign 0: the first sign of the first group, every sign style's
/// default.
inline constexpr TTopoSignCode FirstTopoSign = 0x80000000u;

/// The code of sign Item (0 to 16383) of group Group (0 to 32767); NoTopoSign
/// when either is negative. Larger values lose their high bits.
TTopoSignCode MakeTopoSignCode(int Group, int Item);
/// The group of Code; -1 for NoTopoSign.
int TopoSignGroup(TTopoSignCode Code);
/// The sign within its group of Code; -1 for NoTopoSign.
int TopoSignItem(TTopoSignCode Code);

} // namespace ovl
