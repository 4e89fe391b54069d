/*
 * Checks the macro engine from script text down to automation objects: bodies run as procedures of
 * a project module, and the members they name are reached through IDispatch. Most tests use the
 * fixture, whose RunBody replaces the source of Module1 and runs Go, and then compare the returned
 * Variant, the state of the shared TTally or the exception thrown. Others cover syntax checks,
 * events sent to the project's owner, saving and opening projects, and starting and stopping an
 * engine. The tests outside the fixture build their own engine because they need other start
 * arguments.
 */
#include "platform/macro/MacroEngine.h"

#include "platform/macro/MacroError.h"
#include "platform/macro/MacroHost.h"
#include "platform/macro/MacroProject.h"
#include "platform/macro/MacroStorage.h"
#include "platform/macro/ScriptBridge.h"
#include "platform/macro/tests/MacroTestObjects.h"
#include "platform/storage/CompoundFile.h"

#include <QApplication>
#include <QJSEngine>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace ovl::test {

namespace {

// Each test gets a new engine, tally and project. Within one test the tally keeps its value from
// run to run, so the order of cases in a table can matter.
class MacroEngineTest : public ::testing::Test {
protected:
    MacroEngineTest()
    {
        Tally = CreateComObject<TTally>();
        Engine.Start({}, ComPtr<IDispatch>(static_cast<ITally*>(Tally.get())), nullptr);
        Project = &Engine.AddProject("Test");
        Project->AddModule("Module1");
    }

    /// Runs `body` as procedure Go of Module1.
    Variant RunBody(const std::string& body, const std::vector<Variant>& args = {})
    {
        Project->SetModuleSource("Module1", "function Go(a, b) {\n" + body + "\n}\n");
        return Project->Run("Module1", "Go", args);
    }

    // Declared before Engine and so destroyed after it, which keeps the object alive as long as
    // the engine that was given it.
    ComPtr<TTally> Tally;
    TMacroEngine Engine;
    TMacroProject* Project = nullptr;
};

/// Records the callbacks of a project; refuses when told to.
class TEventLog final : public IMacroProjectEvents {
public:
    ComResult<void> Saved() override { return Log("saved"); }
    ComResult<void> NameChanged() override { return Log("name"); }
    ComResult<void> ModifiedChanged(bool Modified) override
    {
        return Log(Modified ? "modified" : "clean");
    }
    ComResult<void> ItemRemoved(int ItemId) override
    {
        return Log("removed " + std::to_string(ItemId));
    }
    ComResult<Variant> HostObject(const std::string& Key) override
    {
        // Any key but "doc" fails, which lets a test add a host item that its owner cannot supply.
        if (Key != "doc")
            return TComError{E_INVALIDARG, "no object " + Key};
        return VariantFromInterface(Object);
    }

    ComResult<void> Log(const std::string& what)
    {
        // Logged before the refusal, so a refused callback still appears in Events.
        Events.push_back(what);
        if (Refuse)
            return TComError{E_FAIL, "refused"};
        return {};
    }

    std::vector<std::string> Events;
    bool Refuse = false;
    ComPtr<IDispatch> Object;
};

// Describes one member, Echo, in its dispatch table so that a script can find it by name. TEcho
// overrides Invoke, so the call itself is answered there with direct access to the argument list.
class IEcho : public IDispatch {
public:
    static constexpr TGUID IID{0x5A11E002, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable()
    {
        static const TDispatchTable table{DispMethod("Echo", &IEcho::Echo)};
        return table;
    }
    virtual ComResult<Variant> Echo(const Variant& v) = 0;
};

/// Answers the argument of a call, read from the call's list after running
/// Inner with it: a script run there may call the object again.
class TEcho final : public TAutoImpl<TAutoObject, IEcho> {
public:
    ComResult<Variant> Echo(const Variant& v) override { return v; }
    ComResult<Variant> Invoke(TDispID id, TInvokeKind kind, TDispArgs& args) override
    {
        // Inner has to run before args[0] is read for the result. If a nested call reused the same
        // argument list, the outer call would then return the nested call's number instead of its
        // own.
        if (Inner && args.size() == 1)
            Inner(args[0].AsInteger());
        if (args.size() != 1)
            return TComError{DISP_E_BADPARAMCOUNT, SBadParamCount};
        return args[0];
    }

    std::function<void(int)> Inner;
};

} // namespace

TEST_F(MacroEngineTest, MacrosReadWriteAndCallMembersByName)
{
    Tally->SetValue(5).Check();
    // The cases run in order on one tally, and several build on the one before: the value goes
    // from 5 to 7, so reading it twice in different letter case gives 14 and Add(3) gives 10. The
    // child's two Add(2) calls return 2 and 4, making 6, and the 4 it is left with is what the
    // Parent case reads.
    const struct {
        const char* Body;
        Variant Expected;
    } cases[] = {
        {"return Application.Value;", Variant(5)},
        {"Application.Value = 7; return Application.Value;", Variant(7)},
        {"return Application.value + Application.VALUE;", Variant(14)}, // any letter case
        {"return Application.Add(3);", Variant(10)},
        {"Application.Caption = 'План'; return Application.Caption;", Variant::FromOleStr("План")},
        {"return Application.Sum([1, 2.5, 3]);", Variant(6.5)},
        {"return Application.Numbers(3).join(',');", Variant::FromOleStr("0,10,20")},
        {"return Application.Child.Add(2) + Application.Child.Add(2);", Variant(6)},
        {"Application.Parent = Application.Child; return Application.Parent.Value;", Variant(4)},
        {"return Application.Kind('x');", Variant::FromOleStr(VarTypeAsText(varOleStr))},
        {"return Application.Kind(2);", Variant::FromOleStr(VarTypeAsText(varInteger))},
        {"return Application.Kind(2.5);", Variant::FromOleStr(VarTypeAsText(varDouble))},
        {"return Application.Kind(null);", Variant::FromOleStr(VarTypeAsText(varNull))},
        {"return Application.Sum([]);", Variant(0.0)},
        {"return Application.Kind(true);", Variant::FromOleStr(VarTypeAsText(varBoolean))},
        {"return Application.Kind(Application);", Variant::FromOleStr(VarTypeAsText(varDispatch))},
        {"return typeof Application.NoSuchMember;", Variant::FromOleStr("undefined")},
        {"return String(Application);", Variant::FromOleStr("[object Object]")},
        {"return a + b;", Variant(42)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        // Every case receives 40 and 2, but only the last one, a + b, uses them.
        EXPECT_EQ(RunBody(c.Body, {Variant(40), Variant(2)}), c.Expected);
    }
}

TEST_F(MacroEngineTest, MembersStayTheirObjectsOwnWhereverTheyAreReached)
{
    // A member is learnt on the first object of a class and then reached on
    // others through their class; each object's members act on that object.
    const struct {
        // A member taken from an object stays tied to it. With c at 1, c.Add.call(Application, 1)
        // returns 2, because it adds to c whatever this is; adding to Application would return 1.
        // The last case fetches Child again and gets the real Add, so a replaced member stays with
        // the script value it was set on.
        const char* Body;
        Variant Expected;
    } cases[] = {
        {"return Application.Join('a', 2, true);", Variant::FromOleStr("a|2|yes")},
        {"var c = Application.Child; return c.Join('b', 3, false) + c.Join('c', 4, true);",
         Variant::FromOleStr("b|3|noc|4|yes")},
        {"var c = Application.Child; c.Value = 3; Application.Value = 8;"
         " return c.Value * 10 + Application.Value;",
         Variant(38)},
        {"var c = Application.Child; var add = c.Add; add(5); return c.Value;", Variant(5)},
        {"var c = Application.Child; c.Add(1); return c.Add.call(Application, 1);", Variant(2)},
        {"var a = Application.Child.Add; var b = Application.Child.Add; return a(1) + b(1);",
         Variant(3)},
        // A script may put a value of its own in place of a call member of an
        // object; the member stays on the other objects of the class.
        {"var c = Application.Child; c.Add = 7; return c.Add + Application.Add(1);", Variant(8)},
        {"var c = Application.Child; c.Add = 7; return Application.Child.Add(2);", Variant(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        // Both values go back to 0 because the tally and its child outlive a run, and each
        // expected number here is worked out from zero.
        Tally->SetValue(0).Check();
        Tally->Child().Value()->SetValue(0).Check();
        EXPECT_EQ(RunBody(c.Body), c.Expected);
    }
}

TEST_F(MacroEngineTest, ArgumentsKeepTheirOrderAndCount)
{
    // Join takes exactly three arguments and Sixteen exactly sixteen. Trailing undefined values
    // are dropped before counting: three values and an undefined make three and pass, while 'x',
    // 1, undefined makes two and is refused. An undefined with a value after it keeps its place
    // and reaches Sixteen as empty text, as null does.
    const struct {
        const char* Body;
        std::string Expected; // empty: the member refuses the count
    } cases[] = {
        {"return Application.Join('x', 1, false);", "x|1|no"},
        {"return Application.Join(7, '12', 1);", "7|12|yes"},
        {"return Application.Join('x', 1);", ""},
        {"return Application.Join('x', 1, true, 4);", ""},
        // Undefined arguments at the end are not given, wherever the end is.
        {"return Application.Join('x', 1, true, undefined);", "x|1|yes"},
        {"return Application.Join('x', 1, true, undefined, undefined, undefined, undefined);",
         "x|1|yes"},
        {"return Application.Join('x', 1, undefined);", ""},
        {"return Application.Join('x', 1, true, undefined, 5);", ""},
        {"return Application.Join();", ""},
        {"return Application.Join.apply(null, ['y', 2, true]);", "y|2|yes"},
        {"return Application.Join(...['z', 3, false]);", "z|3|no"},
        {"return Application.Sixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);",
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
        {"return Application.Sixteen(undefined, 'b', null, 4, 5, 6, undefined, 8, 9, 10, 11, 12,"
         " 13, 14, 15, 'p');",
         ",b,,4,5,6,,8,9,10,11,12,13,14,15,p"},
        {"return Application.Sixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);", ""},
        {"return Application.Sixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,"
         " undefined);",
         ""},
        {"return Application.Sixteen(...Array.from({length: 16}, (v, i) => i + 1));",
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
        {"return Application.Sixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,"
         " undefined, undefined);",
         "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        try {
            EXPECT_EQ(RunBody(c.Body), Variant::FromOleStr(c.Expected));
        } catch (const EOleException& e) {
            // A throw is right only for a case with an empty Expected; for the others this check
            // fails and prints the message.
            EXPECT_EQ(c.Expected, "") << e.Message();
            EXPECT_EQ(e.ErrorCode(), DISP_E_BADPARAMCOUNT);
        }
    }
}

// Function('return this')() yields the global object, and what is stored on it is still there in
// later runs, although the module's own variables start afresh each time.
TEST_F(MacroEngineTest, MembersKeptByAScriptOutliveTheirObjectsWrapper)
{
    // A member kept in a global after the run that took it must still reach
    // its object once the engine has collected what that run left behind.
    RunBody("var global = Function('return this')();"
            " global.keptAdd = Application.Child.Add;"
            " var c = Application.Child; c.Value; c.Value;"
            " global.keptValue = Object.getOwnPropertyDescriptor(c, 'Value');");
    // Set from outside the script, so that keptAdd(2) can return 3 only by reaching the living
    // child object.
    Tally->Child().Value()->SetValue(1).Check();
    // Collecting between the runs removes wrappers that nothing holds any more. A kept function
    // that did not keep its target reachable would fail in the next run.
    Engine.Script().collectGarbage();
    EXPECT_EQ(RunBody("return keptAdd(2);"), Variant(3));
    Engine.Script().collectGarbage();
    // These accessors are called with the descriptor as this, not the tally, so they must find
    // their object without its help.
    EXPECT_EQ(RunBody("keptValue.set(9); return keptValue.get();"), Variant(9));
}

TEST_F(MacroEngineTest, AMemberCalledAgainWhileItRunsKeepsEachCallsArguments)
{
    TEventLog log;
    auto echo = CreateComObject<TEcho>();
    log.Object = ComPtr<IDispatch>(static_cast<IEcho*>(echo.get()));
    Project->SetEvents(&log);
    Project->AddHostItem("Echo", "doc");
    std::vector<int> inner;
    echo->Inner = [&](int n) {
        inner.push_back(n);
        // Each call starts another with a number one lower until 0 ends the chain. So again(3) is
        // still running while 2, 1 and 0 pass through the same member, and it must still answer 3
        // afterwards.
        if (n > 0)
            Project->ExecuteLine("again(" + std::to_string(n - 1) + ")");
    };
    EXPECT_EQ(RunBody("var global = Function('return this')(); global.again = Echo.Echo;"
                      " return again(3);"),
              Variant(3));
    EXPECT_EQ(inner, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(MacroEngineTest, MembersWithoutArgumentsAndResultRunOncePerCall)
{
    const struct {
        const char* Body;
        int Calls;
    } cases[] = {
        {"Application.Clear();", 1},
        {"Application.Clear(); Application.Clear();", 2},
        {"for (var i = 0; i < 5; ++i) Application.Clear();", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Body << " " << c.Calls);
        // Calls keeps growing over the whole test, so each case compares the count before and
        // after its own run.
        const int before = Tally->Calls().Value();
        RunBody(c.Body);
        EXPECT_EQ(Tally->Calls().Value() - before, c.Calls) << c.Body;
    }
}

TEST_F(MacroEngineTest, FailuresBecomeScriptExceptionsAndAutomationErrors)
{
    // Line counts from 1 in the whole module: a body's first line is 2, and the body that begins
    // with a line break fails on 3. The wording depends on the number of arguments: 13 give the
    // ordinary count error, while 17 exceed what a call can pass and give SScriptTooManyArguments.
    // Both carry the same code.
    const struct {
        const char* Body;
        HRESULT Code;
        std::string Message;
        int Line;
    } cases[] = {
        {"Application.Fail('Плохо');", E_INVALIDARG, "Плохо", 2},
        {"\nApplication.Add('x');", DISP_E_TYPEMISMATCH, "", 3},
        {"Application.Kind(function () {});", DISP_E_TYPEMISMATCH, SScriptValueNotAutomation, 2},
        {"Application.Add(1, 2);", DISP_E_BADPARAMCOUNT, "Invalid number of parameters", 2},
        // An undefined at the end is no argument; one before a given one is.
        {"Application.Add(undefined);", DISP_E_BADPARAMCOUNT, "Invalid number of parameters", 2},
        {"Application.Add(undefined, 1);", DISP_E_BADPARAMCOUNT, "Invalid number of parameters", 2},
        {"Application.Add(1, 2, 3, 4);", DISP_E_BADPARAMCOUNT, "Invalid number of parameters", 2},
        {"Application.Add(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13);", DISP_E_BADPARAMCOUNT,
         "Invalid number of parameters", 2},
        {"Application.Add(1, undefined, undefined, undefined, 5);", DISP_E_BADPARAMCOUNT,
         "Invalid number of parameters", 2},
        // More arguments than a call passes: refused, however many the
        // member takes.
        {"Application.Add(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17);",
         DISP_E_BADPARAMCOUNT, SScriptTooManyArguments, 2},
        {"Application.Sixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17);",
         DISP_E_BADPARAMCOUNT, SScriptTooManyArguments, 2},
        {"Application.Sixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, undefined,"
         " 18);",
         DISP_E_BADPARAMCOUNT, SScriptTooManyArguments, 2},
        {"Application.Add(1, undefined, undefined, undefined, undefined, undefined, undefined,"
         " undefined, undefined, undefined, undefined, undefined, undefined, undefined,"
         " undefined, undefined, undefined, undefined, undefined, undefined, undefined,"
         " undefined, undefined, undefined, undefined, undefined, undefined, undefined,"
         " undefined, undefined, undefined, 32);",
         DISP_E_BADPARAMCOUNT, SScriptTooManyArguments, 2},

        {"Application.NoSuch = 1;", DISP_E_UNKNOWNNAME, "Unknown name: NoSuch", 2},
        {"noSuchFunction();", DISP_E_EXCEPTION, "ReferenceError: noSuchFunction is not defined", 2},
        {"throw 'текст';", DISP_E_EXCEPTION, "текст", 0}, // a bare value tells no line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        try {
            RunBody(c.Body);
            ADD_FAILURE() << "no error";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.ErrorCode(), c.Code);
            // An empty Message means that only the code is checked for that case.
            if (!c.Message.empty()) {
                EXPECT_EQ(e.Message(), c.Message);
            }
        }
        // The module is named even when the line is unknown and reported as 0. The project must
        // also be back in mmDesign after each failure, not left in a running state.
        EXPECT_EQ(Project->LastErrorModule(), "Module1");
        EXPECT_EQ(Project->LastErrorLine(), c.Line);
        EXPECT_EQ(Project->Mode(), mmDesign);
    }
    // A script catches a member's failure with its message and code.
    EXPECT_EQ(
        RunBody("try { Application.Fail('x'); } catch (e) { return e.message + ' ' + e.number; }"),
        Variant::FromOleStr("x " + std::to_string(E_INVALIDARG)));
}

TEST_F(MacroEngineTest, EachRunStartsFromTheModuleAsWritten)
{
    // Both runs return 1 because count is set to 0 again each time. If the module stayed loaded
    // between runs, the second would return 2.
    Project->SetModuleSource("Module1", "var count = 0;\nfunction Inc() { return ++count; }\n");
    EXPECT_EQ(Project->Run("Module1", "Inc", {}), Variant(1));
    EXPECT_EQ(Project->Run("Module1", "Inc", {}), Variant(1));
    EXPECT_THROW(Project->Run("Module1", "Missing", {}), EMacroError);
    EXPECT_THROW(Project->Run("Module2", "Inc", {}), EMacroError);
}

TEST_F(MacroEngineTest, ParseLineChecksWithoutRunning)
{
    EXPECT_NO_THROW(Project->ParseLine("Application.Add(1)"));
    // Add would raise the call count, so 0 shows that the line was checked but not executed.
    EXPECT_EQ(Tally->Calls().Value(), 0);
    try {
        Project->ParseLine("Application.Add(1");
        ADD_FAILURE() << "no syntax error";
    } catch (const EMacroSyntaxError& e) {
        EXPECT_EQ(e.Line(), 1);
    }
    // A line that would close the checking function does not escape it.
    EXPECT_THROW(Project->ParseLine("}); Application.Add(1); (function () {"), EMacroSyntaxError);
    // Had the line simply been pasted into a wrapping function, its first brace would have closed
    // that function and the Add in the middle could have run.
    EXPECT_EQ(Tally->Calls().Value(), 0);
    Project->ExecuteLine("Application.Add(4)");
    EXPECT_EQ(Tally->Value().Value(), 4);
}

TEST_F(MacroEngineTest, CompileNamesTheModuleAndLineOfASyntaxError)
{
    Project->SetModuleSource("Module1", "function A() {}\n");
    Project->AddModule("Second");
    Project->SetModuleSource("Second", "function B() {\n  return (;\n}\n");
    try {
        Project->Compile();
        ADD_FAILURE() << "compiled";
    } catch (const EMacroSyntaxError& e) {
        // The line is counted within Second itself, not across the modules compiled before it.
        EXPECT_EQ(e.Line(), 2);
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the module's name.
        EXPECT_EQ(e.Message().rfind("Second: ", 0), 0u) << e.Message();
    }
}

TEST_F(MacroEngineTest, HostItemsAreAskedOfTheOwnerByKey)
{
    TEventLog log;
    auto other = CreateComObject<TTally>();
    other->SetValue(11).Check();
    log.Object = ComPtr<IDispatch>(static_cast<ITally*>(other.get()));
    Project->SetEvents(&log);
    Project->AddHostItem("Document", "doc");
    EXPECT_THROW(Project->AddHostItem("Module1", "x"), EMacroError); // a module's name
    EXPECT_THROW(Project->AddHostItem("Application", "x"), EMacroError);
    // Document reads 11 from the other tally and Application reads 0 from the fixture's, so the
    // sum shows that the two names reach different objects.
    EXPECT_EQ(RunBody("return Document.Value + Application.Value;"), Variant(11));
    // Adding an item does not ask the owner for its object, so an unknown key is accepted at this
    // point.
    const int id = Project->AddHostItem("Missing", "nothing");
    // The body never mentions Missing and still fails: a run needs the objects of all host items,
    // used or not. Once the item is removed, the same body runs again.
    EXPECT_THROW(RunBody("return 1;"), EOleException); // the owner has no object for it
    Project->RemoveHostItem(id);
    EXPECT_EQ(log.Events.back(), "removed " + std::to_string(id));
    EXPECT_EQ(RunBody("return 1;"), Variant(1));
}

TEST_F(MacroEngineTest, ProjectEventsReachTheOwnerAndRefusalsChangeNothing)
{
    TEventLog log;
    Project->SetEvents(&log);
    Project->SetModified(false);
    Project->SetName("Renamed");
    TMacroStorage storage;
    Project->Save(storage.Root());
    // Renaming a clean project reports the modification before the new name, and saving reports
    // the clean state before "saved".
    EXPECT_EQ(log.Events,
              (std::vector<std::string>{"clean", "modified", "name", "clean", "saved"}));

    log.Events.clear();
    // From here every callback returns an error. The edit and the save must go through all the
    // same, with the same events in the same order and the project left unmodified.
    log.Refuse = true;
    Project->SetModuleSource("Module1", "function A() {}");
    Project->Save(storage.Root());
    EXPECT_EQ(log.Events, (std::vector<std::string>{"modified", "clean", "saved"}));
    EXPECT_FALSE(Project->Modified());

    log.Events.clear();
    // Freezing holds back the callbacks, not the change: the new source is set without an event.
    Project->SetEventsFrozen(true);
    Project->SetModuleSource("Module1", "function B() {}");
    EXPECT_TRUE(log.Events.empty());
    // An invalid name is rejected before anything is changed, so the earlier name remains.
    EXPECT_THROW(Project->SetName("not a name"), EMacroError);
    EXPECT_EQ(Project->Name(), "Renamed");
}

TEST_F(MacroEngineTest, ProjectsRoundTripThroughTheirStorage)
{
    Project->SetModuleSource("Module1", "function A() {\n  return 'Ж';\n}\n");
    // This module never gets any source; it must still come back, and in its place between the
    // other two.
    Project->AddModule("Empty");
    Project->AddModule("Tools");
    Project->SetModuleSource("Tools", "function B(x) { return x * 2; }");
    // The project header is made of lines, one entry on each, so a line break inside a value
    // cannot be kept. It comes back as a space.
    Project->SetDisplayName("Мой\nпроект");
    TMacroStorage storage;
    Project->Save(storage.Root());
    // Opening from the bytes, not from the live storage, makes the copy depend only on what was
    // really written out.
    TMacroStorage reread(storage.Bytes());
    TMacroProject& copy = Engine.OpenProject(reread.Root());
    EXPECT_FALSE(copy.Foreign());
    EXPECT_EQ(copy.Name(), "Test");
    EXPECT_EQ(copy.DisplayName(), "Мой проект");
    // Stops the test on a wrong count, since the loop below indexes three modules.
    ASSERT_EQ(copy.ModuleCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.Module(i).Name, Project->Module(i).Name);
        EXPECT_EQ(copy.Module(i).Source, Project->Module(i).Source);
    }
    EXPECT_EQ(copy.Run("Tools", "B", {Variant(21)}), Variant(42));
    EXPECT_FALSE(copy.Modified());
}

TEST_F(MacroEngineTest, ForeignStoragesOpenAsProjectsThatRunNothing)
{
    auto file = TCompoundFile::CreateInMemory();
    {
        // The inner block ends the life of the storage and stream handles before the file is
        // committed.
        auto root = file->Root();
        auto vba = root->CreateStorage("VBA");
        auto dir = vba->CreateStream("dir");
        dir->Write("\x01\x02\x03", 3);
        auto other = root->CreateStream("PROJECT");
        // 15 is the length of the text without its terminating zero.
        other->Write("ID=\"{00000000}\"", 15);
    }
    file->Commit();
    const std::vector<std::uint8_t> bytes = file->Bytes();
    TMacroStorage storage(bytes);
    // Such a storage is not an error: it opens as a project marked foreign, with no modules to
    // show. Running, parsing or adding to it is what fails, each time with the same message.
    TMacroProject& foreign = Engine.OpenProject(storage.Root());
    EXPECT_TRUE(foreign.Foreign());
    EXPECT_EQ(foreign.ModuleCount(), 0);
    for (int caseIndex = 0; const auto& call : std::vector<std::function<void()>>{
                                [&] { foreign.Run("Module1", "A", {}); },
                                [&] { foreign.ExecuteLine("1"); },
                                [&] { foreign.ParseLine("1"); },
                                [&] { foreign.AddModule("M"); },
                            }) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        try {
            call();
            ADD_FAILURE() << "ran";
        } catch (const EMacroError& e) {
            EXPECT_EQ(e.Message(), SForeignMacroProject);
        }
    }
    // Saving does not throw, unlike the calls above, and must leave the storage byte for byte as
    // it was.
    foreign.Save(storage.Root());
    EXPECT_EQ(storage.Bytes(), bytes);
}

TEST_F(MacroEngineTest, DamagedProjectsAreRefused)
{
    // With WithModules set, the stream of Module1 exists and the header alone must cause the
    // refusal: a wrong first line, a name repeated in other letter case, an invalid name, a module
    // without a stream or an unknown key. The case without it has a sound header and lacks the
    // module's text instead.
    const struct {
        const char* Header;
        bool WithModules;
    } cases[] = {
        {"Something else\n", true},
        {"", true},
        {"Ostravelin macro project 1\nModule=Module1\nModule=MODULE1\n", true},
        {"Ostravelin macro project 1\nModule=bad name\n", true},
        {"Ostravelin macro project 1\nModule=Missing\n", true},
        {"Ostravelin macro project 1\nModule=Module1\n", false},
        {"Ostravelin macro project 1\nName=not valid\n", true},
        {"Ostravelin macro project 1\nWhat=1\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Header);
        TMacroStorage storage;
        auto stream = storage.Root().CreateStream("MacroProject");
        // For the empty header the length is 0, so the stream exists but holds nothing.
        stream->Write(c.Header, static_cast<int64_t>(std::strlen(c.Header)));
        if (c.WithModules) {
            auto modules = storage.Root().CreateStorage("Modules");
            modules->CreateStream("Module1");
        }
        const int before = Engine.ProjectCount();
        EXPECT_THROW(Engine.OpenProject(storage.Root()), EMacroError);
        // A refused project must not stay behind half read in the engine's list.
        EXPECT_EQ(Engine.ProjectCount(), before);
    }
}

TEST(MacroEngine, StartTakesTheFilterAsPairsAndRefusesOddOnes)
{
    TMacroEngine engine;
    EXPECT_FALSE(engine.Running());
    engine.Finish(); // nothing to finish
    TMacroHostSettings settings;
    // The zeros are appended one at a time because a string built from a single literal would end
    // at the first of them. Each name and each mask ends with a zero, and one more zero closes the
    // list.
    settings.ProjectFileFilter =
        std::string("Projects") + '\0' + "*.mpj" + '\0' + "All" + '\0' + "*.*" + '\0' + '\0';
    engine.Start(settings, nullptr, nullptr);
    EXPECT_TRUE(engine.Running());
    EXPECT_EQ(engine.ProjectFilters(), (std::vector<std::pair<std::string, std::string>>{
                                           {"Projects", "*.mpj"}, {"All", "*.*"}}));
    engine.AddProject("P");
    // Finish also drops the projects, so a reference returned by AddProject must not be used after
    // it.
    engine.Finish();
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(engine.ProjectCount(), 0);

    // A name with no mask after it: the list cannot be split into pairs.
    settings.ProjectFileFilter = std::string("Projects") + '\0' + '\0';
    try {
        engine.Start(settings, nullptr, nullptr);
        ADD_FAILURE() << "started";
    } catch (const EMacroError& e) {
        EXPECT_EQ(e.Message(), SBadProjectFilter);
    }
    // The failed start leaves the engine stopped, which is why adding a project is refused next.
    EXPECT_FALSE(engine.Running());
    EXPECT_THROW(engine.AddProject("P"), EMacroError);
    engine.ShowEditor(); // nothing while stopped
    EXPECT_FALSE(engine.EditorVisible());
    EXPECT_FALSE(engine.PropertiesVisible());
}

namespace {

/// Counts the modal states the engine announces.
class TModalLog final : public IMacroHost {
public:
    ComResult<void> ModalStateBegin() override
    {
        Events.push_back("begin");
        return {};
    }
    ComResult<void> ModalStateEnd() override
    {
        Events.push_back("end");
        return {};
    }
    ComResult<void> OpenProjectFile(const std::string&, TMacroProject*&) override
    {
        return TComError{E_FAIL, "no"};
    }
    std::vector<std::string> Events;
};

} // namespace

TEST(MacroEngine, ModalBoxesAreAnnouncedToTheHost)
{
    // Declared before the engine so that it is still there while the engine is destroyed.
    TModalLog host;
    TMacroEngine engine;
    engine.Start({}, nullptr, &host);
    for (const auto& show : std::vector<std::function<void()>>{
             [&] { engine.ShowError(E_FAIL); }, [&] { engine.ShowSecurityDialog(); }}) {
        // The timer has to be set before show(), which does not return until its box is closed. It
        // fires inside the box's own event loop, finds the box as the active modal widget and
        // closes it; without it the test would wait for a user.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        show();
    }
    // Each "begin" is followed by its own "end" before the next box opens, so a host that counts
    // these calls gets back to zero.
    EXPECT_EQ(host.Events, (std::vector<std::string>{"begin", "end", "begin", "end"}));
}

} // namespace ovl::test
