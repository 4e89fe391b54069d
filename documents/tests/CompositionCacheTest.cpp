/*
 * Checks a cache that owns named items and named child caches, each child being a cache of its
 * own. The tests hand it objects that raise and lower a local counter, so a drop in the counter
 * shows that the cache has freed something. An item or child asked for by class is kept while its
 * class matches exactly and is made anew otherwise. The last test sends an empty name through the
 * named operations and expects one and the same error text.
 */
#include "mapview/core/CompositionCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace ovl::test {

namespace {

/// Counts the living objects of its class, so that a test sees what the
/// cache frees.
struct Counted : TObject {
    // The null default allows construction without arguments, which GetItem<DerivedItem> needs
    // since it passes just a name. An object made that way is not counted.
    explicit Counted(int* living = nullptr) : Living(living)
    {
        if (Living)
            ++*Living;
    }
    ~Counted() override
    {
        if (Living)
            --*Living;
    }
    // A copy would share the pointer without having raised the counter, and its destructor would
    // lower it once too often.
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int* Living;
    int Value = 0;
};

struct OtherItem : TObject {};
struct DerivedItem : Counted {};
struct LayerCache : TCompositionCache {
    int Drawn = 0;
};

} // namespace

TEST(CompositionCache, ItemsAreKeptReplacedByClassAndFreed)
{
    TCompositionCache cache;
    int living = 0;
    EXPECT_EQ(cache.GetItem("Lines"), nullptr); // asked without a class: nothing stored
    EXPECT_EQ(cache.ItemCount(), 0);

    cache.AddItem("Lines", std::make_unique<Counted>(&living));
    auto* stored = cache.GetItem("Lines");
    ASSERT_NE(stored, nullptr);
    static_cast<Counted*>(stored)->Value = 7;
    // The same class: the same object.
    EXPECT_EQ(&cache.GetItem<Counted>("Lines"), stored);
    EXPECT_EQ(cache.GetItem<Counted>("Lines").Value, 7);
    // Another class, or a descendant of the stored one: a new object.
    EXPECT_NE(dynamic_cast<OtherItem*>(&cache.GetItem<OtherItem>("Lines")), nullptr);
    // The counted object was freed when OtherItem took its name.
    EXPECT_EQ(living, 0);
    cache.AddItem("Lines", std::make_unique<Counted>(&living));
    const TObject& derived = cache.GetItem<DerivedItem>("Lines");
    // typeid compares the exact class, where a dynamic_cast to Counted would also accept the
    // object that was replaced.
    EXPECT_EQ(typeid(derived), typeid(DerivedItem));
    EXPECT_EQ(living, 0);
    // Adding under a taken name frees the old item.
    cache.AddItem("Fill", std::make_unique<Counted>(&living));
    cache.AddItem("Fill", std::make_unique<Counted>(&living));
    // Two additions raise the counter to 2, and freeing the first brings it back to 1.
    EXPECT_EQ(living, 1);
    cache.DeleteItem("Fill");
    cache.DeleteItem("Fill"); // gone already: nothing
    EXPECT_EQ(living, 0);
    // What remains is the DerivedItem under "Lines".
    EXPECT_EQ(cache.ItemCount(), 1);
}

TEST(CompositionCache, ChildrenAreMadeOnDemandAndOwnTheirItems)
{
    int living = 0;
    {
        TCompositionCache cache;
        auto& layer = cache.GetChild("Layer{1}");
        EXPECT_EQ(&cache.GetChild("Layer{1}"), &layer);
        layer.AddItem("Lines", std::make_unique<Counted>(&living));
        // Asked for as a descendant class, the child is made anew.
        auto& special = cache.GetChild<LayerCache>("Layer{1}");
        // The plain child went away together with its counted item, so the new one starts empty.
        EXPECT_EQ(special.ItemCount(), 0);
        EXPECT_EQ(living, 0);
        special.Drawn = 3;
        EXPECT_EQ(cache.GetChild<LayerCache>("Layer{1}").Drawn, 3);
        cache.GetChild<LayerCache>("Layer{1}")
            .GetChild("Sub")
            .AddItem("Lines", std::make_unique<Counted>(&living));
        cache.AddItem("Top", std::make_unique<Counted>(&living));
        // One object lies two levels down in "Sub", the other directly in the cache as "Top".
        EXPECT_EQ(living, 2);
        cache.DeleteChild("Layer{1}");
        // Deleting the child frees its whole subtree, including "Sub"; "Top" stays.
        EXPECT_EQ(living, 1);
        cache.GetChild("Layer{2}").AddItem("Lines", std::make_unique<Counted>(&living));
        cache.Clear();
        EXPECT_EQ(cache.ItemCount(), 0);
        EXPECT_EQ(cache.ChildCount(), 0);
        EXPECT_EQ(living, 0);
        // Left in place on purpose: the end of the scope must free it through the destructor.
        cache.GetChild("Layer{3}").AddItem("Lines", std::make_unique<Counted>(&living));
    }
    EXPECT_EQ(living, 0); // the cache frees what it holds
}

TEST(CompositionCache, EveryNamedOperationRefusesAnEmptyName)
{
    TCompositionCache cache;
    const std::function<void()> operations[] = {
        [&] { cache.GetItem(""); },
        [&] { cache.GetItem<OtherItem>(""); },
        [&] { cache.AddItem("", std::make_unique<OtherItem>()); },
        [&] { cache.DeleteItem(""); },
        [&] { cache.GetChild(""); },
        [&] { cache.DeleteChild(""); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        try {
            operations[i]();
            // Reached when the call did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const ECompositionCacheError& error) {
            EXPECT_STREQ(error.what(), SCompositionCacheNoName);
        }
    }
    // A refused call must leave nothing behind, not even the object passed to AddItem.
    EXPECT_EQ(cache.ItemCount(), 0);
    EXPECT_EQ(cache.ChildCount(), 0);
}

} // namespace ovl::test
