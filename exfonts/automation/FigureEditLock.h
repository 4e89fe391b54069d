#pragma once
// The edit lock as the automation twins of states, figure lists and figures
// ask it: through the list's state, item and font; a granted change also
// makes the item recompute its radius, which the change may alter.

namespace ovl {

class ExFontManager;
class TCustomSymbol;
class TFigures;

/// Whether the figures of List may change (the font may ask for its
/// password); false without a list or manager. When granted and
/// ResetRadius, the owning item's radius is recomputed on its next request.
bool CanModifyFigures(const TFigures* List, ExFontManager* Manager, bool ResetRadius);
/// Makes the item that owns State (if any) recompute its radius.
void ResetItemRadius(const TCustomSymbol* State);

} // namespace ovl
