/*
 * Checks who frees what when object keys and the auxiliary objects attached to them are removed
 * from, extracted from or moved between packs. TTracked objects report their destruction in a
 * local Freed counter, which the ownership tests compare after each such step. The sharing and
 * lookup tests put stack objects into packs that own nothing, since an owning pack would delete
 * them. The last test covers keys whose destructors call back into the pack.
 */
#include "base/packs/ObjectPack.h"

#include "base/tests/TrackedObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {
namespace {

TEST(ObjectPack, RemoveFreesOwnedKeyOnce)
{
    int Freed = 0;
    TObjectPack Pack(true, false, false);
    auto* A = new TTracked(&Freed);
    EXPECT_NE(Pack.Add(A, true), nullptr);
    EXPECT_EQ(Pack.Add(A, true), nullptr); // an owned key is held once
    EXPECT_TRUE(Pack.Remove(A, true));
    EXPECT_EQ(Freed, 1);
    EXPECT_TRUE(Pack.IsEmpty());
}

TEST(ObjectPack, ExtractKeepsObjectsAndFlags)
{
    int Freed = 0;
    TObjectPack Pack(true, false, true);
    auto* A = new TTracked(&Freed);
    auto* Aux = new TTracked(&Freed);
    Pack.AddAuxObject(A, Aux, false);
    Pack.Add(new TTracked(&Freed), false);
    // Extraction gives up ownership of the key and its auxiliary object together: Freed stays 0
    // and the test deletes both itself. Clear then frees the one key left, which makes 3.
    EXPECT_EQ(Pack.Extract(A), A);
    EXPECT_EQ(Pack.Extract(A), nullptr);
    EXPECT_EQ(Freed, 0);
    EXPECT_TRUE(Pack.OwnsSelfObjects());
    EXPECT_TRUE(Pack.OwnsObjects());
    delete A;
    delete Aux;
    Pack.Clear();
    EXPECT_EQ(Freed, 3);

    TObject* Kept = new TTracked(&Freed);
    Pack.Add(Kept, false);
    // Unlike Clear, ExtractAll empties the pack without freeing, so Freed stays 3 and Kept needs
    // its own delete.
    Pack.ExtractAll();
    EXPECT_TRUE(Pack.IsEmpty());
    EXPECT_EQ(Freed, 3);
    EXPECT_TRUE(Pack.OwnsSelfObjects());
    delete Kept;
}

TEST(ObjectPack, AddFromMovesBetweenOwningPacks)
{
    // Declared outside the inner scope because the packs' destructors still count into it.
    int Freed = 0;
    {
        TObjectPack Target(true, false, true);
        TObjectPack Source(true, false, true);
        auto* Key = new TTracked(&Freed);
        Source.AddAuxObject(Key, new TTracked(&Freed), false);
        Source.Add(new TTracked(&Freed), false);
        Target.AddFrom(&Source, true);
        EXPECT_TRUE(Source.IsEmpty());
        EXPECT_TRUE(Source.OwnsSelfObjects());
        EXPECT_TRUE(Source.OwnsObjects());
        EXPECT_EQ(Target.Count(), 2);
        EXPECT_NE(Target.AuxObjectOf(Key), nullptr);
        EXPECT_EQ(Freed, 0);
        Target.AddFrom(&Target, true); // from itself: nothing happens
        Target.AddFrom(nullptr, true);
        EXPECT_EQ(Target.Count(), 2);
    }
    // Two keys and one auxiliary object, each freed once; if Source still owned them too, they
    // would be freed twice.
    EXPECT_EQ(Freed, 3);
}

TEST(ObjectPack, AddFromSharesWithoutMovingOtherwise)
{
    TObject A;
    TObject B;
    TObjectPack Source(false, false, false);
    Source.AddAuxObject(&A, &B, false);
    TObjectPack Target(false, false, false);
    Target.AddFrom(&Source, false);
    // With false a key already present is refused, so Target stays at 1 entry. The later call with
    // true adds the same key again and gives 2, while Source keeps its 1.
    Target.AddFrom(&Source, false);
    EXPECT_EQ(Source.Count(), 1);
    EXPECT_EQ(Target.Count(), 1);
    EXPECT_TRUE(Target.Equals(&Source));
    Target.AddFrom(&Source, true);
    EXPECT_EQ(Target.Count(), 2);
    EXPECT_FALSE(Target.Equals(&Source));
}

TEST(ObjectPack, ListsAndLookups)
{
    TObject Objects[3];
    TObject Aux;
    TObjectPack Pack(false, false, false);
    // Keys are ordered by address and array elements have rising addresses, so the insertion order
    // 2, 0, 1 reads back as 0, 1, 2.
    Pack.AddFromList({&Objects[2], &Objects[0], &Objects[1]}, false);
    Pack.SetObjectByIndex(1, &Aux);

    std::vector<TObject*> Keys;
    Pack.ObjectsToList(&Keys);
    EXPECT_EQ(Keys, (std::vector<TObject*>{&Objects[0], &Objects[1], &Objects[2]}));
    std::vector<TObject*> Auxes;
    Pack.AuxObjectsToList(&Auxes);
    EXPECT_EQ(Auxes, (std::vector<TObject*>{nullptr, &Aux, nullptr}));
    EXPECT_EQ(Pack.Items(1), &Objects[1]);
    EXPECT_EQ(Pack.ObjectByIndex(1), &Aux);
    EXPECT_EQ(Pack.FindAuxObject(&Aux), Pack.FindNode(&Objects[1]));
    EXPECT_EQ(Pack.IndexOf(&Objects[2]), 2);
    // Aux is attached to a key but is not a key itself.
    EXPECT_EQ(Pack.AuxObjectOf(&Aux), nullptr);
    EXPECT_EQ(Pack.FirstObject(), &Objects[0]);
    EXPECT_EQ(Pack.LastObject(), &Objects[2]);

    std::vector<TObject*> Reverse;
    Pack.Enumerate([&](TObject* Key) { Reverse.push_back(Key); }, true);
    EXPECT_EQ(Reverse, (std::vector<TObject*>{&Objects[2], &Objects[1], &Objects[0]}));
}

TEST(ObjectPack, AuxObjectsToListOfBareEntriesIsAllNil)
{
    TObject Objects[4];
    TObjectPack Pack(false, false, false);
    for (TObject& O : Objects)
        Pack.Add(&O, false);
    // The leftover entry shows that the list is replaced, not appended to: 4 entries come out, not
    // 5.
    std::vector<TObject*> Auxes{&Objects[0]};
    Pack.AuxObjectsToList(&Auxes);
    EXPECT_EQ(Auxes, std::vector<TObject*>(4, nullptr));
}

// A key's destructor that removes it from the pack (a common pattern) finds
// the entry already gone and leaves the pack consistent.
TEST(ObjectPack, OwnedKeyMayLookAtThePackWhileDying)
{
    struct TSelfRemoving : TObject {
        TObjectPack* Pack = nullptr;
        ~TSelfRemoving() override { EXPECT_FALSE(Pack->Remove(this, false)); }
    };
    TObjectPack Pack(true, false, false);
    auto* A = new TSelfRemoving;
    // Must be set before the key can die, as its destructor dereferences it.
    A->Pack = &Pack;
    auto* B = new TSelfRemoving;
    B->Pack = &Pack;
    Pack.Add(A, false);
    Pack.Add(B, false);
    EXPECT_TRUE(Pack.Remove(A, false));
    EXPECT_EQ(Pack.Count(), 1);
    Pack.Delete(0);
    EXPECT_TRUE(Pack.IsEmpty());

    for (int I = 0; I < 5; ++I) {
        auto* Key = new TSelfRemoving;
        Key->Pack = &Pack;
        Pack.Add(Key, false);
    }
    Pack.Clear(); // and likewise when the pack is cleared
    EXPECT_TRUE(Pack.IsEmpty());
}

} // namespace
} // namespace ovl::test
