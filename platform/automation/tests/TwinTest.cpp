/*
 * Tests twins, automation objects that stand for a plain C++ object without having to own it. The
 * model holds a TTwinSlot, the twin a TTwinRef that it attaches in its constructor, and calls go
 * through that reference, which knows when the model has gone. Several twins may share a model;
 * after its end they answer with a neutral value, here -1, and not with a failure.
 */
#include "platform/automation/AutoObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

class IProbe : public IDispatch {
public:
    static constexpr TGUID IID{0x22222222, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable()
    {
        static const TDispatchTable table{DispProp("Value", &IProbe::Value)};
        return table;
    }
    virtual ComResult<std::int32_t> Value() = 0;
};

/// A model object: counts live instances.
class TModel {
public:
    explicit TModel(int* alive) : FAlive(alive) { ++*FAlive; }
    ~TModel() { --*FAlive; }
    TTwinSlot& ComSlot() { return FCom; }
    int Value = 42;

private:
    int* FAlive;
    // Destroyed together with the model, which is how the attached twins learn of its end; the
    // model's own destructor does nothing for them.
    TTwinSlot FCom;
};

class TCModel final : public TAutoImpl<TAutoObject, IProbe> {
public:
    // With owns set the twin frees the model when it goes itself; otherwise the model's lifetime
    // is the caller's affair. FModel is already built when this body runs, so it can be attached
    // here.
    explicit TCModel(TModel* model, bool owns = false) { FModel.Attach(model, owns); }
    ComResult<std::int32_t> Value() override
    {
        // The lambda runs only while the model exists; after that the call succeeds with -1.
        return FModel.Call(-1, [](TModel& m) { return m.Value; });
    }
    TModel* Model() const { return FModel.get(); }

private:
    TTwinRef<TModel> FModel{*this};
};

/// A family of model objects; the twin below knows one class of it.
class TShape {
public:
    // Makes the family polymorphic, so that the actual class of a shape can be told at run time.
    virtual ~TShape() = default;
    TTwinSlot& ComSlot() { return FCom; }

private:
    TTwinSlot FCom;
};
class TSquare : public TShape {
public:
    int Side = 3;
};
class TCircle : public TShape {};

// Takes any TShape but works on a TSquare. The class is checked on each call and not when
// attaching, so a twin of the wrong shape can be made and fails only when used.
class TCSquare final : public TAutoImpl<TAutoObject, IProbe> {
public:
    explicit TCSquare(TShape* shape) { FShape.Attach(shape, false); }
    ComResult<std::int32_t> Value() override
    {
        return FShape.CallAs<TSquare>(-1, [](TSquare& s) { return s.Side; });
    }
    // Not part of IProbe, so it is reached through a ComPtr<TCSquare>. It returns no value, so it
    // needs no neutral one: without a shape it does nothing and succeeds.
    ComResult<void> Grow()
    {
        return FShape.DoAs<TSquare>([](TSquare& s) { ++s.Side; });
    }

private:
    TTwinRef<TShape> FShape{*this};
};

TEST(Twins, ATwinReachesItsObjectAsTheClassItKnows)
{
    auto square = std::make_unique<TSquare>();
    ComPtr<TCSquare> twin = CreateComObject<TCSquare>(square.get());
    // Side starts at 3, so one Grow makes the Value below 4.
    EXPECT_TRUE(twin->Grow().Succeeded());
    EXPECT_EQ(twin->Value().Value(), 4);

    // An object of another class is an error, never reached as a square.
    TCircle circle;
    ComPtr<TCSquare> wrong = CreateComObject<TCSquare>(&circle);
    EXPECT_TRUE(wrong->Value().Failed());
    EXPECT_TRUE(wrong->Grow().Failed());

    // Once the object is gone: the neutral value, and nothing done.
    square.reset();
    // A missing object is no failure, unlike one of the wrong class above.
    EXPECT_EQ(twin->Value().Value(), -1);
    EXPECT_TRUE(twin->Grow().Succeeded());
}

TEST(Twins, EveryTwinOfAnObjectLearnsOfItsEnd)
{
    int alive = 0;
    auto model = std::make_unique<TModel>(&alive);
    ComPtr<TCModel> first = CreateComObject<TCModel>(model.get(), false);
    ComPtr<TCModel> second = CreateComObject<TCModel>(model.get(), false);
    ComPtr<TCModel> third = CreateComObject<TCModel>(model.get(), false);
    EXPECT_EQ(model->ComSlot().First()->Twin(), first->Unknown());
    // The first one made stays the object's own twin.
    EXPECT_EQ((TwinOf<TCModel, IProbe>(*model)), ComPtr<IProbe>(first));

    second.reset(); // from the middle of the list
    // Now the head of the list goes as well, and third, the one left, must move up to be the
    // model's own twin.
    first.reset();
    EXPECT_EQ(model->ComSlot().First()->Twin(), third->Unknown());
    // Attached after the removals, to show that the list still takes new twins.
    ComPtr<TCModel> fourth = CreateComObject<TCModel>(model.get(), false);

    // Both remaining twins must hear of this, the one older than the removals and the one made
    // after them.
    model.reset();
    EXPECT_EQ(third->Model(), nullptr);
    EXPECT_EQ(fourth->Model(), nullptr);
    EXPECT_EQ(third->Value().Value(), -1);
}

TEST(Twins, AnOwningTwinFreesItsObject)
{
    int alive = 0;
    // The twin takes over the new model; nothing else here deletes it.
    ComPtr<TCModel> twin = CreateComObject<TCModel>(new TModel(&alive), true);
    EXPECT_EQ(twin->Value().Value(), 42);
    twin.reset();
    EXPECT_EQ(alive, 0);
}

TEST(Twins, ACopiedObjectStartsWithoutTwins)
{
    int alive = 0;
    TModel model(&alive);
    ComPtr<IProbe> twin = TwinOf<TCModel, IProbe>(model);
    ASSERT_TRUE(twin);
    TModel copy = model;
    // The twins refer to the original, so a copied slot must start empty and not claim them for
    // the copy, while the original keeps its own.
    EXPECT_EQ(copy.ComSlot().First(), nullptr);
    EXPECT_EQ(model.ComSlot().First()->Twin(), twin.As<IUnknown>().get());
}

} // namespace
} // namespace ovl::test
