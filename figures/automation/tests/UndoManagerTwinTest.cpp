/*
 * Checks the COM twin of an undo manager from a client's side: values are recorded through the
 * twin, undone, and the calls that come back to a logging handler are compared as text. The
 * fixture joins one manager, its twin and one handler whose interfaces share a single log, so the
 * order of entries across interfaces can be checked too. A second client records its old value
 * again while being restored, which gives redo something to work on. Some cases go through late
 * binding by name, and the last one keeps the twin alive after its manager has been destroyed.
 */
#include "figures/automation/UndoManagerTwin.h"

#include "figures/UndoManager.h"
#include "figures/automation/UndoComRecorders.h"
#include "platform/automation/SafeArrays.h"
#include "platform/rtl/Format.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// Reference counting and QueryInterface for a handler of the interfaces
// Is; the first also stands for IUnknown.
template <class I1, class... Is> class TCounted : public I1, public Is... {
public:
    // The fold stops at the first interface whose IID matches, because the assignment inside it
    // yields a non-null pointer and so ends the chain of ||. An unknown IID leaves *object null
    // and the count untouched.
    HRESULT QueryInterface(const TGUID& iid, void** object) override
    {
        *object = nullptr;
        // Each interface base has its own address within the object, so IUnknown has to lead to
        // the same base on each query; COM compares objects by that pointer.
        if (iid == IUnknown::IID || iid == I1::IID)
            *object = static_cast<I1*>(this);
        else
            (void)((iid == Is::IID && (*object = static_cast<Is*>(this))) || ...);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++Refs; }
    std::uint32_t Release() override
    {
        // The count is copied first because Refs may not be read once the object has deleted
        // itself.
        const std::uint32_t Left = --Refs;
        if (Left == 0)
            delete this;
        return Left;
    }

    // Starts at 0, so a new object has no owner until the first ComPtr takes it; that pointer's
    // release then deletes it. Public so that a test can read the count.
    std::uint32_t Refs = 0;

protected:
    // Virtual because Release deletes through this class, and the members of the derived handler
    // must be destroyed as well.
    virtual ~TCounted() = default;
};

// A client's handler of every restore kind; it logs each call. Restore
// methods with the same parameters (before, after, method) share one entry,
// told apart by their cookies.
class THandler final
    : public TCounted<IUndoRestoreMethod, IUndoRestoreBefore, IUndoRestoreAfter, IUndoRestoreBuffer,
                      IUndoRestoreArray, IUndoRestoreBoolean, IUndoRestoreInteger,
                      IUndoRestoreString, IUndoRestoreDouble, IUndoRestoreUnknown> {
public:
    ComResult<void> Restore(std::int32_t Cookie) override
    {
        return Log(Format("Method %d", Cookie));
    }
    ComResult<void> Restore(const Variant& Data, std::int32_t Size, std::int32_t Cookie) override
    {
        return Log(Format("Buffer %s %d %d", BytesText(Data), Size, Cookie));
    }
    ComResult<void> FreeData(const Variant& Data, std::int32_t Size, std::int32_t Cookie) override
    {
        return Log(Format("FreeData %s %d %d", BytesText(Data), Size, Cookie));
    }
    ComResult<void> Restore(const Variant& Data, std::int32_t Cookie) override
    {
        std::string Items;
        // Both bounds are inclusive. Objects are logged as "obj" instead of being turned into
        // text, and each item ends with a semicolon: an array of 1 and "a" gives "1;a;".
        for (int I = VarArrayLowBound(Data); I <= VarArrayHighBound(Data); ++I) {
            const Variant Item = VarArrayGet(Data, I);
            const bool IsObject = Item.VarType() == varUnknown || Item.VarType() == varDispatch;
            Items += (IsObject ? std::string("obj") : VarToStr(Item)) + ";";
        }
        return Log(Format("Array %s %d", Items, Cookie));
    }
    ComResult<void> Restore(bool Value, std::int32_t Cookie) override
    {
        // Going through a Variant shows the boolean in its automation form, so true is logged as
        // -1 and false as 0.
        return Log(Format("Boolean %d %d", Variant(Value).AsInteger(), Cookie));
    }
    ComResult<void> Restore(std::int32_t Value, std::int32_t Cookie) override
    {
        return Log(Format("Integer %d %d", Value, Cookie));
    }
    ComResult<void> Restore(const std::string& Value, std::int32_t Cookie) override
    {
        return Log(Format("String %s %d", Value, Cookie));
    }
    ComResult<void> Restore(double Value, std::int32_t Cookie) override
    {
        return Log(Format("Double %.1f %d", Value, Cookie));
    }
    ComResult<void> Restore(const ComPtr<IUnknown>& Value, std::int32_t Cookie) override
    {
        return Log(Format("Unknown %s %d", Value ? "object" : "nil", Cookie));
    }

    std::vector<std::string> Calls;
    bool Fail = false;

private:
    ComResult<void> Log(std::string Call)
    {
        // The call is logged before the result is chosen, so a failing call shows in Calls as
        // well.
        Calls.push_back(std::move(Call));
        if (Fail)
            return TComError{E_FAIL, "handler failed"};
        return {};
    }
    static std::string BytesText(const Variant& Data)
    {
        std::string Text;
        // Each byte is written in decimal with a dot after it, so 7 and 8 give "7.8.". The text
        // thus shows how many bytes arrived, apart from the Size logged beside it.
        for (std::uint8_t Byte : SafeArrayToBytes(Data))
            Text += std::to_string(Byte) + ".";
        return Text;
    }
};

// Members are destroyed in reverse order: the twin goes first, then the handler's reference, and
// the manager last. Handler is a plain pointer for reading the log; HandlerRef is what keeps the
// object alive.
struct UndoManagerTwinTest : ::testing::Test {
    UndoManagerTwinTest() : Handler(new THandler), Twin(Com(Manager))
    {
        HandlerRef = ComPtr<IUndoRestoreMethod>(Handler);
    }

    // Gives another interface of the same handler, so that calls through different interfaces end
    // up in one log.
    template <class I> ComPtr<I> As() { return HandlerRef.As<I>(); }

    TUndoManager Manager;
    THandler* Handler;
    ComPtr<IUndoRestoreMethod> HandlerRef;
    ComPtr<IUndoManager> Twin;
};

TEST_F(UndoManagerTwinTest, IsTheManagersOwnTwin)
{
    // Asking for the twin a second time must give the same object, not a new wrapper around the
    // manager.
    EXPECT_EQ(Com(Manager), Twin);
    EXPECT_EQ(dynamic_cast<TCUndoManager*>(Twin.get())->UndoManager(), &Manager);
}

TEST_F(UndoManagerTwinTest, LevelHandlersFrameTheRecordedValuesOnUndo)
{
    // Undo runs the block backwards: the handler given to Finish (cookie 2) comes first, then the
    // values from last to first (8, then 7), and the handler given to Start (cookie 1) closes it.
    Twin->Start("Правка", As<IUndoRestoreAfter>(), 1).Check();
    Twin->RememberInteger(As<IUndoRestoreInteger>(), 5, "Число", 7).Check();
    Twin->RememberString(As<IUndoRestoreString>(), "старое", "Текст", 8).Check();
    Twin->Finish(ufmCommit, As<IUndoRestoreBefore>(), 2).Check();
    // Two values were recorded, but the block counts as one undo step and bears the caption given
    // to Start.
    EXPECT_EQ(Twin->UndoCount().Value(), 1);
    EXPECT_EQ(Twin->UndoCaption(0).Value(), "Правка");

    Twin->Undo(1).Check();
    EXPECT_EQ(Handler->Calls,
              (std::vector<std::string>{"Method 2", "String старое 8", "Integer 5 7", "Method 1"}));
}

TEST_F(UndoManagerTwinTest, EveryRecorderGivesItsValueAndCookieBack)
{
    // A second handler that serves merely as an object to pass around. The cast picks one of its
    // interface bases, since the class reaches IUnknown through several.
    const ComPtr<IUnknown> Object(static_cast<IUndoRestoreMethod*>(new THandler));
    struct {
        // Recording is wrapped in a function so that it happens inside the loop, one case at a
        // time, and not while the table is being built.
        std::function<void()> Record;
        std::string Call;
    } const Cases[] = {
        {[&] { Twin->RememberMethod(As<IUndoRestoreMethod>(), "М", 3).Check(); }, "Method 3"},
        {[&] { Twin->RememberBoolean(As<IUndoRestoreBoolean>(), true, "Б", 4).Check(); },
         "Boolean -1 4"},
        {[&] { Twin->RememberBoolean(As<IUndoRestoreBoolean>(), false, "Б", 4).Check(); },
         "Boolean 0 4"},
        {[&] { Twin->RememberDouble(As<IUndoRestoreDouble>(), 2.5, "Д", 5).Check(); },
         "Double 2.5 5"},
        {[&] { Twin->RememberString(As<IUndoRestoreString>(), "", "С", 6).Check(); }, "String  6"},
        {[&] { Twin->RememberUnknown(As<IUndoRestoreUnknown>(), Object, "Н", 9).Check(); },
         "Unknown object 9"},
        {[&] {
             // Four bytes are passed with a size of 3, so the handler must get back 1, 2 and 3
             // without the fourth.
             const std::uint8_t Bytes[] = {1, 2, 3, 4};
             Twin->RememberBuffer(As<IUndoRestoreBuffer>(), BytesToSafeArray(Bytes), 3, "Б", 10)
                 .Check();
         },
         "Buffer 1.2.3. 3 10"},
        {[&] {
             Twin->RememberArray(As<IUndoRestoreArray>(), VarArrayOf({1, "a"}), "М", 11).Check();
         },
         "Array 1;a; 11"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Call);
        // Emptied here so that nothing logged by the previous round, its Clear included, counts
        // towards this case.
        Handler->Calls.clear();
        Case.Record();
        ASSERT_EQ(Twin->UndoCount().Value(), 1);
        Twin->Undo(1).Check();
        EXPECT_EQ(Handler->Calls, std::vector<std::string>{Case.Call});
        // Undo may leave entries behind; clearing both stacks lets the next case expect a count of
        // exactly 1.
        Twin->Clear().Check();
    }
}

TEST_F(UndoManagerTwinTest, LateBoundBooleansAreWordBools)
{
    // The value goes in as the integer -1, as a late-bound caller may pass a boolean. The
    // arguments stand in the order of the method's parameters: handler, value, caption, cookie.
    TDispArgs Args{VariantFromInterface(As<IUndoRestoreBoolean>()), Variant(-1), Variant("Б"),
                   Variant(1)};
    InvokeByName(*Twin, "RememberBoolean", DISPATCH_METHOD, Args).Check();
    // Read as an integer, a true result must be -1 and not 1, which is what WordBool means for
    // callers that compare numbers.
    EXPECT_EQ(CallByName(*Twin, "CanUndo").Value().AsInteger(), -1);
    EXPECT_EQ(CallByName(*Twin, "CanRedo").Value().AsInteger(), 0);
    CallByName(*Twin, "Undo", {Variant(1)}).Check();
    EXPECT_EQ(Handler->Calls, std::vector<std::string>{"Boolean -1 1"});
}

TEST_F(UndoManagerTwinTest, ArrayCopyIsTheCallersOldContentAndGoesWithTheItem)
{
    auto* Element = new THandler;
    const ComPtr<IUndoRestoreMethod> ElementRef(Element);
    Variant Data = VarArrayOf({VariantFromInterface(ElementRef), 1});
    Twin->RememberArray(As<IUndoRestoreArray>(), Data, "Массив", 1).Check();
    // The caller overwrites both elements and then drops its array. The recorded item must not
    // notice: undo still delivers "obj;1;" and not "3;2;".
    VarArrayPut(Data, Variant(2), 1);
    VarArrayPut(Data, Variant(3), 0);
    Data = Variant();
    EXPECT_EQ(Element->Refs, 2u); // ours and the copy's

    Twin->Undo(1).Check();
    EXPECT_EQ(Handler->Calls, std::vector<std::string>{"Array obj;1; 1"});
    // Once undone, the item is gone together with its array copy, which leaves ElementRef as the
    // one remaining owner.
    EXPECT_EQ(Element->Refs, 1u);

    // Neither an empty Variant nor a plain 3 is an array. Check passes for both calls, yet the
    // count below stays 0: such values are accepted without recording anything.
    Twin->RememberArray(As<IUndoRestoreArray>(), Variant(), "Массив", 1).Check();
    Twin->RememberArray(As<IUndoRestoreArray>(), Variant(3), "Массив", 1).Check();
    EXPECT_EQ(Twin->UndoCount().Value(), 0);
}

TEST_F(UndoManagerTwinTest, BufferIsReleasedThroughFreeDataUnlessRestored)
{
    const std::uint8_t Bytes[] = {7, 8};
    const Variant Data = BytesToSafeArray(Bytes);
    // A buffer can end in three ways. Undone, it goes to Restore and FreeData is not called;
    // cleared, it goes to FreeData; recorded while the manager is locked, it goes to FreeData as
    // well, since no item keeps it.
    Twin->RememberBuffer(As<IUndoRestoreBuffer>(), Data, 2, "Буфер", 4).Check();
    Twin->Undo(1).Check();
    // The size is 1 for an array of two bytes, so FreeData sees just the 7.
    Twin->RememberBuffer(As<IUndoRestoreBuffer>(), Data, 1, "Буфер", 5).Check();
    Twin->Clear().Check();
    Manager.Lock();
    Twin->RememberBuffer(As<IUndoRestoreBuffer>(), Data, 2, "Буфер", 6).Check();
    Manager.Unlock();

    EXPECT_EQ(Handler->Calls, (std::vector<std::string>{"Buffer 7.8. 2 4", "FreeData 7. 1 5",
                                                        "FreeData 7.8. 2 6"}));
    EXPECT_EQ(Twin->UndoCount().Value(), 0);
}

TEST_F(UndoManagerTwinTest, BadArgumentsFailWithTheirMessages)
{
    const std::uint8_t Bytes[] = {1};
    struct {
        ComResult<void> Result;
        const char* Message;
    } const Cases[] = {
        {Twin->RememberBuffer(As<IUndoRestoreBuffer>(), BytesToSafeArray(Bytes), 2, "Б", 0),
         SUndoBufferTooShort},
        {Twin->RememberBuffer(As<IUndoRestoreBuffer>(), BytesToSafeArray(Bytes), -1, "Б", 0),
         SUndoNegativeSize},
        {Twin->RememberUnknown(nullptr, nullptr, "Н", 0), SUndoNoMethod},
        {Twin->Finish(ufmCommit, nullptr, 0), SUndoFinishWithoutStart},
        {Twin->Undo(1), SUndoUnavailable},
        {Twin->Finish(3, nullptr, 0), "Недопустимый режим завершения блока Undo"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Message);
        EXPECT_TRUE(Case.Result.Failed()) << Case.Message;
        EXPECT_EQ(Case.Result.Message(), Case.Message);
    }
    EXPECT_EQ(Twin->UndoCount().Value(), 0);
    // A rejected buffer is not handed to FreeData either: after an error the client still has to
    // deal with its data itself.
    EXPECT_TRUE(Handler->Calls.empty());
}

// A value kept by a client: its setter records the old value through the
// twin, and so does its restore, so that undo and redo both work.
class TClientValue final : public TCounted<IUndoRestoreInteger> {
public:
    explicit TClientValue(ComPtr<IUndoManager> ATwin) : Twin(std::move(ATwin)) {}
    // Call this on an object that a ComPtr already owns. With Refs at 0 the temporary pointer made
    // here could be the sole owner and delete the object when it goes.
    void Set(std::int32_t NewValue)
    {
        // Must come before the assignment, because the value to record is the old one.
        Twin->RememberInteger(ComPtr<IUndoRestoreInteger>(this), Value, "Значение", 0).Check();
        Value = NewValue;
    }
    ComResult<void> Restore(std::int32_t Old, std::int32_t) override
    {
        if (Fail)
            return TComError{E_FAIL, "handler failed"};
        // Setting the old value records the current one, and the manager files that under redo
        // during an undo, and under undo during a redo. SafeCall turns the outcome into the result
        // type the interface asks for.
        return SafeCall([&] { Set(Old); });
    }

    ComPtr<IUndoManager> Twin;
    std::int32_t Value = 0;
    bool Fail = false;
};

TEST_F(UndoManagerTwinTest, FailingHandlerEmptiesBothStacks)
{
    struct {
        bool Redo;
        const char* Message;
    } const Cases[] = {{false, SUndoFailed}, {true, SRedoFailed}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Message);
        auto* Value = new TClientValue(Twin);
        const ComPtr<IUndoRestoreInteger> ValueRef(Value);
        // The three calls record 0, 1 and 2. Undo(1) brings back 2 and records 3 for redo, which
        // leaves two undo steps and one redo step, so that either direction has something to fail
        // on.
        Value->Set(1);
        Value->Set(2);
        Value->Set(3);
        Twin->Undo(1).Check();
        ASSERT_EQ(Value->Value, 2);
        ASSERT_EQ(Twin->UndoCount().Value(), 2);
        ASSERT_EQ(Twin->RedoCount().Value(), 1);

        Value->Fail = true;
        const ComResult<void> Result = Case.Redo ? Twin->Redo(1) : Twin->Undo(1);
        EXPECT_TRUE(Result.Failed());
        EXPECT_EQ(Result.Message(), Case.Message);
        // A failure in one direction must empty the other stack too, as its steps were recorded
        // for a state that was not reached.
        EXPECT_EQ(Twin->UndoCount().Value(), 0);
        EXPECT_EQ(Twin->RedoCount().Value(), 0);
    }
}

TEST_F(UndoManagerTwinTest, SwitchesAndMarksReachTheManager)
{
    Twin->SetGroupActions(true).Check();
    EXPECT_TRUE(Manager.GetGroupActions());
    EXPECT_TRUE(Twin->GroupActions().Value());
    // Locking shows through the twin as not enabled, although SetEnabled was not called.
    Manager.Lock();
    EXPECT_FALSE(Twin->Enabled().Value());
    Manager.Unlock();
    Twin->SetEnabled(false).Check();
    EXPECT_FALSE(Manager.GetEnabled());
    Twin->SetEnabled(true).Check();

    // The test supplies the clock, so marks expire by changing Now and not by waiting.
    std::uint64_t Now = 1000;
    Manager.SetTickSource([&] { return Now; });
    Twin->Mark("Сдвиг", 50).Check();
    EXPECT_TRUE(Twin->IsMarked("Сдвиг").Value());
    EXPECT_FALSE(Twin->IsMarked("Поворот").Value());
    // Marking again replaces the earlier term: with the first mark of 50 still in force, the name
    // would be marked at 1001 as well.
    Twin->Mark("Сдвиг", -5).Check();
    Now += 1;
    EXPECT_FALSE(Twin->IsMarked("Сдвиг").Value());
}

TEST(UndoManagerTwin, AnswersNeutrallyOnceTheManagerIsGone)
{
    // Declared outside the block so that it outlives the manager. The step recorded inside makes
    // the later count of 0 mean something, since the manager did not end with an empty stack.
    ComPtr<IUndoManager> Twin;
    {
        TUndoManager Manager;
        Twin = Com(Manager);
        Manager.RememberInteger(
            1, [](std::int32_t) {}, "Шаг");
    }
    // Queries must answer false, 0 or an empty string, and methods without a result an empty
    // Variant. An empty Variant also stands in for the handler argument.
    struct {
        const char* Name;
        TDispArgs Args;
        Variant Expected;
    } const Cases[] = {
        {"CanUndo", {}, Variant(false)},
        {"CanRedo", {}, Variant(false)},
        {"IsRestoring", {}, Variant(false)},
        {"UndoCount", {}, Variant(0)},
        {"RedoCount", {}, Variant(0)},
        {"UndoCaption", {Variant(0)}, Variant("")},
        {"RedoCaption", {Variant(3)}, Variant("")},
        {"Enabled", {}, Variant(false)},
        {"GroupActions", {}, Variant(false)},
        {"IsMarked", {Variant("М")}, Variant(false)},
        {"Undo", {Variant(1)}, Variant()},
        {"Redo", {Variant(1)}, Variant()},
        {"Clear", {}, Variant()},
        {"Start", {Variant("Ш"), Variant(), Variant(0)}, Variant()},
        {"Finish", {Variant(0), Variant(), Variant(0)}, Variant()},
        {"Mark", {Variant("М"), Variant(10)}, Variant()},
        {"RememberInteger", {Variant(), Variant(1), Variant("Ш"), Variant(0)}, Variant()},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const ComResult<Variant> Result = CallByName(*Twin, Case.Name, Case.Args);
        // The calls must succeed, not just return something neutral, so a client that still holds
        // the twin gets no errors.
        ASSERT_TRUE(Result.Succeeded()) << Case.Name << ": " << Result.Message();
        EXPECT_TRUE(Result.Value() == Case.Expected) << Case.Name;
    }
    EXPECT_TRUE(PutByName(*Twin, "Enabled", {Variant(true)}).Succeeded());
}

} // namespace
} // namespace ovl::test
