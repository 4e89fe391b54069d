/*
 * Runs macro projects against a composition that scripts see as Document, so that a macro's effect
 * can be read back from the composition itself. The fixture starts the engine, makes the project
 * and adds the composition as its host item. Write puts source straight into the engine's project,
 * while Saved and Load carry the project through memory streams as bytes, with a depository beside
 * it or null. A load replaces the engine's project, so pointers and references into it must be
 * fetched again afterwards.
 */
#include "documents/macro/VbaProject.h"

#include "base/UserInfo.h"
#include "base/storage/Depository.h"
#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
#include "documents/automation/CompositionTwin.h"
#include "documents/composition/Composition.h"
#include "documents/macro/VbaException.h"
#include "documents/macro/VbaManager.h"
#include "platform/automation/SafeArrays.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/macro/MacroError.h"
#include "platform/macro/MacroProject.h"
#include "platform/macro/MacroStorage.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Startup.h"
#include "platform/storage/CompoundFile.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"
#include "testsupport/documents/CompositionFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ovl::test {

namespace {

class VbaProjectTest : public CompositionFixture {
protected:
    // The engine has to run before the project is made, for otherwise ApcProj() would be null and
    // Write would dereference it. The name given to AddHostItem is the identifier the scripts use.
    VbaProjectTest()
    {
        Composition = std::make_unique<TComposition>(Unit);
        Composition->SetOwnUndoManager(true);
        Manager.Start(nullptr);
        Project = std::make_unique<TVbaProject>(Manager);
        Project->AddHostItem("Document", Com(*Composition), IComposition::IID);
    }

    /// Module1 of the project holds `source`.
    void Write(const std::string& source, const std::string& module = "Module1")
    {
        TMacroProject& p = *Project->ApcProj();
        // The module is added on first use and merely gets new source later, so a second Write to
        // the same name replaces the text. Modules keep the order in which they were first
        // written, which decides where a bare macro name is looked up.
        if (!p.FindModule(module))
            p.AddModule(module);
        p.SetModuleSource(module, source);
    }

    std::vector<std::uint8_t> Saved(const TDepository* depository)
    {
        TMemoryStream stream;
        Project->SaveToStream(stream, depository);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Size()));
        // Saving leaves the position behind the written bytes, so the stream is rewound before it
        // is read. An empty result skips the read, since data() of an empty vector may be null.
        stream.SetPosition(0);
        if (!bytes.empty())
            stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        return bytes;
    }

    void Load(const std::vector<std::uint8_t>& bytes, TDepository* depository)
    {
        TMemoryStream stream;
        if (!bytes.empty())
            stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        // LoadFromStream reads from the current position to the end. Without the rewind it would
        // find no bytes and quietly make a new empty project instead of loading this one.
        stream.SetPosition(0);
        Project->LoadFromStream(stream, false, depository);
    }

    // The order matters at destruction, which runs backwards: Project goes first, while the
    // Manager it must leave and the Composition it holds as a host item still exist.
    std::unique_ptr<TComposition> Composition;
    TVbaManager Manager{Formats};
    std::unique_ptr<TVbaProject> Project;
};

} // namespace

TEST_F(VbaProjectTest, MacroNamesFindTheirModuleInAnyLetterCase)
{
    // Both modules have a procedure of the same name, and the differing results tell which module
    // a macro name was resolved to.
    Write("function Test() { return 'first'; }");
    Write("function Test() { return 'second'; }", "Other");
    const struct {
        const char* Name;
        const char* Result; // nullptr: the module is missing
    } cases[] = {
        {"Module1.Test", "first"},  {"MODULE1.Test", "first"},
        {"other.Test", "second"},   {"Test", "first"}, // a bare name: the first module
        {"Nomodule.Test", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Result) {
            EXPECT_EQ(Project->ExecuteMacro(c.Name, Variant()), Variant::FromOleStr(c.Result));
            continue;
        }
        // EVbaException is caught before Exception because the wider handler would take it too,
        // and the test could not tell the two apart. The message carries the module part of the
        // name alone, not the procedure.
        try {
            Project->ExecuteMacro(c.Name, Variant());
            ADD_FAILURE() << "ran";
        } catch (const EVbaException&) {
            ADD_FAILURE() << "a host error, not a plain one";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Модуль \"Nomodule\" проекта не существует");
        }
    }
}

TEST_F(VbaProjectTest, CreateMacroWritesWhenAndByWhomAndRefusesAMissingModule)
{
    // The machine's organisation is read by every document made later in
    // this process: the value goes again when the test ends.
    struct Organisation {
        // Passing true creates the key when it is missing. The value has to be there before
        // CreateMacro runs, as the comment in the new macro includes it.
        Organisation()
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            EXPECT_TRUE(reg.OpenKey(kRegisteredInfoKey, true));
            reg.WriteString("RegisteredOrganization", "Трелванекс");
        }
        // The destructor also runs when an assertion or an exception ends the test early. It opens
        // the key without creating it.
        ~Organisation()
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            if (reg.OpenKey(kRegisteredInfoKey, false))
                reg.DeleteValue("RegisteredOrganization");
        }
    } organisation;
    // Empty source is enough to make Module1 exist, and CreateMacro needs an existing module.
    Write("");
    Project->CreateMacro("Module1.Report", false);
    // The differing letter case reaches the same module, and the bare name below goes to the first
    // one, so all three procedures end up in Module1 in order of creation.
    Project->CreateMacro("MODULE1.Second", false);
    Project->CreateMacro("Bare", false);
    const std::string& source = Project->ApcProj()->FindModule("Module1")->Source;
    const std::string comment = "  // Создана " + DateToStr(Date(), FormatSettingsRussian()) + " " +
                                GetWindowsUserName() + " (Трелванекс)";
    // The comment is the whole body: it follows the opening line at once, and the closing brace
    // comes straight after it.
    EXPECT_NE(source.find("function Report() {\n" + comment + "\n}"), std::string::npos) << source;
    EXPECT_NE(source.find("function Second() {\n"), std::string::npos);
    EXPECT_EQ(Project->Procedures(), (std::vector<std::string>{"Report", "Second", "Bare"}));
    try {
        Project->CreateMacro("Nomodule.Test", false);
        ADD_FAILURE() << "created";
    } catch (const EVbaException&) {
        ADD_FAILURE() << "a host error, not a plain one";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Модуль \"Nomodule\" проекта не существует");
    }
    // A new macro holds nothing but a comment, so it runs and answers an unassigned Variant.
    EXPECT_EQ(Project->ExecuteMacro("Report", Variant()), Variant());
    Project->SetMacroInfo("Module1.Second");
    Project->SetMacroInfo("Module1.Second"); // replaces the first description
    const std::string& described = Project->ApcProj()->FindModule("Module1")->Source;
    // The carriage return in SVbaMacroInfo splits the description into two comment lines. The
    // first letter of "Cоздан" is Latin here as well; a Cyrillic one would look the same and not
    // be found.
    const auto at = described.find("// Макрос \"Module1.Second\"\n// Cоздан ");
    EXPECT_NE(at, std::string::npos) << described;
    // The search goes on just behind the first match, so a second description would be found if
    // the repeated call had added one instead of replacing it.
    EXPECT_EQ(described.find("// Макрос", at + 1), std::string::npos) << described;
    EXPECT_EQ(Project->Procedures(), (std::vector<std::string>{"Report", "Second", "Bare"}));
    Project->DeleteMacro("Module1.Second");
    EXPECT_EQ(Project->Procedures(), (std::vector<std::string>{"Report", "Bare"}));
}

TEST_F(VbaProjectTest, AMacroChangesTheDocumentThroughItsTwin)
{
    Write("function Rename(caption, author) {\n"
          "  Document.Caption = caption;\n"
          "  Document.Author = author;\n"
          "  Document.BackColor = 0x00FF00;\n"
          "  return Document.DisplayCaption + ' ' + Document.Modified;\n"
          "}\n"
          "function Shrink() {\n"
          "  Document.MinScale = -1;\n"
          "}\n");
    // The array's elements become the parameters in order: caption first, then author. Joining the
    // flag to a text in the script turns it into the word "true", hence "План true".
    EXPECT_EQ(Project->ExecuteMacro("Rename", VarArrayOf({Variant("План"), Variant("Иванов")})),
              Variant::FromOleStr("План true"));
    EXPECT_EQ(Composition->Caption(), "План");
    EXPECT_EQ(Composition->Author(), "Иванов");
    EXPECT_EQ(Composition->BackColor(), 0x00FF00u);

    Composition->SetScaleRange(0.5, Composition->MaxScale());
    // The expected text comes from the same refusal, met by calling the composition's interface
    // directly. The test thus checks that the engine passes the message on unchanged, whatever its
    // wording.
    const std::string expected = Com(*Composition)->SetMinScale(-1).Message();
    ASSERT_FALSE(expected.empty());
    try {
        Project->ExecuteMacro("Module1.Shrink", Variant());
        ADD_FAILURE() << "ran";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), expected);
        // Failure codes of COM have the top bit set and are negative as signed numbers.
        EXPECT_LT(e.ErrorCode(), 0);
    }
    // The refused -1 leaves the lower limit at the 0.5 set above.
    EXPECT_EQ(Composition->MinScale(), 0.5);
    EXPECT_EQ(Project->Mode(), 0);
    // The project is as it was: the same macro runs again the same way.
    EXPECT_THROW(Project->ExecuteMacro("Module1.Shrink", Variant()), EOleException);
}

TEST_F(VbaProjectTest, DebugMacroOpensTheEditorAtTheFailingLine)
{
    Write("function Fine() { return 1; }\nfunction Bad() {\n  var x = 1;\n  nothing();\n}\n");
    EXPECT_EQ(Project->DebugMacro("Fine", Variant()), Variant(1));
    EXPECT_FALSE(Manager.VisibleIDE());
    // The plain run comes before the debugged one, because the editor stays open after DebugMacro
    // and would hide whether ExecuteMacro had opened it.
    EXPECT_THROW(Project->ExecuteMacro("Bad", Variant()), EOleException);
    EXPECT_FALSE(Manager.VisibleIDE()); // not while merely executing
    EXPECT_THROW(Project->DebugMacro("Bad", Variant()), EOleException);
    EXPECT_TRUE(Manager.VisibleIDE());
    // Debug mode is off again although the macro raised, so later plain runs do not open the
    // editor.
    EXPECT_FALSE(Manager.Apc().DebugMode());
    EXPECT_EQ(Project->ApcProj()->LastErrorLine(), 4);
}

TEST_F(VbaProjectTest, LinesRunInOrderAndBlankOnesAreSkipped)
{
    // The last line reads what the first one wrote, so "ab" proves that both ran and in this
    // order. The entries between them are empty, spaces and a tab, which trim to nothing.
    Project->ExecuteLines(
        {"Document.Caption = 'a'", "", "   ", "\t", "Document.Caption = Document.Caption + 'b'"});
    EXPECT_EQ(Composition->Caption(), "ab");
    // The assignment lacks its right side. ParseLine raises and runs nothing, so the caption stays
    // as it was.
    EXPECT_THROW(Project->ParseLine("Document.Caption = "), EMacroSyntaxError);
    EXPECT_EQ(Composition->Caption(), "ab");
}

TEST_F(VbaProjectTest, ProjectsAndEveryKindOfDepositoryValueRoundTrip)
{
    Write("function A() { return 1; }");
    Write("function B() { return Document.Caption; }", "Second");
    Project->SetName("Reports");
    TDepository depository;
    // The values cover different variant types, since a type that came back as a neighbour, such
    // as a byte as an integer, could still compare equal. The currency sample uses all four
    // decimals that type can hold.
    const std::vector<std::pair<std::string, Variant>> values{
        {"text", Variant::FromOleStr("Текст")},
        {"integer", Variant(-42)},
        {"double", Variant(2.5)},
        {"boolean", Variant(true)},
        {"date", Variant::FromDate(EncodeDate(2024, 2, 29))},
        {"small", Variant::FromSmallint(-7)},
        {"byte", Variant::FromByte(200)},
        {"single", Variant::FromSingle(1.5f)},
        {"currency", Variant::FromCurrency(12.3456)},
        {"null", Variant::Null()},
        {"ansi", Variant(std::string("строка"))}, // kept as a wide string
        {"bytes", BytesToSafeArray(std::vector<std::uint8_t>{0, 1, 255})},
    };
    for (const auto& [name, value] : values)
        depository.SetValueByName(name, value);
    const std::vector<std::uint8_t> bytes = Saved(&depository);

    // A second project on the same manager does the reading, so the name, modules and values found
    // there can have come from the bytes alone.
    TVbaProject other(Manager);
    TDepository reread;
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    other.LoadFromStream(stream, false, &reread);
    EXPECT_EQ(other.Name(), "Reports");
    ASSERT_EQ(other.ApcProj()->ModuleCount(), 2);
    EXPECT_EQ(other.ApcProj()->Module(1).Source, "function B() { return Document.Caption; }");
    ASSERT_EQ(reread.Count(), static_cast<int>(values.size()));
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        // An ANSI string is the one type that changes: varString is written and varOleStr comes
        // back, while the text still compares equal.
        EXPECT_EQ(reread.ValueByName(name).VarType(),
                  value.VarType() == varString ? varOleStr : value.VarType());
        EXPECT_EQ(reread.ValueByName(name), value);
    }
}

TEST_F(VbaProjectTest, CompoundFileToolsReadWhatWeWrite)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import olefile'", "python3-olefile");
    Write("function Hello() { return 'Привет'; }");
    TDepository depository;
    depository.SetValueByName("key", Variant::FromOleStr("value"));
    const std::vector<std::uint8_t> bytes = Saved(&depository);
    TestFolder folder;
    const std::string path = folder.Path() + "/project.bin";
    {
        // The inner block closes the file before the other process opens it.
        TFileStream file(path, fmCreate);
        file.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    // The script stands in single quotes for the shell, so it uses double quotes inside, and the
    // path follows as its own quoted argument. Sorting makes the listing independent of the order
    // of the directory entries.
    const auto listing =
        RunTool("/usr/bin/python3 -c 'import olefile,sys\n"
                "ole = olefile.OleFileIO(sys.argv[1])\n"
                "print(sorted(\"/\".join(e) for e in ole.listdir()))\n"
                "print(ole.openstream(\"Modules/Module1\").read().decode(\"utf-8\"))' " +
                ShellQuoted(path));
    ASSERT_TRUE(listing);
    // Each module is a UTF-8 stream in the Modules storage under its own name. The final line
    // break comes from print, not from the stored source.
    EXPECT_EQ(*listing, "['Depository', 'MacroProject', 'Modules/Module1']\n"
                        "function Hello() { return 'Привет'; }\n");
}

TEST_F(VbaProjectTest, ForeignProjectsComeBackByteForByte)
{
    // The file has a VBA storage and a PROJECT stream but no MacroProject stream, the one our own
    // projects are written with, and so it loads as foreign.
    auto file = TCompoundFile::CreateInMemory();
    {
        auto root = file->Root();
        auto vba = root->CreateStorage("VBA");
        vba->CreateStream("dir")->Write("\x01\x02\x03\x04", 4);
        // The lengths are given explicitly, so no terminating zero is stored: eight characters of
        // text and the line break make 10.
        root->CreateStream("PROJECT")->Write("ID=\"{1}\"\r\n", 10);
        TDepository stored;
        stored.SetValueByName("kept", Variant(7));
        stored.SaveToStorage(*root, Formats);
    }
    // The bytes are taken after Commit, once the storages opened in the block above have been
    // released.
    file->Commit();
    const std::vector<std::uint8_t> foreign = file->Bytes();

    TDepository depository;
    Load(foreign, &depository);
    EXPECT_EQ(depository.ValueByName("kept"), Variant(7));
    ASSERT_TRUE(Project->Available());
    EXPECT_TRUE(Project->ApcProj()->Foreign());
    // Running, debugging, creating and executing a line are each refused with the same message,
    // since the engine cannot run or change such a project.
    for (int caseIndex = 0; const auto& call : std::vector<std::function<void()>>{
                                [&] { Project->ExecuteMacro("Module1.Test", Variant()); },
                                [&] { Project->DebugMacro("Test", Variant()); },
                                [&] { Project->CreateMacro("Module1.Test", false); },
                                [&] { Project->ExecuteLine("1"); },
                            }) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        try {
            call();
            ADD_FAILURE() << "ran";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), SForeignMacroProject);
        }
    }
    // With the depository as it was loaded, or with none given, the original bytes are returned
    // instead of a newly built file, so even the layout must match.
    EXPECT_EQ(Saved(&depository), foreign);
    EXPECT_EQ(Saved(nullptr), foreign);
    // A changed depository is written into the foreign file, the rest kept.
    depository.SetValueByName("added", Variant(1));
    TDepository reread;
    // Saved is evaluated before Load begins, so the bytes are complete before the project they
    // came from is replaced.
    Load(Saved(&depository), &reread);
    EXPECT_EQ(reread.ValueByName("added"), Variant(1));
    EXPECT_TRUE(Project->ApcProj()->Foreign());
}

TEST_F(VbaProjectTest, UnreadableBytesLeaveANewEmptyProjectAndSaySo)
{
    // This module must be gone after a failed load; the module count of 0 below shows that the old
    // project does not survive.
    Write("function Kept() {}");
    // The container is intact and just the MacroProject stream is garbage, so the depository
    // beside it can still be read. This sets the case apart from the other two.
    const std::vector<std::uint8_t> damagedHeader = [&] {
        TMacroStorage storage;
        storage.Root().CreateStream("MacroProject")->Write("garbage", 7);
        TDepository stored;
        stored.SetValueByName("still", Variant(3));
        stored.SaveToStorage(storage.Root(), Formats);
        return storage.Bytes();
    }();
    // The header of a compound file takes 512 bytes, so a cut at 600 keeps the header and 88 bytes
    // of what follows: the file is recognised but cannot be read.
    const struct {
        const char* What;
        std::vector<std::uint8_t> Bytes;
        bool DepositoryRead;
    } cases[] = {
        {"not a compound file", {'n', 'o', 't', ' ', 'o', 'l', 'e'}, false},
        {"a damaged project", damagedHeader, true},
        {"a cut compound file",
         std::vector<std::uint8_t>(damagedHeader.begin(), damagedHeader.begin() + 600), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TDepository depository;
        try {
            Load(c.Bytes, &depository);
            ADD_FAILURE() << "loaded";
        } catch (const EVbaException& e) {
            // rfind from position 0 matches at the very start or not at all. What follows the
            // prefix is the reason, which differs from case to case and is not compared.
            EXPECT_EQ(
                e.Message().rfind("Проект макросов не прочитан, создан новый пустой проект: ", 0),
                0u)
                << e.Message();
        }
        ASSERT_TRUE(Project->Available());
        EXPECT_EQ(Project->Name(), "Project");
        EXPECT_EQ(Project->ApcProj()->ModuleCount(), 0);
        EXPECT_FALSE(Project->ApcProj()->Foreign());
        // Both sides are flags: the stored 3 must be present exactly when the case says that the
        // depository could be read.
        EXPECT_EQ(depository.ValueByName("still") == Variant(3), c.DepositoryRead);
        Project->ExecuteLine("Document.Caption = 'alive'"); // host items are back
        EXPECT_EQ(Composition->Caption(), "alive");
    }
    Load({}, nullptr); // no bytes: a new project, no error
    EXPECT_TRUE(Project->Available());
}

TEST_F(VbaProjectTest, CallbacksReachTheHandlersAndARaisingHandlerFailsOnlyItsCallback)
{
    std::vector<std::string> calls;
    Project->SetOnModified([&](TObject* sender) {
        EXPECT_EQ(sender, Project.get());
        calls.push_back("modified");
    });
    Project->SetOnNameChanged([&](TObject*) { calls.push_back("name"); });
    // The handler records its call before it throws, so the list shows that it was reached. The
    // save itself still completes, for the exception ends at the callback.
    Project->SetOnSave([&](TObject*) {
        calls.push_back("save");
        throw Exception("refused");
    });
    Write("function A() {}");
    Project->SetName("Renamed");
    (void)Saved(nullptr);
    // "modified" appears once although Write adds a module and sets its source and SetName changes
    // the project again: the handler hears of the flag being set, not of each change.
    EXPECT_EQ(calls, (std::vector<std::string>{"modified", "name", "save"}));
    EXPECT_FALSE(Project->Modified());

    IMacroProjectEvents& callbacks = Project->Callbacks();
    // Called directly, the callback turns the handler's exception into a failed result that
    // carries its message, so nothing is thrown into the engine.
    const ComResult<void> failed = callbacks.Saved();
    EXPECT_TRUE(failed.Failed());
    EXPECT_EQ(failed.Message(), "refused");
    EXPECT_TRUE(callbacks.NameChanged().Succeeded());
    EXPECT_TRUE(callbacks.ModifiedChanged(false).Succeeded());
    EXPECT_EQ(calls.back(), "name"); // a cleared flag calls nothing
    EXPECT_TRUE(callbacks.HostObject("no such key").Failed());
    EXPECT_EQ(Project->HostItemCount(), 1);
    // The engine knows a host item by its own id, and ItemRemoved uses that id to find the entry
    // to drop from the project's list.
    const int itemId = Project->ApcProj()->HostItems().front().Id;
    EXPECT_TRUE(callbacks.ItemRemoved(itemId).Succeeded());
    EXPECT_EQ(Project->HostItemCount(), 0);
}

} // namespace ovl::test
