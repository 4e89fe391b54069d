/*
 * Packs a group and a sign number into one 32-bit code and takes them apart again: group 2, sign 3
 * becomes $8002000C and reads back unchanged.
 */
#include "exfonts/topo/TopoSignCode.h"

namespace ovl {

TTopoSignCode MakeTopoSignCode(int Group, int Item)
{
    if (Group < 0 || Item < 0)
        return NoTopoSign;
    const auto G = (static_cast<std::uint32_t>(Group) | 0x8000u) & 0xFFFFu;
    const auto I = (static_cast<std::uint32_t>(Item) * 4u) & 0xFFFFu;
    return (G << 16) | I;
}

int TopoSignGroup(TTopoSignCode Code)
{
    return Code == NoTopoSign ? -1 : static_cast<int>((Code >> 16) & 0x7FFFu);
}

int TopoSignItem(TTopoSignCode Code)
{
    return Code == NoTopoSign ? -1 : static_cast<int>((Code >> 2) & 0x3FFFu);
}

} // namespace ovl
