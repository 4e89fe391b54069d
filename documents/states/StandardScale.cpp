#include "documents/states/StandardScale.h"

#include "controls/edits/ScaleText.h"

namespace ovl {

TShortCut TStandardScale::Key() const
{
    // A stored or automation-set index outside the table has no shortcut.
    if (FKeyIndex < 1 || FKeyIndex >= KeyCount)
        return 0;
    const char digit = FKeyIndex == 10 ? '0' : char('0' + FKeyIndex);
    return TShortCut(scCtrl | TShortCut(digit));
}

std::string TStandardScale::Description() const
{
    std::string result = ScaleToText(FScale);
    if (const TShortCut key = Key())
        result += " (" + ShortCutToText(key) + ")";
    return result;
}

} // namespace ovl
