/*
 * Combines a selection into a pack in one pass, so that listeners see a single change. Each public
 * function first copies Source into a vector and passes it to Combine, which runs just one branch,
 * testing Shift, then Ctrl, then Alt. The copy is what lets Source and Dest be the same pack.
 */
#include "base/packs/PackSelection.h"

#include "base/packs/NumberPacks.h"
#include "base/packs/ObjectPack.h"

#include <unordered_set>
#include <vector>

namespace ovl {

namespace {

/// Holds a pack's change notification until the whole combination is done.
class TBatch {
public:
    explicit TBatch(TCustomPack& pack) : FPack(pack) { FPack.BeginUpdate(); }
    // Being a destructor, it also runs when an add or remove throws, so BeginUpdate is matched on
    // that path too.
    ~TBatch() { FPack.EndUpdate(); }
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

private:
    TCustomPack& FPack;
};

/// The shared rule over a snapshot of Source (which may be Dest itself); `Replace` fills Dest from
/// Source after it was cleared.
template <class TPackT, class TItem, class TReplace>
void Combine(TPackT& dest, const std::vector<TItem>& source, TShiftState shift,
             const TReplace& replace)
{
    TBatch batch(dest);
    if (shift & ssShift) {
        for (const TItem& item : source)
            if (!dest.Exists(item))
                dest.Add(item, false);
    } else if (shift & ssCtrl) {
        for (const TItem& item : source) {
            if (dest.Exists(item))
                dest.Remove(item, true);
            else
                dest.Add(item, false);
        }
    } else if (shift & ssAlt) {
        const std::unordered_set<TItem> drop(source.begin(), source.end());
        std::vector<TItem> present;
        // Collected first so that nothing is removed during the walk. An entry held twice is
        // listed twice, so removing one per listing clears both.
        dest.Enumerate([&](TItem item) { present.push_back(item); }, true);
        for (const TItem& item : present)
            if (drop.count(item))
                dest.Remove(item, false);
    } else {
        dest.Clear();
        replace();
    }
}

} // namespace

void CombineObjectPacks(TObjectPack& Dest, const TObjectPack& Source, TShiftState Shift)
{
    std::vector<TObject*> items;
    Source.ObjectsToList(&items);
    Combine(Dest, items, Shift, [&] {
        for (TObject* item : items)
            Dest.Add(item, false);
    });
}

void CombineIntegerPacks(TIntegerPack& Dest, const TIntegerPack& Source, TShiftState Shift)
{
    std::vector<std::int32_t> items;
    Source.Enumerate([&](const std::int32_t& value) { items.push_back(value); }, false);
    Combine(Dest, items, Shift, [&] {
        // Passing true keeps repeats: a Source of 5, 5 gives 5, 5.
        for (std::int32_t item : items)
            Dest.Add(item, true);
    });
}

} // namespace ovl
