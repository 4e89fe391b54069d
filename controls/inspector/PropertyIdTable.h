#pragma once
// The block of inspector row ids that the controls take from the process-wide
// counter at start-up, from which the shape property pages take the ids of
// their rows.

#include <array>
#include <cstdint>

namespace ovl {

class TStartupList;

class TPropertyIdTable {
public:
    /// Number of ids in the block.
    static constexpr int Count = 153;

    /// Takes Count consecutive ids from NewPropertyId, in order. Raises
    /// EListError when the table was filled before.
    void Fill();
    /// True once Fill has run.
    bool Filled() const { return FFilled; }
    /// Id index (0 .. Count - 1). Raises EListError outside that range or
    /// before Fill.
    int32_t Id(int index) const;

private:
    std::array<int32_t, Count> FIds{};
    bool FFilled = false;
};

/// Adds the folder dialogs' unit: its initialisation fills table.
void AddFolderDialogsUnit(TStartupList& list, TPropertyIdTable& table);

} // namespace ovl
