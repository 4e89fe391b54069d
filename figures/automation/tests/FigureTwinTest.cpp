/*
 * Exercises figure twins against a one-point test figure whose live instances are counted, so that
 * ownership shows up as numbers. The fixture links a twin to a figure on the stack, and its tests
 * go through that twin for properties, transforms, undo levels, saved state, copies and deletion.
 * The last two tests stand apart: one lets the figure die before its twin, the other registers a
 * twin class, which changes what Com creates afterwards.
 */
#include "figures/automation/FigureTwin.h"

#include "base/streams/StreamHelpers.h"
#include "figures/Figure.h"
#include "figures/UndoManager.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/automation/SafeArrays.h"
#include "records/GeometryTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ovl::test {
namespace {

// A figure with one point and a counter of live instances.
class TDotFigure : public TFigure {
public:
    // TRingFigure inherits this constructor, so rings are counted in the same Live.
    explicit TDotFigure(IFigureEvents* AEvents) : TFigure(AEvents) { ++Live; }
    ~TDotFigure() override { --Live; }
    static const TFigureClassInfo& StaticClass()
    {
        static const TFigureClassInfo Info("TDotFigure", &TFigure::StaticClass(),
                                           ConstructorOf<TDotFigure>(), sizeof(TDotFigure));
        return Info;
    }
    TFigureClass ClassType() const override { return &StaticClass(); }

    void TransformCoordinates(ICoordinateConvertor& Convertor) override
    {
        P = Convertor.Convert(P);
    }
    using TFigure::TransformCoordinates;
    void SaveToStream(TStream& S) override
    {
        // The inherited state goes first, then X, then Y. LoadFromStream must read in exactly this
        // order, or the coordinates would be taken from the wrong bytes.
        TFigure::SaveToStream(S);
        WriteStreamDouble(S, P.X);
        WriteStreamDouble(S, P.Y);
    }
    void LoadFromStream(TStream& S) override
    {
        TFigure::LoadFromStream(S);
        P.X = ReadStreamDouble(S);
        P.Y = ReadStreamDouble(S);
    }
    int GetAdjustPointCount() override { return 1; }
    TAdjustPoint GetAdjustPoint(int, TCoordinateTransformator*) override
    {
        return {P, atMain, true};
    }
    // Ignores the phase and the start position and jumps to CurPos, so a single call is enough to
    // place the point.
    void MoveAdjustPoint(int, const TModelPoint&, const TModelPoint& CurPos, TMoveAdjustPointPhase,
                         TCanvas*, TCoordinateTransformator*) override
    {
        P = CurPos;
    }

    static inline int Live = 0;
    TModelPoint P{1, 2};

protected:
    // The rectangle has no extent: for the point (1, 2) both X limits are 1 and both Y limits are
    // 2.
    TModelRect GetBounds() override { return {P.X, P.Y, P.X, P.Y}; }
};

// Adds nothing but a class identity of its own. That is enough to test assignment between
// different classes and the search for a twin class along the parents.
class TRingFigure : public TDotFigure {
public:
    using TDotFigure::TDotFigure;
    static const TFigureClassInfo& StaticClass()
    {
        static const TFigureClassInfo Info("TRingFigure", &TDotFigure::StaticClass(),
                                           ConstructorOf<TRingFigure>(), sizeof(TRingFigure));
        return Info;
    }
    // Without this override a ring would report itself as a TDotFigure, and the checks for a
    // different class would have nothing to detect.
    TFigureClass ClassType() const override { return &StaticClass(); }
};

// The twin of dot figures: a client that makes one gets a dot of its own.
class TCDotFigure final : public TCFigureImpl<IFigure> {
public:
    using TCFigureImpl::TCFigureImpl;
    TFigureClass TwinObjectClass() const override { return &TDotFigure::StaticClass(); }

    // The factory that gets registered for dot figures. Its address also identifies the twin class
    // when compared with what GetComClass returns.
    static ComPtr<IFigure> Make(TFigure* AFigure, bool Owns)
    {
        return ComPtr<IFigure>(CreateComObject<TCDotFigure>(AFigure, Owns));
    }
};

// A client's coordinate transformer, reached by name.
class ITestTransformer : public IDispatch {
public:
    static constexpr TGUID IID{
        0x1F0E2A31, 0x5B7C, 0x4D2E, {0x9A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
    using TParent = IDispatch;
    // The table ties the name "Transform" to the member, which lets a caller holding only an
    // IDispatch reach it.
    static const TDispatchTable& DispatchTable()
    {
        static const TDispatchTable Table{
            DispMethod("Transform", &ITestTransformer::Transform),
        };
        return Table;
    }
    virtual ComResult<std::int32_t> Transform(double X, double Y, double& NewX, double& NewY) = 0;
};

class TShiftTransformer final : public TAutoImpl<TComAutoObject, ITestTransformer> {
public:
    // Maps (1, 2) to (11, 4). The outputs are written even when Status is negative, so a caller
    // must look at the result before using them.
    ComResult<std::int32_t> Transform(double X, double Y, double& NewX, double& NewY) override
    {
        NewX = X + 10;
        NewY = Y * 2;
        return Status;
    }
    std::int32_t Status = 0;
};

// Supplies the undo manager that the fixture's figure records into; change notifications are
// dropped.
class TOwner : public IFigureEvents {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void FigureChanged(TFigure*, TFigureChanges) override {}
    TUndoManager Manager;
};

// The order of the members matters: Figure takes the address of Owner, and Twin is made from
// Figure. Destruction runs backwards, so the twin goes first and the undo manager last.
struct FigureTwinTest : ::testing::Test {
    TOwner Owner;
    TDotFigure Figure{&Owner};
    ComPtr<IFigure> Twin = Com(Figure);
};

TEST_F(FigureTwinTest, IsTheFiguresOwnLinkedTwin)
{
    EXPECT_EQ(Com(Figure), Twin);
    EXPECT_EQ(FigureOfIntf(Twin), &Figure);
    // Link tells a twin attached to a figure of the program from one that owns its figure, for
    // which it is false.
    EXPECT_TRUE(dynamic_cast<TCFigure*>(Twin.get())->Link());
    EXPECT_EQ(FigureOfIntf(nullptr), nullptr);
}

TEST_F(FigureTwinTest, TheFiguresMemoryCountsItsTwinsOwnClass)
{
    // With a twin of exactly 64 bytes the sum below would also match the fixed estimate, and the
    // test would prove nothing.
    static_assert(sizeof(TCDotFigure) != 64, "the test needs a twin apart from the estimate");
    EXPECT_EQ(Figure.Memory(), sizeof(TDotFigure) + sizeof(TCDotFigure));
}

TEST_F(FigureTwinTest, AnswersByInterfaceAndByName)
{
    Figure.SetSelected(true);
    EXPECT_TRUE(Twin->GetSelected().Value());
    // Automation represents true as -1, so a Boolean read as an integer gives -1 and not 1.
    EXPECT_EQ(CallByName(*Twin, "Selected").Value().AsInteger(), -1);
    // This -1 is an index: the figure belongs to no set.
    EXPECT_EQ(CallByName(*Twin, "Index").Value().AsInteger(), -1);
    EXPECT_EQ(CallByName(*Twin, "Caption").Value().AsString(), "Фигура");

    PutByName(*Twin, "Visible", {Variant(false)}).Check();
    EXPECT_FALSE(Figure.Visible());
    Twin->SetTag(42).Check();
    EXPECT_EQ(Figure.Tag(), 42);

    const TModelRect Bounds = IntfToModelRect(Twin->GetBounds().Value());
    EXPECT_EQ(Bounds.Xmin, 1);
    EXPECT_EQ(Bounds.Ymax, 2);
    EXPECT_EQ(IntfToModelPoint(Twin->GetAdjustPoint(0).Value()).Y, 2);
    EXPECT_EQ(Twin->GetAdjustPointKind(0).Value(), atMain);
    std::int32_t Cursor = 0;
    // The cursor comes back twice, as the result and through the reference argument; both must
    // agree.
    EXPECT_EQ(Twin->GetAdjustPointCursor(0, Cursor).Value(), 104);
    EXPECT_EQ(Cursor, 104);

    // The first call puts the point at (5, 6), and the shift by (1, 1) takes it to (6, 7).
    Twin->MoveAdjustPointTo(0, 5, 6).Check();
    Twin->MoveDelta(1, 1).Check();
    EXPECT_EQ(Figure.P.X, 6);
    EXPECT_EQ(Figure.P.Y, 7);
}

TEST_F(FigureTwinTest, ModifyingAReadOnlyFigureFailsWithItsMessage)
{
    Twin->SetReadOnly(true).Check();
    const ComResult<void> Result = Twin->MoveDelta(1, 1);
    EXPECT_TRUE(Result.Failed());
    EXPECT_EQ(Result.Message(), SFigureReadOnly);
    // The refused move must leave the point where it was, not just report a failure.
    EXPECT_EQ(Figure.P.X, 1);
}

TEST_F(FigureTwinTest, TransformsThroughAClientsTransformer)
{
    auto Transformer = CreateComObject<TShiftTransformer>();
    // The transformer is passed as a plain IDispatch, so the figure's twin has to call it by name.
    Twin->TransformByTransformer(ComPtr<IDispatch>(Transformer)).Check();
    EXPECT_EQ(Figure.P.X, 11);
    EXPECT_EQ(Figure.P.Y, 4);

    Transformer->Status = -3;
    EXPECT_TRUE(Twin->TransformByTransformer(ComPtr<IDispatch>(Transformer)).Failed());
    // A second successful run would have given 21. The point stays at 11 although the transformer
    // filled in its outputs before answering -3.
    EXPECT_EQ(Figure.P.X, 11);
}

TEST_F(FigureTwinTest, UpdateLevelTakesTheClientsCaption)
{
    Twin->BeginUpdate("Скрипт").Check();
    EXPECT_TRUE(Twin->GetIsUpdating().Value());
    // The change is made on the figure itself, not through the twin, yet it falls into the level
    // the twin opened and appears under the client's caption.
    Figure.SetShadow(true);
    Twin->EndUpdate().Check();
    ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
    EXPECT_EQ(Owner.Manager.GetUndoCaption(0), "Скрипт");

    Twin->BeginUpdate("Отменяемое").Check();
    Figure.SetShadow(false);
    // The request is made before the level is closed. After EndUpdate the shadow is back to true
    // and the undo count is still 1, so the cancelled level leaves no entry.
    Twin->RollbackAfterUpdated().Check();
    Twin->EndUpdate().Check();
    EXPECT_TRUE(Figure.GetShadow());
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
}

TEST_F(FigureTwinTest, StateTravelsAsBytes)
{
    const Variant State = Twin->RememberState().Value();
    // Changes the point and the visibility after the state was taken, so the restore has both the
    // dot's own data and the inherited data to bring back.
    Figure.P = {9, 9};
    Figure.SetVisible(false);
    Twin->RestoreState(State).Check();
    EXPECT_EQ(Figure.P.X, 1);
    EXPECT_TRUE(Figure.Visible());

    // An empty value, a number and an array of strings: none is a byte array, and all must give
    // the same message.
    for (int caseIndex = 0; const Variant& Bad : {Variant(), Variant(5), VarArrayOf({"x"})}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        const ComResult<void> Result = Twin->RestoreState(Bad);
        EXPECT_EQ(Result.Message(), SFigureRestoreState);
    }
    // This is a proper byte array, so it passes the type check, but four bytes cannot hold even
    // the two coordinates. Only the failure is checked, not its message.
    const std::uint8_t Short[] = {1, 0, 0, 0};
    EXPECT_TRUE(Twin->RestoreState(BytesToSafeArray(Short)).Failed());
}

TEST_F(FigureTwinTest, CopiesBelongToTheirTwins)
{
    const int Before = TDotFigure::Live;
    // Three ways to copy, each adding exactly one live figure that is held by nothing but its
    // twin.
    ComPtr<IFigure> Copies[] = {Twin->Clone(false).Value(), Twin->CloneEmpty(nullptr).Value(),
                                CloneAsCom(Figure)};
    EXPECT_EQ(TDotFigure::Live, Before + 3);
    for (const ComPtr<IFigure>& Copy : Copies) {
        TFigure* Copied = FigureOfIntf(Copy);
        ASSERT_NE(Copied, nullptr);
        EXPECT_EQ(Copied->ClassType(), &TDotFigure::StaticClass());
        // The source records into the owner's manager, but a copy does not take that connection
        // over.
        EXPECT_EQ(Copied->GetUndoManager(), nullptr);
        EXPECT_FALSE(dynamic_cast<TCFigure*>(Copy.get())->Link());
    }
    // Iterates by reference so that the array's own pointers are released; resetting copies of
    // them would free no figure.
    for (ComPtr<IFigure>& Copy : Copies)
        Copy.reset();
    EXPECT_EQ(TDotFigure::Live, Before);

    try {
        CreateCopy(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), SFigureNotAssigned);
    }
}

TEST_F(FigureTwinTest, AssignTakesOnlyFigureTwins)
{
    TDotFigure Source(nullptr);
    Source.P = {7, 8};
    Twin->Assign(Com(Source)).Check();
    EXPECT_EQ(Figure.P.X, 7);

    // Assigning null succeeds and changes nothing.
    Twin->Assign(nullptr).Check();
    EXPECT_EQ(Figure.P.X, 7);

    TRingFigure Other(nullptr);
    // A ring is refused even though it derives from TDotFigure: the classes must match, not merely
    // be related.
    EXPECT_EQ(Twin->Assign(Com(Other)).Message(), SFigureAssignOtherClass);
}

TEST_F(FigureTwinTest, DeleteFreesAFigureOnlyItsTwinHolds)
{
    const int Before = TDotFigure::Live;
    ComPtr<IFigure> Copy = CloneAsCom(Figure);
    ASSERT_EQ(TDotFigure::Live, Before + 1);
    // The figure is freed at once while Copy still refers to the twin, which then answers like any
    // twin without a figure.
    Copy->Delete().Check();
    EXPECT_EQ(TDotFigure::Live, Before);
    EXPECT_EQ(Copy->GetIndex().Value(), -1);
}

TEST_F(FigureTwinTest, DeleteRefusesAFreeFigureTheProgramHolds)
{
    const int Before = TDotFigure::Live;
    // This figure is in no set and its twin is only linked to it, so Delete has nothing to remove
    // it from and no right to free it.
    EXPECT_EQ(Twin->Delete().Message(), SFigureNotDeletable);
    EXPECT_EQ(TDotFigure::Live, Before);
    EXPECT_EQ(Twin->GetSelected().Value(), Figure.Selected());
}

TEST(FigureTwin, AnswersNeutrallyOnceItsFigureIsGone)
{
    // Declared outside the inner block so that the twin outlives the figure.
    ComPtr<IFigure> Twin;
    {
        TDotFigure Figure(nullptr);
        // Set to true so that the false expected below can come only from the missing figure, not
        // from its last state.
        Figure.SetSelected(true);
        Twin = Com(Figure);
    }
    // Each row is a member, its arguments and the neutral answer. Commands and a missing object
    // answer an empty Variant, while Index gives -1 and DistanceTo gives UndefinedValue.
    struct {
        const char* Name;
        TDispArgs Args;
        Variant Expected;
    } const Cases[] = {
        {"FigureSet", {}, Variant()},
        {"Index", {}, Variant(-1)},
        {"Selected", {}, Variant(false)},
        {"Visible", {}, Variant(false)},
        {"Tag", {}, Variant(0)},
        {"Caption", {}, Variant("")},
        {"DistanceTo", {Variant(0), Variant(0), Variant(0)}, Variant(UndefinedValue)},
        {"AdjustPointCount", {}, Variant(0)},
        {"GetAdjustPointCursor", {Variant(0), Variant(7)}, Variant(0)},
        {"AdjustPointKind", {Variant(0)}, Variant(0)},
        {"ContactCount", {}, Variant(0)},
        {"IsUpdating", {}, Variant(false)},
        {"MoveDelta", {Variant(1), Variant(1)}, Variant()},
        {"BeginUpdate", {Variant("Ш")}, Variant()},
        {"EndUpdate", {}, Variant()},
        {"Delete", {}, Variant()},
        {"RestoreState", {Variant()}, Variant()},
        {"RememberState", {}, Variant()},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const ComResult<Variant> Result = CallByName(*Twin, Case.Name, Case.Args);
        ASSERT_TRUE(Result.Succeeded()) << Case.Name << ": " << Result.Message();
        EXPECT_TRUE(Result.Value() == Case.Expected) << Case.Name;
    }
    // These members answer with an interface, so the check is for a null pointer after unpacking
    // instead of a comparison of Variants.
    for (const char* Name : {"Bounds", "Clone", "AdjustPoint", "ContactPos"}) {
        SCOPED_TRACE(Name);
        // The arguments must fit each member: Clone takes a flag, Bounds takes nothing and the
        // other two take an index.
        TDispArgs Args = std::string(Name) == "Clone"    ? TDispArgs{Variant(false)}
                         : std::string(Name) == "Bounds" ? TDispArgs{}
                                                         : TDispArgs{Variant(0)};
        EXPECT_FALSE(UnknownFromVariant(CallByName(*Twin, Name, Args).Value())) << Name;
    }
    EXPECT_TRUE(PutByName(*Twin, "Selected", {Variant(true)}).Succeeded());
}

TEST(FigureTwinClasses, NearestRegisteredTwinClassAndOwnFigures)
{
    TRingFigure Ring(nullptr);
    // Before the registration below, both classes resolve to the same twin class.
    EXPECT_EQ(GetComClass(Ring), GetComClass(TDotFigure(nullptr)));
    // Nothing undoes this registration at the end of the test, so dot figures that get their twin
    // later in the same process are affected too.
    RegisterFigureTwinClass(&TDotFigure::StaticClass(), &TCDotFigure::Make);
    // Nothing is registered for TRingFigure itself; the entry of its parent class is found.
    EXPECT_EQ(GetComClass(Ring), &TCDotFigure::Make);
    // The first request for this ring's twin comes after the registration. A twin made earlier
    // would have kept its old class, since a figure keeps the twin it has.
    EXPECT_NE(dynamic_cast<TCDotFigure*>(Com(Ring).get()), nullptr);

    // A twin a client makes creates and owns a figure of its class.
    const int Before = TDotFigure::Live;
    auto Own = CreateComObject<TCDotFigure>();
    ASSERT_NE(Own->Figure(), nullptr);
    EXPECT_EQ(Own->Figure()->ClassType(), &TDotFigure::StaticClass());
    EXPECT_FALSE(Own->Link());
    // Releasing the twin frees the figure it made, which brings the counter back to its start.
    Own.reset();
    EXPECT_EQ(TDotFigure::Live, Before);

    // The base twin names no class: it makes none.
    EXPECT_EQ(CreateComObject<TCFigure>()->Figure(), nullptr);
}

} // namespace
} // namespace ovl::test
