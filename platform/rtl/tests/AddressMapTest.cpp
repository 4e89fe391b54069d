#include "platform/rtl/AddressMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

namespace ovl::test {
namespace {

// Keys one byte apart, as the tags of types are: neighbours must not hide
// one another however the table grows.
TEST(AddressMap, EveryKeyKeepsItsOwnValueAsTheTableGrows)
{
    static std::array<char, 1000> keys;
    TAddressMap<std::size_t> map;
    EXPECT_EQ(map.Find(&keys[0]), nullptr) << "an empty map";
    for (std::size_t i = 0; i < keys.size(); i += 2)
        EXPECT_TRUE(map.Add(&keys[i], i));
    EXPECT_EQ(map.Count(), keys.size() / 2);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        const std::size_t* found = map.Find(&keys[i]);
        if (i % 2 == 0) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, i);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

TEST(AddressMap, AddKeepsTheFirstValueAndSetReplacesIt)
{
    int a = 0, b = 0;
    TAddressMap<int> map;
    EXPECT_TRUE(map.Add(&a, 1));
    EXPECT_FALSE(map.Add(&a, 2));
    EXPECT_EQ(*map.Find(&a), 1);
    map.Set(&a, 3);
    map.Set(&b, 4);
    EXPECT_EQ(*map.Find(&a), 3);
    EXPECT_EQ(*map.Find(&b), 4);
    EXPECT_EQ(map.Count(), 2u);
}

} // namespace
} // namespace ovl::test
