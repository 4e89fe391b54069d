/*
 * Checks three COM collections, of objects, integers and doubles, against one shared set of
 * expectations. Kinds() supplies a factory and a sample value for each kind, and the table-driven
 * tests drive the result through IDispatch by member name, so one loop covers all three. The later
 * tests use the concrete classes to look at what differs: who owns the array, which values are
 * accepted, how object items are handed out and how sorting orders them. Each test builds its own
 * collections, so the tests can run in any order.
 */
#include "base/automation/CollectionTwins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

/// An object that answers IUnknown only.
class TPlainUnknown final : public IUnknown {
public:
    // Clears the output before comparing, so a refused request leaves null there and not a stale
    // pointer. Asking for IDispatch ends in E_NOINTERFACE, which is what the tests on object items
    // rely on.
    HRESULT QueryInterface(const TGUID& iid, void** object) override
    {
        *object = nullptr;
        if (iid != IUnknown::IID)
            return E_NOINTERFACE;
        *object = this;
        // The caller receives a counted reference and has to release it.
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++FCount; }
    std::uint32_t Release() override
    {
        // The new count is kept in a local because the object may be deleted before the return,
        // after which FCount can no longer be read.
        const std::uint32_t count = --FCount;
        if (count == 0)
            delete this;
        return count;
    }

private:
    // Starts at zero, so the first AddRef brings it to 1 and the Release that returns it to zero
    // deletes the object. It must therefore be created with new, never on the stack.
    std::uint32_t FCount = 0;
};

// Makes a new, distinct object on each call, so identity comparisons can tell items apart. An
// integer collection serves because it also answers IDispatch, unlike TPlainUnknown.
ComPtr<IUnknown> Item()
{
    return CreateComObject<TCIntegerCollection>().As<IUnknown>();
}

/// One kind of collection with three items and a value to add or store.
struct TKind {
    const char* Name;
    // Builds a fresh collection of three items on each call, so a case that deletes or clears
    // leaves nothing behind for the next one.
    std::function<ComPtr<IDispatch>(bool readOnly)> Make;
    // For objects each call yields another object, so a test that compares a stored value later
    // must keep the one it passed in.
    std::function<Variant()> Value;
};

std::vector<TKind> Kinds()
{
    return {
        {"objects",
         [](bool readOnly) {
             const TInterfaceList list{Item(), Item(), Item()};
             return CreateComObject<TCCollection>(&list, readOnly).As<IDispatch>();
         },
         [] { return VariantFromInterface(Item()); }},
        {"integers",
         [](bool readOnly) {
             // The array ends with the lambda while the collection lives on, so the collection has
             // to be made by copy.
             const TIntegerDynArray a{3, 1, 2};
             return TCIntegerCollection::CreateCopy(&a, readOnly).As<IDispatch>();
         },
         [] { return Variant(7); }},
        {"doubles",
         [](bool readOnly) {
             const TDoubleDynArray a{3.5, 1, 2};
             return TCDoubleCollection::CreateCopy(&a, readOnly).As<IDispatch>();
         },
         [] { return Variant(7.5); }},
    };
}

std::int32_t CountOf(IDispatch& c)
{
    return CallByName(c, "Count").Value().AsInteger();
}

// Runs each member on a writable and a read-only collection of each kind. Read-only blocks changes
// to the number of items, but reordering them and replacing one in place still work.
TEST(CollectionTwins, ReadOnlyRefusesAddingAndRemovingOnly)
{
    struct TCase {
        const char* Member;
        // Builds the arguments from the sample value, since that value differs by kind; members
        // that need no value ignore it.
        std::function<TDispArgs(const Variant& value)> Args;
        bool Put;
        const char* Refusal; // on a read-only collection; null: allowed
        // Counted from the three starting items: Add gives 4, AddArray with two values gives 5,
        // Delete gives 2.
        int CountAfter;      // on a writable collection
    };
    const TCase cases[] = {
        {"Add", [](const Variant& v) { return TDispArgs{v}; }, false, SCollectionNoAdd, 4},
        {"AddArray",
         [](const Variant& v) {
             return TDispArgs{VarArrayOf({v, v})};
         },
         false, SCollectionNoAdd, 5},
        {"Delete", [](const Variant&) { return TDispArgs{Variant(0)}; }, false, SCollectionNoDelete,
         2},
        {"Clear", [](const Variant&) { return TDispArgs{}; }, false, SCollectionNoDelete, 0},
        {"Reverse", [](const Variant&) { return TDispArgs{}; }, false, nullptr, 3},
        {"Item",
         [](const Variant& v) {
             // A property put takes the index first and the new value last, so this stores the
             // value at position 1.
             return TDispArgs{Variant(1), v};
         },
         true, nullptr, 3},
    };
    for (const TKind& kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        for (const TCase& c : cases) {
            // Refusal may be null here; testing::Message prints a null pointer as "(null)", where
            // a std::string built from it would be undefined behaviour.
            SCOPED_TRACE(testing::Message() << c.Member << " " << c.Put << " " << c.Refusal);
            for (const bool readOnly : {false, true}) {
                SCOPED_TRACE(std::string(kind.Name) + " " + c.Member +
                             (readOnly ? " read-only" : ""));
                ComPtr<IDispatch> collection = kind.Make(readOnly);
                // Taken once per run, so the value read back below is compared with the very
                // object that was stored.
                const Variant value = kind.Value();
                // Both branches must give a ComResult<void>. CallByName returns a result with a
                // value, so Check and SafeCall reduce it to plain success or the failure's
                // message.
                const ComResult<void> result =
                    c.Put ? PutByName(*collection, c.Member, c.Args(value)) : SafeCall([&] {
                        CallByName(*collection, c.Member, c.Args(value)).Check();
                    });
                if (readOnly && c.Refusal) {
                    EXPECT_EQ(result.Message(), c.Refusal);
                    EXPECT_EQ(CountOf(*collection), 3);
                } else {
                    EXPECT_TRUE(result.Succeeded()) << result.Message();
                    // A read-only collection gets here only with a null Refusal, that is for
                    // Reverse and the put of Item, and both leave three items.
                    EXPECT_EQ(CountOf(*collection), readOnly ? 3 : c.CountAfter);
                }
                if (c.Put && result.Succeeded()) {
                    // Reads position 1 because that is the index the put case writes to.
                    const Variant stored = CallByName(*collection, "Item", {Variant(1)}).Value();
                    EXPECT_EQ(VarCompareValue(stored, value), vrEqual);
                }
            }
        }
    }
}

TEST(CollectionTwins, IndexOutsideTheItemsFailsWithTheIndex)
{
    for (const TKind& kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        // With three items the valid indexes are 0 to 2, so 3 is the first one past the end and -1
        // the first one before the start.
        for (const int index : {3, -1}) {
            SCOPED_TRACE(std::string(kind.Name) + " " + std::to_string(index));
            ComPtr<IDispatch> collection = kind.Make(false);
            // The text says that the list index is too large, and the same text is expected for
            // -1; just the number in brackets changes.
            const std::string message =
                "Индекс списка слишком велик (" + std::to_string(index) + ")";
            EXPECT_EQ(CallByName(*collection, "Item", {Variant(index)}).Message(), message);
            EXPECT_EQ(PutByName(*collection, "Item", {Variant(index), kind.Value()}).Message(),
                      message);
            EXPECT_EQ(CallByName(*collection, "Delete", {Variant(index)}).Message(), message);
            // None of the three failed calls may have changed the number of items.
            EXPECT_EQ(CountOf(*collection), 3);
        }
    }
}

// CreateCopy takes a plain pointer and works on its own array, while CreateReference takes a
// shared_ptr and writes into the caller's array.
TEST(CollectionTwins, ReferenceActsOnTheCallersArrayAndCopyDoesNot)
{
    auto source = std::make_shared<TIntegerDynArray>(TIntegerDynArray{1, 2});
    ComPtr<TCIntegerCollection> copy = TCIntegerCollection::CreateCopy(source.get(), false);
    ComPtr<TCIntegerCollection> reference = TCIntegerCollection::CreateReference(source, false);

    copy->Add(3).Check();
    EXPECT_EQ(*source, (TIntegerDynArray{1, 2}));
    // Appending 4 turns the shared {1, 2} into {1, 2, 4}, and storing 9 at index 0 makes it {9, 2,
    // 4}. The copy, which got 3 earlier, sees neither change.
    reference->Add(4).Check();
    reference->SetItem(0, 9).Check();
    EXPECT_EQ(*source, (TIntegerDynArray{9, 2, 4}));
    EXPECT_EQ(copy->Items(), (TIntegerDynArray{1, 2, 3}));

    // A client may keep the collection after the caller dropped its array.
    source.reset();
    // Works because the collection holds a share of the array; with a plain pointer this would
    // write to freed memory.
    reference->Add(5).Check();
    EXPECT_EQ(reference->Items(), (TIntegerDynArray{9, 2, 4, 5}));

    const auto doubles = std::make_shared<TDoubleDynArray>();
    // The collection is a temporary that ends with this statement, so the values can be found
    // afterwards only in the shared array.
    TCDoubleCollection::CreateReference(doubles, false)->AddArray(VarArrayOf({1.5, 2})).Check();
    EXPECT_EQ(*doubles, (TDoubleDynArray{1.5, 2}));

    // A null source is accepted for a copy and gives an empty collection, whereas a reference
    // needs a real array and throws.
    EXPECT_EQ(TCIntegerCollection::CreateCopy(nullptr, true)->Count().Value(), 0);
    for (int caseIndex = 0; const auto& make : std::vector<std::function<void()>>{
                                [] { TCIntegerCollection::CreateReference(nullptr, false); },
                                [] { TCDoubleCollection::CreateReference(nullptr, true); }}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        try {
            make();
            // Reached only if nothing was thrown. ADD_FAILURE records the failure without leaving
            // the loop, so the other case still runs.
            ADD_FAILURE() << "a reference to nothing was made";
        } catch (const ECollection& e) {
            EXPECT_STREQ(e.what(), SCollectionNoSource);
        }
    }
}

// Unsuitable input to AddArray is skipped without an error, element by element or as a whole, so
// callers can't learn from the result how much was added.
TEST(CollectionTwins, AddArrayTakesOnlyWhatFits)
{
    ComPtr<IUnknown> first = Item();
    ComPtr<IUnknown> second = Item();
    ComPtr<IUnknown> plain(new TPlainUnknown);
    ComPtr<TCCollection> objects = CreateComObject<TCCollection>();
    objects
        ->AddArray(
            VarArrayOf({VariantFromInterface(first), Variant(5), VariantFromInterface(plain),
                        VariantFromInterface(ComPtr<IUnknown>()), VariantFromInterface(second)}))
        .Check();
    // Of five elements two remain, in their order: the number, the object without IDispatch and
    // the null interface are dropped.
    EXPECT_EQ(objects->List(), (TInterfaceList{first, second}));

    ComPtr<TCIntegerCollection> integers = CreateComObject<TCIntegerCollection>();
    ComPtr<TCDoubleCollection> doubles = CreateComObject<TCDoubleCollection>();
    // A single number, text, an empty array and an unassigned value all succeed and add nothing.
    // The text "1,2" is not split into numbers.
    for (int caseIndex = 0;
         const Variant& nothing : {Variant(5), Variant("1,2"), VarArrayOf({}), Variant()}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        objects->AddArray(nothing).Check();
        integers->AddArray(nothing).Check();
        doubles->AddArray(nothing).Check();
    }
    EXPECT_EQ(objects->List().size(), 2u);
    EXPECT_TRUE(integers->Items().empty());
    EXPECT_TRUE(doubles->Items().empty());

    integers->AddArray(VarArrayOf({Variant(4), Variant(-6)})).Check();
    EXPECT_EQ(integers->Items(), (TIntegerDynArray{4, -6}));
}

// Add is less strict than AddArray: it stores an object that lacks IDispatch, and the failure
// comes only when that item is read.
TEST(CollectionTwins, ObjectItemsAnswerAsDispatch)
{
    ComPtr<IUnknown> item = Item();
    ComPtr<IUnknown> plain(new TPlainUnknown);
    ComPtr<TCCollection> objects = CreateComObject<TCCollection>();
    objects->Add(item).Check();
    objects->Add(nullptr).Check();
    objects->Add(plain).Check();
    // Three calls to Add leave two items, because the null one succeeds without being stored. The
    // plain object is therefore at index 1.
    EXPECT_EQ(objects->Count().Value(), 2);

    EXPECT_EQ(objects->GetItem(0).Value().As<IUnknown>(), item);
    EXPECT_EQ(objects->GetItem(1).Code(), E_NOINTERFACE);
    TDispArgs putRef{Variant(1), VariantFromInterface(item)};
    // Put by reference replaces the plain object at index 1, so reading that index succeeds below.
    InvokeByName(*objects, "Item", DISPATCH_PROPERTYPUTREF, putRef).Check();
    // Unlike Add, SetItem does store a null, and reading it succeeds with an empty pointer.
    objects->SetItem(0, nullptr).Check();
    EXPECT_FALSE(objects->GetItem(0).Value());
    EXPECT_EQ(objects->GetItem(1).Value().As<IUnknown>(), item);

    // ICollection is the same object with the same members.
    ComPtr<ICollection> base = objects.As<ICollection>();
    ASSERT_TRUE(base);
    base->Reverse().Check();
    // The list was null, item before the call, so the reversed order is item, null.
    EXPECT_EQ(objects->List(), (TInterfaceList{item, nullptr}));
    EXPECT_EQ(CallByName(*base, "count").Value().AsInteger(), 2);
}

TEST(CollectionTwins, SortIsAscendingAndStable)
{
    const struct {
        TIntegerDynArray In, Out;
    } integerCases[] = {
        {{3, 1, 2}, {1, 2, 3}},
        {{}, {}},
        {{5}, {5}},
        {{2, 2, -7, 2, 0}, {-7, 0, 2, 2, 2}},
    };
    for (int caseIndex = 0; const auto& c : integerCases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        // Created read-only on purpose: Sort changes the order and not the number of items, so it
        // must work here too.
        ComPtr<TCIntegerCollection> collection = TCIntegerCollection::CreateCopy(&c.In, true);
        CallByName(*collection, "Sort").Check();
        EXPECT_EQ(collection->Items(), c.Out);
    }

    // NaN compares false with every number, so a plain less-than is no valid ordering for a sort
    // and NaN needs a place of its own, at the end.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected order is -1, 0.0, -0.0, 2.5, NaN. The two zeros compare equal, so their signs
    // show whether equal items kept their order.
    const TDoubleDynArray in{nan, 0.0, 2.5, -0.0, -1};
    ComPtr<TCDoubleCollection> doubles = TCDoubleCollection::CreateCopy(&in, false);
    doubles->Sort().Check();
    const TDoubleDynArray& out = doubles->Items();
    // Stops the test here on a wrong size, because the checks below index the array directly.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], -1);
    EXPECT_FALSE(std::signbit(out[1])); // 0.0 and -0.0 keep their order
    EXPECT_TRUE(std::signbit(out[2]));
    EXPECT_EQ(out[3], 2.5);
    // NaN is not equal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(out[4]));
}

} // namespace
} // namespace ovl::test
