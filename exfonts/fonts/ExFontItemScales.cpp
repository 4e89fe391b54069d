/*
 * Keeps a scale's states in order, checking the index before a state is inserted or freed.
 */
#include "exfonts/fonts/ExFontItemScales.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

namespace ovl {

void TExFontItemScales::Insert(int Index, std::unique_ptr<TCustomSymbol> State)
{
    // Count() itself is allowed here and appends; Delete refuses it, as no state stands there.
    if (Index < 0 || Index > Count())
        throw EListError(Format(SListIndexError, Index));
    FItemsList.insert(FItemsList.begin() + Index, std::move(State));
}

void TExFontItemScales::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Format(SListIndexError, Index));
    FItemsList.erase(FItemsList.begin() + Index);
}

} // namespace ovl
