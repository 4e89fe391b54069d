/*
 * Checks how the modifier keys held during a selection decide the way a source pack is combined
 * into a destination pack, for integers and for objects. Each case builds fresh packs, combines
 * them and compares the destination's contents with the expected list. The object packs own
 * nothing, because their keys live in a local array.
 */
#include "base/packs/PackSelection.h"

#include "base/packs/NumberPacks.h"
#include "base/packs/ObjectPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

std::vector<std::int32_t> Values(const TIntegerPack& pack)
{
    std::vector<std::int32_t> out;
    pack.Enumerate([&](const std::int32_t& v) { out.push_back(v); }, false);
    return out;
}

void Fill(TIntegerPack& pack, const std::vector<std::int32_t>& values)
{
    // Passing true lets repeated values in, which the cases with 2, 2 and 4, 4 depend on.
    for (std::int32_t v : values)
        pack.Add(v, true);
}

TEST(PackSelection, IntegerCombinationsByModifierKeys)
{
    struct Case {
        const char* name;
        TShiftState shift;
        std::vector<std::int32_t> expected;
    };
    // Dest {1, 2, 2, 3}, Source {2, 4, 4}.
    const Case cases[] = {
        {"Shift adds what is missing", ssShift | ssCtrl, {1, 2, 2, 3, 4}},
        {"Ctrl toggles once per source entry", ssCtrl, {1, 3}}, // 4 twice: in, out
        {"Alt removes every entry Source holds", ssAlt | ssLeft, {1, 3}},
        {"a plain click copies Source with duplicates", ssLeft, {2, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int changes = 0; // before the pack, whose destruction reports a change
        TIntegerPack dest(false, false), source(false, false);
        Fill(dest, {1, 2, 2, 3});
        Fill(source, {2, 4, 4});
        // Attached after the filling, so only the combination is counted; however many entries it
        // changes, it must report once.
        dest.SetOnChange([&](TObject*) { ++changes; });
        CombineIntegerPacks(dest, source, c.shift);
        EXPECT_EQ(Values(dest), c.expected);
        EXPECT_EQ(changes, 1);
    }
}

TEST(PackSelection, ObjectCombinationsAddWithoutDuplicates)
{
    std::array<TObject, 4> o;
    auto make = [&](std::initializer_list<int> items) {
        auto pack = std::make_unique<TObjectPack>(false, false, false);
        for (int i : items)
            pack->Add(&o[i], true);
        return pack;
    };
    auto indexes = [&](const TObjectPack& pack) {
        std::vector<int> out;
        for (TObject* obj : pack)
            out.push_back(static_cast<int>(obj - o.data()));
        std::sort(out.begin(), out.end());
        return out;
    };
    struct Case {
        TShiftState shift;
        std::vector<int> expected;
    };
    // Dest is {0, 1} and Source {1, 2, 2}. Ctrl takes 1 out and puts 2 in and out again, leaving
    // 0. Without modifiers the copy holds 2 once, where the integer packs keep duplicates.
    const Case cases[] = {{ssShift, {0, 1, 2}}, {ssCtrl, {0}}, {ssAlt, {0}}, {0, {1, 2}}};
    for (int caseIndex = 0; const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        auto dest = make({0, 1});
        auto source = make({1, 2, 2});
        CombineObjectPacks(*dest, *source, c.shift);
        EXPECT_EQ(indexes(*dest), c.expected) << c.shift;
    }
    auto self = make({0, 1});
    // Source and Dest are one pack here, so entries leave the very pack that names what to remove;
    // all of them must still go.
    CombineObjectPacks(*self, *self, ssAlt);
    EXPECT_TRUE(self->IsEmpty());
}

} // namespace
} // namespace ovl::test
