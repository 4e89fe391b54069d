#pragma once
// Records what a complex edit reports through OnModify.

#include "controls/edits/ComplexEdit.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

/// The reasons reported, each with the edit's text at that moment.
using TEvents = std::vector<std::pair<TModifyReason, std::string>>;

/// Records OnModify: reasons and the text at each, and how deeply the
/// handler was re-entered.
struct TModifyLog {
    TEvents Events;
    int Depth = 0;
    int MaxDepth = 0;

    void Attach(TCustomComplexEdit* edit)
    {
        edit->SetOnModify([this](TCustomComplexEdit* sender, TModifyReason reason) {
            ++Depth;
            MaxDepth = std::max(MaxDepth, Depth);
            Events.emplace_back(reason, sender->Text());
            --Depth;
        });
    }
};

} // namespace ovl::test
