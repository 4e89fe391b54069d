/*
 * Takes a macro manager through its states (before Start, while the engine runs, after Finish) and
 * checks what each call does in each state. The fixture leaves the engine stopped, so a test that
 * needs it calls Start itself, after the settings Start has to see, such as the file filter.
 * Projects are locals of a test and so leave the manager before the fixture destroys it. What the
 * engine would ask of its host is asked here directly through Callbacks(), so modal states and
 * project files are tested without starting the engine.
 */
#include "documents/macro/VbaManager.h"

#include "base/gui/ImageList.h"
#include "base/streams/PropertyStreamFormats.h"
#include "documents/macro/MiniBitmap.h"
#include "documents/macro/VbaException.h"
#include "documents/macro/VbaProject.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Startup.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {

namespace {

class VbaManagerTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so Manager receives Formats before the startup
    // units have run. Adding the units and running them here still comes before the body of the
    // test.
    VbaManagerTest()
    {
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
    }

    // Members are destroyed in reverse order: Formats stands first because both the startup units
    // and the manager are given it.
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TVbaManager Manager{Formats};
};

} // namespace

TEST_F(VbaManagerTest, FilterReachesTheEngineAsZeroSeparatedParts)
{
    // Four parts make two pairs of caption and pattern, hence two ProjectFilters below. The filter
    // is set before Start, which hands it to the engine.
    Manager.SetProjectFileFilter("Проекты|*.mpj|Все файлы|*.*");
    Manager.Start(nullptr);
    const std::string& filter = Manager.Apc().Settings().ProjectFileFilter;
    // The expected value is joined character by character, because a literal with zeros inside
    // would end at the first of them when turned into a std::string.
    EXPECT_EQ(filter,
              std::string("Проекты") + '\0' + "*.mpj" + '\0' + "Все файлы" + '\0' + "*.*" + '\0');
    // The appended zero and the text's own terminator end it.
    EXPECT_EQ(filter.c_str()[filter.size() - 1], '\0');
    // Reading at size() is allowed and gives the string's own terminator, so a reader of the raw
    // pointer meets two zeros in a row, the end of a zero-separated list.
    EXPECT_EQ(filter.c_str()[filter.size()], '\0');
    EXPECT_EQ(Manager.Apc().ProjectFilters().size(), 2u);
    // The last four characters are the backslash and "VBA". A key shorter than four would wrap the
    // unsigned start position and make substr throw.
    EXPECT_EQ(Manager.Apc().Settings().SettingsKey.substr(
                  Manager.Apc().Settings().SettingsKey.size() - 4),
              "\\VBA");
}

TEST_F(VbaManagerTest, StartsOnceAndFinishesOnlyWhatRuns)
{
    Manager.Finish(); // not started: nothing
    EXPECT_FALSE(Manager.Available());
    EXPECT_TRUE(Manager.IsInstalled());
    Manager.Start(nullptr);
    TVbaProject project(Manager);
    ASSERT_TRUE(project.Available());
    // The address is kept to show that a second Start neither replaces the engine's project nor
    // adds another.
    TMacroProject* engineProject = project.ApcProj();
    Manager.Start(nullptr); // already running: the same engine and projects
    EXPECT_EQ(project.ApcProj(), engineProject);
    EXPECT_EQ(Manager.Apc().ProjectCount(), 1);
    // Finish takes the engine's project away while the TVbaProject object lives on. After the next
    // Start, NewProject gives that same object a project to work with.
    Manager.Finish();
    EXPECT_FALSE(Manager.Available());
    EXPECT_FALSE(project.Available());
    Manager.Finish();
    Manager.Start(nullptr);
    project.NewProject();
    EXPECT_TRUE(project.Available());
}

TEST_F(VbaManagerTest, WithoutTheEngineCallsSayItIsNotRunning)
{
    Manager.ShowIDE(); // nothing
    Manager.HideIDE();
    EXPECT_FALSE(Manager.VisibleIDE());
    EXPECT_TRUE(Manager.ProceedIdle());
    EXPECT_FALSE(Manager.MsgHook(nullptr, nullptr));
    // These calls need the engine and raise, unlike the ones above, which return quietly. The
    // index in the trace tells which entry of the list failed.
    const std::function<void()> checked[] = {
        [&] { (void)Manager.PropertiesVisible(); },
        [&] { Manager.SetPropertiesVisible(true); },
        [&] { Manager.ShowError(E_FAIL); },
        [&] { Manager.ShowSecurityDialog(); },
        [&] { Manager.CheckStarted(); },
    };
    for (int caseIndex = 0; const auto& call : checked) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EVbaException& e) {
            EXPECT_EQ(e.Message(), SVbaNotStarted);
        }
    }
    // A project may be made while the engine is stopped. It then has no engine project: its
    // getters answer defaults, ExecuteMacro raises because it owes a result, and ExecuteLine and
    // CreateMacro return without doing anything.
    TVbaProject project(Manager);
    EXPECT_FALSE(project.Available());
    EXPECT_EQ(project.Name(), "");
    EXPECT_TRUE(project.EventsAllowed());
    EXPECT_EQ(project.Mode(), 0);
    try {
        project.ExecuteMacro("Module1.Test", Variant());
        ADD_FAILURE() << "ran";
    } catch (const EVbaException& e) {
        EXPECT_EQ(e.Message(), SVbaProjectNotAvailable);
    }
    project.ExecuteLine("1"); // nothing without a project
    project.CreateMacro("Test", false);
}

TEST_F(VbaManagerTest, AFailingStartSaysWhy)
{
    // Three parts leave the last caption without a pattern. Setting such a filter is accepted;
    // Start is what refuses it, and the reason takes the place of %s in its message.
    Manager.SetProjectFileFilter("Проекты|*.mpj|Все файлы");
    try {
        Manager.Start(nullptr);
        ADD_FAILURE() << "started";
    } catch (const EVbaException& e) {
        EXPECT_EQ(e.Message(), std::string("Невозможно запустить подсистему программирования: ") +
                                   SBadProjectFilter);
    }
    EXPECT_FALSE(Manager.Available());
}

TEST_F(VbaManagerTest, TheEditorShowsAndHidesOnceRunning)
{
    Manager.Start(nullptr);
    EXPECT_FALSE(Manager.PropertiesVisible());
    Manager.ShowIDE();
    EXPECT_TRUE(Manager.VisibleIDE());
    Manager.SetPropertiesVisible(true);
    EXPECT_TRUE(Manager.PropertiesVisible());
    Manager.SetVisibleIDE(false);
    EXPECT_FALSE(Manager.VisibleIDE());
    EXPECT_TRUE(Manager.ProceedIdle());
}

TEST_F(VbaManagerTest, NestedModalStatesReenableWindowsInReverseOrder)
{
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    IMacroHost& callbacks = Manager.Callbacks();
    // A depth of -1 means that no modal state is open. Two nested begins give 2, and the last end
    // brings back -1.
    EXPECT_EQ(Manager.DisableStackDepth(), -1);
    ASSERT_TRUE(callbacks.ModalStateBegin().Succeeded());
    EXPECT_FALSE(first.isEnabled());
    EXPECT_FALSE(second.isEnabled());
    QWidget modal; // the first modal window, shown while the first state lasts
    modal.show();
    ASSERT_TRUE(callbacks.ModalStateBegin().Succeeded());
    EXPECT_EQ(Manager.DisableStackDepth(), 2);
    EXPECT_FALSE(modal.isEnabled());
    // The inner end enables just what the inner begin had disabled. At that moment first and
    // second were disabled already, so they belong to the outer state and wait for its end.
    ASSERT_TRUE(callbacks.ModalStateEnd().Succeeded());
    EXPECT_TRUE(modal.isEnabled());
    EXPECT_FALSE(first.isEnabled());
    EXPECT_FALSE(second.isEnabled());
    ASSERT_TRUE(callbacks.ModalStateEnd().Succeeded());
    EXPECT_TRUE(first.isEnabled());
    EXPECT_TRUE(second.isEnabled());
    EXPECT_EQ(Manager.DisableStackDepth(), -1);         // freed
    EXPECT_TRUE(callbacks.ModalStateEnd().Succeeded()); // an extra end does nothing
}

TEST_F(VbaManagerTest, ProjectFilesOpenOnlyThroughAHandlerThatOpensThem)
{
    IMacroHost& callbacks = Manager.Callbacks();
    TMacroProject* project = nullptr;
    EXPECT_TRUE(callbacks.OpenProjectFile("a.mpj", project).Failed()); // no handler
    std::string asked;
    bool open = false;
    // The handler answers through its Open parameter, which takes the value of the captured open.
    // The project parameter is left alone, so the success further down follows from the flag while
    // project is still null.
    Manager.SetOnVbaProjectOpen(
        [&](TObject* sender, const std::string& name, TMacroProject*&, bool& Open) {
            EXPECT_EQ(sender, &Manager);
            asked = name;
            Open = open;
        });
    EXPECT_TRUE(callbacks.OpenProjectFile("a.mpj", project).Failed());
    EXPECT_EQ(asked, "a.mpj");
    open = true;
    EXPECT_TRUE(callbacks.OpenProjectFile("b.mpj", project).Succeeded());
}

TEST_F(VbaManagerTest, LegacyCallbacksDescribeTheLastLoadedProject)
{
    // In the text form the first two of the eight trailing bytes make the fourth group, 0102, and
    // the other six make the last one.
    Manager.SetAppLibraryID(TGUID{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}});
    EXPECT_EQ(Manager.LegacyLibrary().LibraryID, "{12345678-1234-5678-0102-030405060708}");
    EXPECT_EQ(Manager.LegacyLibrary().MajorVersion, 6);
    EXPECT_EQ(Manager.LegacyItemName(1), "");
    Manager.Start(nullptr);
    TVbaProject project(Manager);
    project.AddHostItem("Document", nullptr, TGUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
    // LoadFromStorage raises on empty bytes, where LoadFromStream would make a new project. The
    // manager has noted the project as the last loaded one even though the load failed.
    EXPECT_THROW(project.LoadFromStorage({}, false), EVbaException); // no project in no bytes
    ASSERT_EQ(Manager.LegacyProject(), &project);
    // Legacy items count from 1, while HostItemName of the project counts from 0. An index past
    // the last item gives an empty text.
    EXPECT_EQ(Manager.LegacyItemName(1), "Document");
    EXPECT_EQ(Manager.LegacyItemClassId(1), "{00000001-0002-0003-0405-060708090A0B}");
    EXPECT_EQ(Manager.LegacyItemName(2), "");
}

TEST_F(VbaManagerTest, MiniBitmapsOfImageListsTakeTheMaskColour)
{
    TImageList list;
    QImage clear(16, 16, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    list.Add(clear);
    // A COLORREF keeps red in its lowest byte and blue in the third, which is also how the
    // expected colour is taken apart below: 0xFF0000 gives red 0 and blue 255.
    list.SetBkColor(0x0000FF); // red as a COLORREF
    const struct {
        TColor Mask;
        TColor Expected;
    } cases[] = {
        {-1, 0x0000FF},       // the list's background colour
        {0xFF0000, 0xFF0000}, // blue as given
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        Manager.RegisterMiniBitmap("Doc", &list, 0, c.Mask);
        const TMiniBitmap& mini = *Manager.MiniBitmaps().back();
        EXPECT_EQ(mini.ProjectItemClass(), "Doc");
        EXPECT_EQ(mini.Mask(), c.Expected);
        ASSERT_NE(mini.Bmp(), nullptr);
        EXPECT_EQ(mini.Bmp()->Width(), 16);
        // The source image is fully transparent, so any pixel of the result must show the mask
        // colour.
        const QRgb pixel = mini.Bmp()->ToImage().pixel(5, 5);
        EXPECT_EQ(qRed(pixel), static_cast<int>(c.Expected & 0xFF));
        EXPECT_EQ(qBlue(pixel), static_cast<int>((c.Expected >> 16) & 0xFF));
    }
    const auto count = Manager.MiniBitmaps().size();
    // The cast chooses the image list overload; a bare nullptr would fit the bitmap overload as
    // well.
    Manager.RegisterMiniBitmap("Doc", static_cast<const TImageList*>(nullptr), 0, -1);
    EXPECT_EQ(Manager.MiniBitmaps().size(), count); // no list: nothing
    TBitmap empty;
    Manager.RegisterMiniBitmap("Empty", &empty, clRed);
    // The empty bitmap was registered after count was taken, so equality with count shows that the
    // engine received the two earlier pictures without it.
    Manager.Start(nullptr); // an empty picture is skipped
    EXPECT_EQ(Manager.Apc().ItemPictures().size(), count);
}

} // namespace ovl::test
