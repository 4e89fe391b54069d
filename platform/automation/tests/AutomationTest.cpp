/*
 * Exercises the automation layer as a caller sees it: object lifetime and interface queries,
 * exceptions turned into results, calls by member name with Variant arguments, connection points
 * and byte arrays. The dispatch tables at the top bind names to the methods of ICounter and
 * INamed; the DispatchTest cases call a TCounter through IDispatch and check the outcome through
 * its typed interface. Tests that watch lifetime hand the object a pointer to their own int, which
 * must outlive the object because its destructor still writes there.
 */
#include "platform/automation/AutoObject.h"
#include "platform/automation/ConnectionPoints.h"
#include "platform/automation/SafeArrays.h"
#include "platform/automation/tests/AutomationTestObjects.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ovl::test {

// Value is given a getter and a setter, so it can be read and put by name. The other entries are
// methods, and a property put on one of them, such as Scaled, is answered with
// DISP_E_MEMBERNOTFOUND. A member added to the interface stays out of reach by name until it has
// an entry here.
const TDispatchTable& ICounter::DispatchTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good for callers that hold on to it.
    static const TDispatchTable table{
        DispProp("Value", &ICounter::Value, &ICounter::SetValue),
        DispMethod("Scaled", &ICounter::Scaled),
        DispMethod("Split", &ICounter::Split),
        DispMethod("Describe", &ICounter::Describe),
        DispMethod("Fail", &ICounter::Fail),
        DispMethod("Clone", &ICounter::Clone),
        DispMethod("Add", &ICounter::Add),
    };
    return table;
}

const TDispatchTable& INamed::DispatchTable()
{
    // A getter without a setter: the name can be read but has nothing to take a put.
    static const TDispatchTable table{DispProp("Name", &INamed::Name)};
    return table;
}

namespace {

TEST(ComObject, LivesWhileReferencedAndAnswersItsInterfaces)
{
    // Declared outside the block so that it is still there when the object's destructor counts
    // down.
    int alive = 0;
    {
        ComPtr<ICounter> counter = CreateComObject<TCounter>(&alive);
        ComPtr<INamed> named = counter.As<INamed>();
        ASSERT_TRUE(named);
        EXPECT_EQ(named->Name().Value(), "counter");
        // One identity whichever interface it is asked through.
        EXPECT_EQ(counter.As<IUnknown>(), named.As<IUnknown>());
        EXPECT_TRUE(counter.As<IDispatch>());
        EXPECT_FALSE(counter.As<IConnectionPoint>());
        // named still holds a reference, so the object must survive this; it goes when the block
        // ends and named with it.
        counter.reset();
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(ComObject, QueryInterfaceOfUnknownIdAnswersNoInterface)
{
    int alive = 0;
    ComPtr<ICounter> counter = CreateComObject<TCounter>(&alive);
    // Starts non-null so that the check below proves that a failed query clears the caller's
    // pointer and does not merely leave it alone.
    void* p = &alive;
    EXPECT_EQ(counter->QueryInterface(ICounterEvents::IID, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    // A missing out pointer is an error of its own, even for an interface the object does have.
    EXPECT_EQ(counter->QueryInterface(ICounter::IID, nullptr), E_POINTER);
}

// One way of throwing and what SafeCall must make of it. raise is a plain function pointer, so its
// lambdas can capture nothing. A null message means that some text is required, whatever its
// wording.
struct SafeCallCase {
    const char* name;
    void (*raise)();
    HRESULT code;
    const char* message;
};

TEST(SafeCall, TurnsEveryExceptionIntoAResultWithItsMessage)
{
    // EOleException keeps the code it was thrown with and a failed Variant conversion becomes
    // DISP_E_TYPEMISMATCH; the rest fall back to E_UNEXPECTED. Even a thrown int, which carries no
    // text, must come out with a message.
    const SafeCallCase cases[] = {
        {"ole", [] { throw EOleException("ole", DISP_E_BADPARAMCOUNT); }, DISP_E_BADPARAMCOUNT,
         "ole"},
        {"system", [] { throw Exception("Поток не задан"); }, E_UNEXPECTED, "Поток не задан"},
        {"variant", [] { (void)Variant("x").AsDouble(); }, DISP_E_TYPEMISMATCH, nullptr},
        {"std", [] { throw std::runtime_error("std"); }, E_UNEXPECTED, "std"},
        {"other", [] { throw 42; }, E_UNEXPECTED, "Unknown exception"},
    };
    for (const SafeCallCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ComResult<int> r = SafeCall([&] {
            c.raise();
            // Not reached, since raise throws; it makes the lambda return int, and so the result a
            // ComResult<int>.
            return 1;
        });
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(r.Code(), c.code);
        if (c.message) {
            EXPECT_EQ(r.Message(), c.message);
        }
        EXPECT_FALSE(r.Message().empty());
        // A failed result has no value: ValueOr gives the fallback, here 7, while Value turns the
        // failure back into an exception.
        EXPECT_EQ(r.ValueOr(7), 7);
        EXPECT_THROW((void)r.Value(), EOleException);
    }
    const ComResult<int> ok = SafeCall([] { return 5; });
    EXPECT_TRUE(ok.Succeeded());
    EXPECT_EQ(ok.Value(), 5);
}

// Holds one TCounter both by its typed interface and by IDispatch, so that a test can act through
// one and check through the other.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        counter = CreateComObject<TCounter>(&alive);
        disp = counter.As<IDispatch>();
    }
    // Must stay above the pointers: members are destroyed in reverse order, so the counter is
    // released while this int still exists.
    int alive = 0;
    ComPtr<ICounter> counter;
    ComPtr<IDispatch> disp;
};

TEST_F(DispatchTest, ReachesMembersByNameInAnyCase)
{
    ASSERT_TRUE(PutByName(*disp, "value", {Variant(42)}).Succeeded());
    EXPECT_EQ(counter->Value().Value(), 42);
    EXPECT_EQ(CallByName(*disp, "VALUE").Value().AsInteger(), 42);
    // The text is converted to the double that Scaled takes: 42 * 0.5 = 21.
    EXPECT_DOUBLE_EQ(CallByName(*disp, "Scaled", {Variant("0.5")}).Value().AsDouble(), 21);
    const Variant text = CallByName(*disp, "Describe", {Variant("n=")}).Value();
    EXPECT_EQ(text.VarType(), varOleStr);
    EXPECT_EQ(text.AsString(), "n=42");
}

TEST_F(DispatchTest, WritesOutParametersBack)
{
    counter->SetValue(42).Check();
    // Two empty Variants take the place of the tens and ones references. After the call they hold
    // what Split wrote: 42 / 10 = 4 and 42 % 10 = 2.
    TDispArgs args{Variant(), Variant()};
    TInvokeKind kind = DISPATCH_METHOD;
    const Variant r = InvokeByName(*disp, "Split", kind, args).Value();
    EXPECT_EQ(r.VarType(), varBoolean);
    EXPECT_EQ(r.AsInteger(), -1); // the automation true
    EXPECT_EQ(args[0].AsInteger(), 4);
    EXPECT_EQ(args[1].AsInteger(), 2);
}

TEST_F(DispatchTest, PassesInterfacesAsVariants)
{
    counter->SetValue(3).Check();
    const Variant clone = CallByName(*disp, "Clone").Value();
    EXPECT_EQ(clone.VarType(), varDispatch);
    // The clone counts in the same int as its original, and the Variant keeps it alive.
    EXPECT_EQ(alive, 2);
    ComPtr<ICounter> c = InterfaceFromVariant<ICounter>(clone);
    EXPECT_EQ(c->Value().Value(), 3);
    EXPECT_NE(c, counter);
}

TEST_F(DispatchTest, TypedInterfaceArgumentIsAskedForItsInterface)
{
    counter->SetValue(3).Check();
    ComPtr<ICounter> other = CreateComObject<TCounter>(&alive);
    other->SetValue(4).Check();
    // Whatever interface the caller holds, the Variant carries the object.
    const Variant asArgument[] = {
        VariantFromInterface(other.As<IDispatch>()),
        VariantFromInterface(other.As<INamed>()),
        VariantFromInterface(other.As<IUnknown>()),
    };
    // Starts at the counter's own 3 and grows by the other's 4 on each pass: 7, 11, 15.
    std::int32_t expected = 3;
    for (const Variant& v : asArgument) {
        ASSERT_EQ(v.VarType(), varDispatch);
        const ComResult<Variant> r = CallByName(*disp, "Add", {v});
        ASSERT_TRUE(r.Succeeded()) << r.Message();
        expected += 4;
        EXPECT_EQ(counter->Value().Value(), expected);
    }
    // An empty Variant arrives as a nil interface, which Add accepts, so the sum stays at 15.
    ASSERT_TRUE(CallByName(*disp, "Add", {Variant()}).Succeeded());
    EXPECT_EQ(counter->Value().Value(), expected);
    // An object without the interface, or no object at all, does not fit.
    for (int caseIndex = 0;
         const Variant& v :
         {VariantFromInterface(ComPtr<IUnknown>(new TSink(false))), Variant(5), Variant("x")}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        // An argument that does not fit must leave the counter untouched, still at 15, and not be
        // taken for nil as the empty Variant was.
        EXPECT_EQ(CallByName(*disp, "Add", {v}).Code(), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(counter->Value().Value(), expected);
    }
}

struct DispatchErrorCase {
    const char* name;
    TInvokeKind kind;
    TDispArgs args;
    HRESULT code;
};

TEST_F(DispatchTest, ReportsCallsThatDoNotFit)
{
    // Each row breaks one thing: an unknown name, too few or too many arguments, text that is no
    // number, or a put on a method.
    const DispatchErrorCase cases[] = {
        {"Nothing", DISPATCH_METHOD, {}, DISP_E_UNKNOWNNAME},
        {"Scaled", DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
        {"Scaled", DISPATCH_METHOD, {Variant("many")}, DISP_E_TYPEMISMATCH},
        {"Scaled", DISPATCH_PROPERTYPUT, {Variant(1)}, DISP_E_MEMBERNOTFOUND},
        {"Clone", DISPATCH_METHOD, {Variant(1)}, DISP_E_BADPARAMCOUNT},
        {"Name", DISPATCH_METHOD, {}, DISP_E_UNKNOWNNAME}, // not of the default interface
    };
    // Copied, not referenced: InvokeByName writes out parameters back into the argument list it is
    // given, and the table is const.
    for (DispatchErrorCase c : cases) {
        SCOPED_TRACE(c.name);
        const ComResult<Variant> r = InvokeByName(*disp, c.name, c.kind, c.args);
        EXPECT_EQ(r.Code(), c.code) << r.Message();
        EXPECT_FALSE(r.Message().empty());
    }
    TDispArgs none;
    // No member has this id. Calling Invoke directly passes by the name lookup, which would
    // otherwise fail first with a different code.
    EXPECT_EQ(disp->Invoke(99, DISPATCH_METHOD, none).Code(), DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, CarriesTheMembersFailureMessage)
{
    // Fail throws inside its own SafeCall, so what travels through Invoke is a failed result; its
    // code and its non-ASCII text must arrive unchanged.
    const ComResult<Variant> r = CallByName(*disp, "Fail", {Variant("Номер вне диапазона")});
    EXPECT_EQ(r.Code(), E_UNEXPECTED);
    EXPECT_EQ(r.Message(), "Номер вне диапазона");
}

TEST_F(DispatchTest, InterfaceArgumentOfAnotherKindIsATypeMismatch)
{
    // A TSink answers to IUnknown but not to IDispatch, hence varUnknown where a counter would
    // give varDispatch.
    const Variant sink = VariantFromInterface(ComPtr<IUnknown>(new TSink(false)));
    EXPECT_EQ(sink.VarType(), varUnknown);
    EXPECT_THROW(InterfaceFromVariant<ICounter>(sink), EOleException);
    EXPECT_THROW(InterfaceFromVariant<ICounter>(Variant(5)), EOleException);
    // An empty Variant means no object and gives a nil pointer, unlike a value of the wrong kind,
    // which raises.
    EXPECT_FALSE(InterfaceFromVariant<ICounter>(Variant()));
}

TEST(VariantOfInterface, KeepsTheObjectAliveAndComparesByIdentity)
{
    int alive = 0;
    // Outlives the block below, so that once the pointers are gone it is the one thing holding the
    // object.
    Variant a;
    {
        ComPtr<ICounter> counter = CreateComObject<TCounter>(&alive);
        a = VariantFromInterface(counter);
        // Made from another interface of the same object, to show that equality goes by the object
        // and not by the interface pointer.
        const Variant b = VariantFromInterface(counter.As<INamed>());
        EXPECT_TRUE(a == b);
    }
    EXPECT_EQ(alive, 1);
    // The copy takes a reference of its own: clearing a leaves the object alive, and clearing copy
    // ends it.
    Variant copy = a;
    a = Variant();
    EXPECT_EQ(alive, 1);
    copy = Variant();
    EXPECT_EQ(alive, 0);
}

TEST(ConnectionPoints, TakeOneSinkOfTheEventInterface)
{
    // Connections minus disconnections. The callback captures this and connected by reference, so
    // both are declared before the points that keep it.
    int connects = 0;
    ComPtr<IUnknown> connected;
    TConnectionPoints points;
    ComPtr<IConnectionPoint> point = points.CreateConnectionPoint(
        ICounterEvents::IID, ckSingle, [&](const ComPtr<IUnknown>& sink, bool on) {
            connects += on ? 1 : -1;
            connected = on ? sink : nullptr;
        });
    EXPECT_EQ(points.Find(ICounterEvents::IID), point);
    EXPECT_FALSE(points.Find(ICounter::IID));

    ComPtr<IUnknown> first(new TSink(true));
    ComPtr<IUnknown> second(new TSink(true));
    // This sink does not answer to the event interface. The refusal must come without a call to
    // the callback, or connects would not be back at 0 further down.
    EXPECT_EQ(point->Advise(ComPtr<IUnknown>(new TSink(false))).Code(), CONNECT_E_CANNOTCONNECT);
    const std::uint32_t cookie = point->Advise(first).Value();
    EXPECT_EQ(connected, first);
    // ckSingle allows one sink at a time. The second is turned away and the first stays connected.
    const ComResult<std::uint32_t> refused = point->Advise(second);
    EXPECT_EQ(refused.Code(), CONNECT_E_ADVISELIMIT);
    EXPECT_FALSE(refused.Message().empty());
    EXPECT_EQ(connected, first);

    // A cookie that was not handed out must not end the connection that exists.
    EXPECT_EQ(point->Unadvise(cookie + 1).Code(), CONNECT_E_NOCONNECTION);
    point->Unadvise(cookie).Check();
    EXPECT_EQ(connects, 0);
    EXPECT_FALSE(connected);
    // Once the first sink has left, its place is free for another.
    EXPECT_TRUE(point->Advise(second).Succeeded());
    EXPECT_EQ(connected, second);
}

TEST(ConnectionPoints, OutlivedByAClientRefuseConnections)
{
    ComPtr<IConnectionPoint> point;
    bool called = false;
    {
        // Dies at the end of the block while the client still holds point. A later Advise must
        // then be refused without running the callback, whose owner may be gone.
        TConnectionPoints points;
        point = points.CreateConnectionPoint(ICounterEvents::IID, ckSingle,
                                             [&](const ComPtr<IUnknown>&, bool) { called = true; });
    }
    EXPECT_EQ(point->Advise(ComPtr<IUnknown>(new TSink(true))).Code(), CONNECT_E_CANNOTCONNECT);
    EXPECT_FALSE(called);
}

TEST(SafeArrays, CarryBytes)
{
    // Holds both ends of the byte range, 0 and 255, to catch a sign or range slip in either
    // direction.
    const std::uint8_t bytes[] = {0, 1, 255};
    const Variant array = BytesToSafeArray(bytes);
    EXPECT_EQ(array.VarType(), varArray | varByte);
    EXPECT_EQ(SafeArrayToBytes(array), std::vector<std::uint8_t>(bytes, bytes + 3));
    // No bytes make a valid empty array, not an error.
    EXPECT_TRUE(SafeArrayToBytes(BytesToSafeArray({})).empty());
    // Variant arrays of small numbers are bytes too; anything else is refused.
    EXPECT_EQ(SafeArrayToBytes(VarArrayOf({Variant(7), Variant("8")})),
              (std::vector<std::uint8_t>{7, 8}));
    // The cases are a value that is no array, the numbers just outside 0 to 255, text that is no
    // number, and an empty element. Each must raise and not be cut down to a byte, which would
    // turn 256 into 0 and -1 into 255.
    for (int caseIndex = 0;
         const Variant& bad : {Variant(1), VarArrayOf({Variant(256)}), VarArrayOf({Variant(-1)}),
                               VarArrayOf({Variant("x")}), VarArrayOf({Variant()})}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_THROW(SafeArrayToBytes(bad), EOleException);
    }
}

} // namespace
} // namespace ovl::test
