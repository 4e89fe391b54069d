#pragma once
// Selections held in packs, combined the way a click with modifier keys
// combines them: Shift adds, Ctrl toggles, Alt removes, a plain click
// replaces.

#include "base/values/ShiftState.h"

namespace ovl {

class TIntegerPack;
class TObjectPack;

/// With ssShift, adds every object of Source missing in Dest; else with
/// ssCtrl, adds each object of Source missing in Dest and removes each one
/// present; else with ssAlt, removes from Dest every object that Source
/// holds; else Dest gets exactly the objects of Source. Objects are added
/// without duplicates; Dest reports one change. Removing follows Dest's
/// ownership of its objects.
void CombineObjectPacks(TObjectPack& Dest, const TObjectPack& Source, TShiftState Shift);
/// CombineObjectPacks for integers, except that replacing copies Source
/// with its duplicates.
void CombineIntegerPacks(TIntegerPack& Dest, const TIntegerPack& Source, TShiftState Shift);

} // namespace ovl
