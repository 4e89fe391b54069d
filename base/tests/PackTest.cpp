#include "base/packs/NumberPacks.h"
#include "base/tests/TrackedObject.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace ovl::test {
namespace {

// Checks the red-black rules, the parent links and, when Sizes, the subtree
// sizes below Node; returns the black height.
int CheckSubtree(TPackNode Node, TPackNode Nil, bool Sizes)
{
    if (Node == Nil)
        return 1;
    if (Node->Red) {
        EXPECT_FALSE(Node->Left->Red);
        EXPECT_FALSE(Node->Right->Red);
    }
    if (Node->Left != Nil) {
        EXPECT_EQ(Node->Left->Parent, Node);
    }
    if (Node->Right != Nil) {
        EXPECT_EQ(Node->Right->Parent, Node);
    }
    if (Sizes) {
        EXPECT_EQ(Node->Size, Node->Left->Size + Node->Right->Size + 1);
    }
    const int L = CheckSubtree(Node->Left, Nil, Sizes);
    const int R = CheckSubtree(Node->Right, Nil, Sizes);
    EXPECT_EQ(L, R);
    return L + (Node->Red ? 0 : 1);
}

void CheckTree(const TCustomPack& Pack)
{
    TPackNode First = Pack.FirstNode();
    if (!First) {
        EXPECT_EQ(Pack.Count(), 0);
        return;
    }
    TPackNode Root = First;
    while (Root->Parent->Left != Root->Parent) // the sentinel links to itself
        Root = Root->Parent;
    TPackNode Nil = Root->Parent;
    EXPECT_FALSE(Root->Red);
    EXPECT_EQ(Nil->Size, 0);
    EXPECT_EQ(Nil->Right, Nil);
    const bool Sizes = Pack.OrderStatisticsKept();
    if (Sizes) {
        EXPECT_EQ(Root->Size, Pack.Count());
    }
    CheckSubtree(Root, Nil, Sizes);
}

// Drives a pack of integers next to a std::multimap model; a tag object per
// entry tells equal values apart.
class TModelDriver {
public:
    TModelDriver(TPack<int>& APack, unsigned Seed, int ARange, bool AAllowDuplicates)
        : Pack(APack), Random(Seed), Range(ARange), AllowDuplicates(AAllowDuplicates)
    {
    }

    /// One random change: an insertion, or a deletion by value, through a
    /// node handle or, with ByIndex, by position.
    void Step(bool ByIndex)
    {
        const int Value = static_cast<int>(Random() % Range);
        if (Random() % 3 != 0 || Model.empty()) {
            Tags.push_back(std::make_unique<TObject>());
            TPackNode Node = Pack.AddObject(Value, Tags.back().get(), AllowDuplicates);
            const bool Fresh = AllowDuplicates || Model.count(Value) == 0;
            ASSERT_EQ(Node != nullptr, Fresh);
            if (Fresh)
                Model.emplace(Value, Tags.back().get());
        } else if (Random() % 4 == 0) {
            // By value: every duplicate, or the one entry there is.
            ASSERT_EQ(Pack.Remove(Value, true), Model.count(Value) > 0);
            Model.erase(Value);
        } else if (ByIndex && Random() % 2) {
            const int Index = static_cast<int>(Random() % Model.size());
            Pack.Delete(Index);
            Model.erase(std::next(Model.begin(), Index));
        } else {
            // Delete through a node handle kept from earlier
            auto It = std::next(Model.begin(), static_cast<long>(Random() % Model.size()));
            TPackNode Node = Pack.FindObject(It->second);
            ASSERT_TRUE(Pack.HasNode(Node));
            Pack.DeleteNode(Node);
            EXPECT_FALSE(Pack.HasNode(Node) && Pack.NodeObject(Node) == It->second);
            Model.erase(It);
        }
    }

    /// The entries in order, asked without positions.
    void ExpectSameEntries() const
    {
        ASSERT_EQ(Pack.Count(), static_cast<int>(Model.size()));
        TPackNode Node = Pack.FirstNode();
        for (auto It = Model.begin(); It != Model.end(); ++It, Node = Pack.NextNode(Node)) {
            ASSERT_NE(Node, nullptr);
            EXPECT_EQ(Pack.NodeValue(Node), It->first);
            EXPECT_EQ(Pack.NodeObject(Node), It->second); // older duplicates first
            EXPECT_TRUE(Pack.Exists(It->first));
        }
        EXPECT_EQ(Node, nullptr);
        for (int V = -1; V <= std::min(Range, 300); ++V)
            EXPECT_EQ(Pack.Exists(V), Model.count(V) > 0) << V;
    }

    /// Every position question against the model.
    void ExpectSamePositions() const
    {
        ASSERT_EQ(Pack.Count(), static_cast<int>(Model.size()));
        int I = 0;
        for (auto It = Model.begin(); It != Model.end(); ++It, ++I) {
            TPackNode Node = Pack.NodeByIndex(I);
            EXPECT_EQ(Pack.NodeValue(Node), It->first);
            EXPECT_EQ(Pack.NodeObject(Node), It->second); // older duplicates first
            EXPECT_EQ(Pack.NodeIndex(Node), I);
            const int Found = Pack.IndexOf(It->first);
            EXPECT_EQ(Pack.NodeValue(Pack.NodeByIndex(Found)), It->first);
        }
    }

    TPack<int>& Pack;
    std::mt19937 Random;
    int Range; // small ranges give many duplicates
    bool AllowDuplicates;
    std::vector<std::unique_ptr<TObject>> Tags;
    std::multimap<int, TObject*> Model;
};

// Randomized inserts and deletes against a std::multimap model: the tree
// stays balanced, equal values keep their age order, and the order
// statistics agree with each other.
TEST(Pack, RandomizedInsertDeleteKeepsTreeAndOrderStatistics)
{
    struct TCase {
        unsigned Seed;
        int Operations;
        int Range; // small ranges give many duplicates
        bool AllowDuplicates;
    };
    const TCase Cases[] = {
        {1, 3000, 50, true}, {2, 3000, 100000, true}, {3, 3000, 200, false}, {4, 500, 3, true}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Seed);
        TIntegerPack Pack(false, false);
        TModelDriver Driver(Pack, Case.Seed, Case.Range, Case.AllowDuplicates);
        for (int Step = 0; Step < Case.Operations; ++Step) {
            ASSERT_NO_FATAL_FAILURE(Driver.Step(true));
            if (Step % 97 == 0)
                CheckTree(Pack);
        }
        CheckTree(Pack);
        Driver.ExpectSamePositions();
        Driver.ExpectSameEntries();
    }
}

// The same values through the generic three-way comparison, the path every
// pack without a compile-time order takes.
template <class T, class TOrder> class TThreeWayPack : public TPack<T> {
public:
    TThreeWayPack() : TPack<T>(false, false) {}
    using TPack<T>::FindNode;

protected:
    int CompareItems(const T& A, const T& B) const override { return TOrder()(A, B); }
};

// Builds both packs by the same steps (same shapes), then asks both for
// every value: the fast descents of the ordered packs must pick the same
// entry among duplicates as the three-way descent (the highest equal node on
// the path), since Remove and FindNode act on that entry.
template <class TOrdered, class T, class TOrder>
void ExpectSameChoices(const std::vector<T>& Adds, const std::vector<T>& Asks)
{
    // Removals before any question by position (no sizes kept yet) take the
    // same entries out, told apart by the order they were added in.
    {
        TOrdered Fast(false, false);
        TThreeWayPack<T, TOrder> Slow;
        std::map<TPackNode, int> FastAdded, SlowAdded;
        for (const T& V : Adds) {
            const int Ordinal = static_cast<int>(FastAdded.size());
            FastAdded[Fast.Add(V, true)] = Ordinal;
            SlowAdded[Slow.Add(V, true)] = Ordinal;
        }
        for (const T& V : Asks)
            ASSERT_EQ(Fast.Remove(V, false), Slow.Remove(V, false));
        ASSERT_FALSE(Fast.OrderStatisticsKept());
        ASSERT_EQ(Fast.Count(), Slow.Count());
        for (TPackNode F = Fast.FirstNode(), S = Slow.FirstNode(); F && S;
             F = Fast.NextNode(F), S = Slow.NextNode(S))
            ASSERT_EQ(FastAdded.at(F), SlowAdded.at(S));
    }
    TOrdered Fast(false, false);
    TThreeWayPack<T, TOrder> Slow;
    for (const T& V : Adds) {
        const bool Fresh = Fast.Add(V, true) != nullptr;
        ASSERT_EQ(Slow.Add(V, true) != nullptr, Fresh);
    }
    for (const T& V : Asks) {
        SCOPED_TRACE(V);
        EXPECT_EQ(Fast.NodeIndex(Fast.FindNode(V)), Slow.NodeIndex(Slow.FindNode(V)));
        EXPECT_EQ(Fast.IndexOf(V), Slow.IndexOf(V));
        EXPECT_EQ(Fast.Exists(V), Slow.Exists(V));
    }
    // Removing one entry at a time takes the same entry out of both.
    for (const T& V : Asks) {
        EXPECT_EQ(Fast.Remove(V, false), Slow.Remove(V, false));
        ASSERT_EQ(Fast.Count(), Slow.Count());
        for (int I = 0; I < Fast.Count(); ++I)
            ASSERT_EQ(Fast.NodeIndex(Fast.FindNode(Fast.NodeValue(Fast.NodeByIndex(I)))),
                      Slow.NodeIndex(Slow.FindNode(Slow.NodeValue(Slow.NodeByIndex(I)))));
    }
    CheckTree(Fast);
    CheckTree(Slow);
}

TEST(Pack, OrderedDescentsPickTheEntriesOfTheThreeWayDescent)
{
    struct TCase {
        unsigned Seed;
        int Count;
        int Range; // small ranges give long runs of duplicates
    };
    for (const TCase& Case : {TCase{5, 400, 7}, TCase{6, 400, 60}, TCase{7, 300, 100000}}) {
        SCOPED_TRACE(Case.Seed);
        std::mt19937 Random(Case.Seed);
        std::vector<std::int32_t> Adds, Asks;
        for (int I = 0; I < Case.Count; ++I)
            Adds.push_back(static_cast<std::int32_t>(Random() % Case.Range));
        for (int V = -1; V <= std::min(Case.Range, 80); ++V)
            Asks.push_back(V);
        Asks.insert(Asks.end(), Adds.begin(), Adds.begin() + 40);
        ExpectSameChoices<TIntegerPack, std::int32_t, TNaturalOrder<std::int32_t>>(Adds, Asks);
    }
}

// Sizes are counted only when positions are first asked: a pack that changed
// without them answers that first question, whichever it is, as the model
// does, keeps them right through later changes, and drops them when emptied.
TEST(Pack, OrderStatisticsCountedOnFirstQuestionAndKeptAfter)
{
    using TModel = std::multimap<int, TObject*>;
    struct TAsk {
        const char* Name;
        std::function<void(TPack<int>& Pack, TModel& Model, int Index)> Ask;
    };
    const TAsk Asks[] = {
        {"NodeByIndex",
         [](TPack<int>& Pack, TModel& Model, int Index) {
             EXPECT_EQ(Pack.NodeObject(Pack.NodeByIndex(Index)),
                       std::next(Model.begin(), Index)->second);
         }},
        {"NodeIndex",
         [](TPack<int>& Pack, TModel& Model, int Index) {
             EXPECT_EQ(Pack.NodeIndex(Pack.FindObject(std::next(Model.begin(), Index)->second)),
                       Index);
         }},
        {"IndexOf",
         [](TPack<int>& Pack, TModel& Model, int Index) {
             const int Value = std::next(Model.begin(), Index)->first;
             const int Found = Pack.IndexOf(Value);
             EXPECT_GE(Found, std::distance(Model.begin(), Model.lower_bound(Value)));
             EXPECT_LT(Found, std::distance(Model.begin(), Model.upper_bound(Value)));
         }},
        {"ObjectByIndex",
         [](TPack<int>& Pack, TModel& Model, int Index) {
             EXPECT_EQ(Pack.ObjectByIndex(Index), std::next(Model.begin(), Index)->second);
         }},
        {"SetObjectByIndex",
         [](TPack<int>& Pack, TModel& Model, int Index) {
             TObject* Object = std::next(Model.begin(), Index)->second;
             EXPECT_EQ(Pack.NodeObject(Pack.SetObjectByIndex(Index, Object)), Object);
         }},
        {"Delete",
         [](TPack<int>& Pack, TModel& Model, int Index) {
             Pack.Delete(Index);
             Model.erase(std::next(Model.begin(), Index));
         }},
    };
    TIntegerPack Ordered(false, false);
    TThreeWayPack<int, TNaturalOrder<int>> ThreeWay;
    unsigned Seed = 40;
    for (int caseIndex = 0; TPack<int> * Pack : {static_cast<TPack<int>*>(&Ordered),
                                                 static_cast<TPack<int>*>(&ThreeWay)}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        for (const TAsk& Ask : Asks) {
            SCOPED_TRACE(Ask.Name);
            SCOPED_TRACE(Pack == &Ordered ? "ordered" : "three-way");
            TModelDriver Driver(*Pack, ++Seed, 40, true);
            for (int Round = 0; Round < 2; ++Round) {
                for (int Step = 0; Step < 500; ++Step)
                    ASSERT_NO_FATAL_FAILURE(Driver.Step(false));
                EXPECT_FALSE(Pack->OrderStatisticsKept());
                CheckTree(*Pack);
                Driver.ExpectSameEntries();

                Ask.Ask(*Pack, Driver.Model, static_cast<int>(Driver.Model.size() / 3));
                EXPECT_TRUE(Pack->OrderStatisticsKept());
                CheckTree(*Pack);
                for (int Step = 0; Step < 300; ++Step) {
                    ASSERT_NO_FATAL_FAILURE(Driver.Step(Step % 2 == 0));
                    if (Step % 53 == 0)
                        CheckTree(*Pack);
                }
                EXPECT_TRUE(Pack->OrderStatisticsKept());
                CheckTree(*Pack);
                Driver.ExpectSamePositions();
                Driver.ExpectSameEntries();

                // Emptied by Clear, then one entry at a time.
                if (Round == 0) {
                    Pack->Clear();
                    Driver.Model.clear();
                } else {
                    while (!Driver.Model.empty()) {
                        const int Middle = static_cast<int>(Driver.Model.size() / 2);
                        Pack->Delete(Middle);
                        Driver.Model.erase(std::next(Driver.Model.begin(), Middle));
                    }
                }
                EXPECT_FALSE(Pack->OrderStatisticsKept());
            }
        }
    }
}

// Keys at the ends of their range, where a comparison done as a subtraction
// would overflow, and around the bytes 0x80 repeated, where the integer
// search walks differently.
template <class TIntPack, class T> void ExpectDescentsAtTheEnds()
{
    const T Min = std::numeric_limits<T>::min();
    const T Max = std::numeric_limits<T>::max();
    T Mark;
    std::memset(&Mark, 0x80, sizeof(T));
    const std::vector<T> Values = {Max,     Min, 0,    -1,       Max,      1,        Min + 1,
                                   Max - 1, Min, Mark, Mark + 1, Mark - 1, Mark + 1, Mark};
    ExpectSameChoices<TIntPack, T, TNaturalOrder<T>>(Values, {Min, Max, 0, -1, 2, Max - 2, Min + 1,
                                                              Min + 2, Mark, Mark - 1, Mark + 1,
                                                              Mark + 2, Mark - 2});
}

TEST(Pack, IntegerDescentsHoldAtTheEndsOfTheRange)
{
    ExpectDescentsAtTheEnds<TInt64Pack, std::int64_t>();
    ExpectDescentsAtTheEnds<TIntegerPack, std::int32_t>();
}

TEST(Pack, DoubleDescentsKeepNaNAfterNumbers)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> Values = {2.5, NaN, -1.0, 2.5, NaN, 0.0, -0.0, 7.0, NaN, 2.5};
    ExpectSameChoices<TDoublePack, double, TDoubleOrder>(Values, {NaN, 2.5, 0.0, 3.0, -1.0});
    TDoublePack Pack(false, false);
    for (double V : Values)
        Pack.Add(V, true);
    EXPECT_EQ(Pack.IndexOf(7.0), 6);
    EXPECT_TRUE(std::isnan(Pack.MaxValue()));
    EXPECT_GE(Pack.IndexOf(NaN), 7);
}

TEST(Pack, DuplicatesAndOrder)
{
    TIntegerPack Pack(false, false);
    for (int V : {1, 2, 2, 3}) {
        SCOPED_TRACE(V);
        ASSERT_NE(Pack.Add(V, true), nullptr);
    }
    EXPECT_EQ(Pack.Add(2, false), nullptr);
    EXPECT_EQ(Pack.Count(), 4);
    std::vector<int> Values(Pack.begin(), Pack.end());
    EXPECT_EQ(Values, (std::vector<int>{1, 2, 2, 3}));
    std::vector<int> Reverse;
    Pack.Enumerate([&](const int& V) { Reverse.push_back(V); }, true);
    EXPECT_EQ(Reverse, (std::vector<int>{3, 2, 2, 1}));

    EXPECT_TRUE(Pack.Remove(2, true));
    EXPECT_EQ(Pack.Count(), 2);
    EXPECT_FALSE(Pack.Remove(2, false));
}

TEST(Pack, IndexErrors)
{
    TIntegerPack Pack(false, false);
    EXPECT_EQ(Pack.IndexOf(7), -1);
    EXPECT_EQ(Pack.NodeIndex(nullptr), -1);
    Pack.Add(7, false);
    for (int Index : {-1, 1}) {
        SCOPED_TRACE(Index);
        try {
            Pack.NodeByIndex(Index);
            ADD_FAILURE() << Index;
        } catch (const Exception& E) {
            EXPECT_STREQ(E.what(), SPackIndexError);
        }
        EXPECT_THROW(Pack.Delete(Index), Exception);
        EXPECT_THROW(Pack.SetObjectByIndex(Index, nullptr), Exception);
    }
    EXPECT_EQ(Pack.Count(), 1);
}

TEST(Pack, NavigationAtTheEnds)
{
    TIntegerPack Pack(false, false);
    EXPECT_EQ(Pack.FirstNode(), nullptr);
    EXPECT_EQ(Pack.LastNode(), nullptr);
    EXPECT_EQ(Pack.NextNode(nullptr), nullptr);
    EXPECT_EQ(Pack.PrevNode(nullptr), nullptr);
    for (int V : {5, 1, 9})
        Pack.Add(V, false);
    EXPECT_EQ(Pack.PrevNode(Pack.FirstNode()), nullptr);
    EXPECT_EQ(Pack.NextNode(Pack.LastNode()), nullptr);
    EXPECT_EQ(Pack.MinValue(), 1);
    EXPECT_EQ(Pack.MaxValue(), 9);
}

TEST(Pack, NearestSearch)
{
    TIntegerPack Pack(false, false);
    EXPECT_EQ(Pack.FindNode(3, true), nullptr);
    Pack.Add(10, false);
    Pack.Add(20, false);
    const std::pair<int, int> Cases[] = {{15, 10}, {16, 20}, {5, 10}, {25, 20}, {10, 10}, {14, 10}};
    for (auto [Value, Expected] : Cases) {
        SCOPED_TRACE(Value);
        EXPECT_EQ(Pack.NodeValue(Pack.FindNode(Value, true)), Expected) << Value;
    }
    EXPECT_EQ(Pack.FindNode(15, false), nullptr);
}

TEST(Pack, UpdatesReportOneChange)
{
    TIntegerPack Pack(false, false);
    int Changes = 0;
    Pack.SetOnChange([&](TObject* Sender) {
        EXPECT_EQ(Sender, &Pack);
        ++Changes;
    });
    Pack.BeginUpdate();
    Pack.BeginUpdate();
    for (int V : {1, 2, 3})
        Pack.Add(V, false);
    Pack.EndUpdate();
    EXPECT_EQ(Changes, 0);
    Pack.EndUpdate();
    EXPECT_EQ(Changes, 1);

    Pack.BeginUpdate();
    Pack.Add(1, false); // refused: no change
    Pack.EndUpdate();
    EXPECT_EQ(Changes, 1);

    try {
        Pack.EndUpdate();
        ADD_FAILURE();
    } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), SPackEndUpdateError);
    }
    Pack.BeginUpdate(); // depth stayed 0: one EndUpdate closes it
    Pack.Add(4, false);
    Pack.EndUpdate();
    EXPECT_EQ(Changes, 2);

    Pack.Delete(0);
    Pack.Clear();
    EXPECT_EQ(Changes, 4);
    Pack.Clear(); // empty: no change
    EXPECT_EQ(Changes, 4);
}

TEST(Pack, DestroyingNonEmptyPackReportsOneChange)
{
    int Changes = 0;
    {
        TIntegerPack Pack(false, false);
        Pack.Add(1, false);
        Pack.SetOnChange([&](TObject*) { ++Changes; });
    }
    EXPECT_EQ(Changes, 1);
}

TEST(Pack, DeletingDuringTraversalRaisesAndKeepsEntries)
{
    TIntegerPack Pack(false, false);
    for (int V : {1, 2, 3})
        Pack.Add(V, false);
    int Raised = 0;
    Pack.Enumerate(
        [&](const int& V) {
            try {
                EXPECT_FALSE(Pack.Remove(99, false)); // nothing to refuse
                Pack.Remove(V, false);
            } catch (const Exception& E) {
                EXPECT_STREQ(E.what(), SPackDeleteWhileEnumerating);
                ++Raised;
            }
        },
        false);
    EXPECT_EQ(Raised, 3);
    EXPECT_EQ(Pack.Count(), 3);
    CheckTree(Pack);

    EXPECT_NE(Pack.FindObject(nullptr), nullptr); // FindNodeWhere guards as well
    EXPECT_THROW(Pack.Enumerate([](const int&) { throw std::runtime_error("x"); }, false),
                 std::runtime_error);
    Pack.Delete(0); // the guard was released by the raising callback
    EXPECT_EQ(Pack.Count(), 2);
}

TEST(Pack, EnumeratorRestartsAfterEnd)
{
    TIntegerPack Pack(false, false);
    Pack.Add(4, false);
    Pack.Add(2, false);
    auto E = Pack.GetEnumerator();
    std::vector<int> Seen;
    while (E.MoveNext())
        Seen.push_back(E.GetCurrent());
    EXPECT_EQ(E.GetCurrent(), 0);
    ASSERT_TRUE(E.MoveNext());
    EXPECT_EQ(E.GetCurrent(), 2);
    EXPECT_EQ(Seen, (std::vector<int>{2, 4}));
}

// Deleting an entry with two children must neither free the neighbour's
// object nor move the neighbour to another node.
TEST(Pack, DeletingInnerNodeKeepsNeighbourHandleAndObject)
{
    int Freed = 0;
    TIntegerPack Pack(false, true);
    std::vector<TPackNode> Nodes;
    std::vector<TTracked*> Objects;
    for (int V = 0; V < 7; ++V) {
        Objects.push_back(new TTracked(&Freed));
        Nodes.push_back(Pack.AddObject(V, Objects.back(), false));
    }
    // Find an entry with two children; its successor is the neighbour.
    TPackNode Inner = nullptr;
    for (TPackNode N : Nodes)
        if (N->Left->Size > 0 && N->Right->Size > 0)
            Inner = N;
    ASSERT_NE(Inner, nullptr);
    const int Value = Pack.NodeValue(Inner);
    TPackNode Successor = Pack.NextNode(Inner);

    Pack.DeleteNode(Inner);
    EXPECT_EQ(Freed, 1);
    EXPECT_FALSE(Pack.HasNode(Inner));
    ASSERT_TRUE(Pack.HasNode(Successor));
    EXPECT_EQ(Pack.NodeValue(Successor), Value + 1);
    EXPECT_EQ(Pack.NodeObject(Successor), Objects[Value + 1]);
    Pack.DeleteNode(Successor); // the old handle still deletes the right entry
    EXPECT_EQ(Freed, 2);
    EXPECT_FALSE(Pack.Exists(Value + 1));
    EXPECT_EQ(Pack.Count(), 5);
    CheckTree(Pack);
}

TEST(Pack, OwnedObjectsAreFreedExactlyOnce)
{
    int Freed = 0;
    {
        TIntegerPack Pack(false, true);
        for (int V = 0; V < 10; ++V)
            Pack.AddObject(V, new TTracked(&Freed), false);
        Pack.Remove(3, false);
        EXPECT_EQ(Freed, 1);
        // Replacing frees the object it replaces; the same object stays.
        TObject* Kept = Pack.ObjectByIndex(0);
        Pack.SetObjectByIndex(0, Kept);
        EXPECT_EQ(Freed, 1);
        Pack.SetObjectByIndex(0, new TTracked(&Freed));
        EXPECT_EQ(Freed, 2);
        // ReplaceNodeObject hands the old one back instead.
        std::unique_ptr<TObject> Taken(Pack.ReplaceNodeObject(Pack.NodeByIndex(1), nullptr));
        EXPECT_EQ(Freed, 2);
        Taken.reset();
        EXPECT_EQ(Freed, 3);
        Pack.Clear();
        EXPECT_EQ(Freed, 11);
        Pack.AddObject(1, new TTracked(&Freed), false);
    }
    EXPECT_EQ(Freed, 12);
}

TEST(Pack, LastDeletionReleasesHeap)
{
    TIntegerPack Pack(false, false);
    TPackNode Node = Pack.Add(1, false);
    Pack.Delete(0);
    EXPECT_TRUE(Pack.IsEmpty());
    EXPECT_FALSE(Pack.HasNode(Node)); // released memory is not read
    EXPECT_NE(Pack.Add(2, false), nullptr);
    CheckTree(Pack);
}

TEST(Pack, HasNodeRefusesForeignNodes)
{
    TIntegerPack A(false, false);
    TIntegerPack B(false, false);
    TPackNode Node = A.Add(1, false);
    B.Add(1, false);
    EXPECT_TRUE(A.HasNode(Node));
    EXPECT_FALSE(B.HasNode(Node));
    EXPECT_FALSE(A.HasNode(nullptr));
}

// An insertion that fails part-way, in a comparison or while copying the
// value, leaves the pack as it was, whether it keeps sizes or not.
TEST(Pack, FailedInsertionLeavesPackIntact)
{
    class TFailingPack : public TPack<int> {
    public:
        TFailingPack() : TPack<int>(false, false) {}
        int FailAtCompare = -1; // which comparison raises, counted from 0
        bool FailCopy = false;

    protected:
        int CompareItems(const int& A, const int& B) const override
        {
            if (Compared++ == FailAtCompare)
                throw std::runtime_error("compare");
            return (A > B) - (A < B);
        }
        void CopyValue(void* Dest, const void* Source) override
        {
            if (FailCopy)
                throw std::runtime_error("copy");
            TPack<int>::CopyValue(Dest, Source);
        }

    public:
        mutable int Compared = 0;
    };
    struct TCase {
        int FailAtCompare;
        bool FailCopy;
        bool Sizes;
    };
    const TCase Cases[] = {{0, false, true},  {3, false, true},  {5, false, true},
                           {-1, true, true},  {0, false, false}, {3, false, false},
                           {5, false, false}, {-1, true, false}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.FailAtCompare);
        SCOPED_TRACE(Case.Sizes);
        TFailingPack Pack;
        for (int V = 0; V < 64; ++V)
            Pack.Add(V * 2, true);
        if (Case.Sizes) {
            EXPECT_EQ(Pack.NodeIndex(Pack.LastNode()), 63);
        }
        ASSERT_EQ(Pack.OrderStatisticsKept(), Case.Sizes);
        Pack.Compared = 0;
        Pack.FailAtCompare = Case.FailAtCompare;
        Pack.FailCopy = Case.FailCopy;
        EXPECT_THROW(Pack.Add(77, true), std::runtime_error);
        Pack.FailAtCompare = -1;
        Pack.FailCopy = false;
        EXPECT_EQ(Pack.Count(), 64);
        EXPECT_FALSE(Pack.Exists(77));
        EXPECT_EQ(Pack.OrderStatisticsKept(), Case.Sizes);
        CheckTree(Pack);
        Pack.Add(77, true);
        EXPECT_EQ(Pack.IndexOf(77), 39);
        CheckTree(Pack);
    }
}

// Deleting the entries added first empties whole blocks of the pack's
// storage, which go back; handles into them are refused without being read
// (the sanitizer would see such a read).
TEST(Pack, HandlesIntoReleasedStorageAreRefused)
{
    // The larger pack keeps most of its entries in blocks of the large kind.
    for (const int Total : {3000, 90000}) {
        SCOPED_TRACE(Total);
        TIntegerPack Pack(false, false);
        std::vector<TPackNode> Nodes;
        for (int V = 0; V < Total; ++V)
            Nodes.push_back(Pack.Add(V, false));
        const int Kept = Total * 2 / 3;
        for (int V = 0; V < Kept; ++V)
            Pack.DeleteNode(Nodes[std::size_t(V)]);
        for (int V = 0; V < Total; ++V)
            ASSERT_EQ(Pack.HasNode(Nodes[std::size_t(V)]), V >= Kept) << V;
        EXPECT_EQ(Pack.NodeIndex(Nodes[std::size_t(Kept + 500)]), 500);
        CheckTree(Pack);
    }
}

} // namespace
} // namespace ovl::test
