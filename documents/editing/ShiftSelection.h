#pragma once
// A selection kept as an ordered list (edited figures, selected adjust
// points) combined with what a click or a region found, by the modifier
// keys held: Shift adds, Ctrl toggles, Alt removes, none replaces. The list
// keeps its order and new members go to its end.

#include "base/values/ShiftState.h"

#include <algorithm>
#include <vector>

namespace ovl {

/// Selection combined with Found by the modifiers of Shift (tested in the
/// order Shift, Ctrl, Alt, as the packs combine); no member appears twice.
template <class T>
std::vector<T> CombineByShiftState(const std::vector<T>& Selection, const std::vector<T>& Found,
                                   TShiftState Shift)
{
    const auto holds = [](const std::vector<T>& list, const T& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    std::vector<T> result;
    if ((Shift & (ssShift | ssCtrl | ssAlt)) == 0) {
        for (const T& value : Found)
            if (!holds(result, value))
                result.push_back(value);
        return result;
    }
    for (const T& value : Selection) {
        const bool dropped = (Shift & ssShift) == 0 && holds(Found, value);
        if (!dropped && !holds(result, value))
            result.push_back(value);
    }
    if ((Shift & (ssShift | ssCtrl)) != 0)
        for (const T& value : Found)
            if (!holds(Selection, value) && !holds(result, value))
                result.push_back(value);
    return result;
}

} // namespace ovl
