/*
 * Checks that a map view mode implemented by an automation client gets the view's calls and that
 * the client's answers come back converted. A fake client logs each call as a line of text and
 * gives fixed answers; the view's wrapper mode, obtained from RegisterModeCOM, stands between the
 * two. Some tests select the wrapper and send real mouse, key and paint activity through the view,
 * others call its hooks directly to inspect single values. The tests then compare the client's
 * log, the values returned and the dialogs raised, since a failing hook shows up as an error
 * dialog. Setup steps call the client too, so tests clear the log before counting calls.
 */
#include "base/gui/Cursors.h"
#include "mapview/modes/ContainerModeCOM.h"
#include "mapview/tests/TrackingFixture.h"
#include "platform/automation/RefCounted.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/ui/BarItems.h"
#include "platform/ui/DialogService.h"
#include "testsupport/gui/WidgetDriver.h"

#include <algorithm>
#include <cstring>

namespace ovl::test {

namespace {

/// An automation client's mode: logs every call with its arguments, answers
/// fixed values and fails in the member named FailIn.
class TFakeModeClient : public TRefCounted<IContainerModeEvents> {
public:
    // One entry per call in the order received: the member name, then its logged arguments in
    // decimal, each after a space, such as "MouseDown 0 8 10 20".
    std::vector<std::string> Log;
    // Matched as a prefix of the member name, so "GetSubMode" would fail several members at once.
    // Empty means that nothing fails.
    std::string FailIn;
    /// The code FailIn answers with.
    HRESULT FailCode = E_FAIL;
    /// DoTrackedPos ends every track.
    bool StopTracks = false;
    /// What the client draws sub-mode samples with.
    TColor SampleColor = 0x0000FF;

    ComResult<void> Activate() override { return Note("Activate"); }
    ComResult<void> Deactivate() override { return Note("Deactivate"); }
    // Handled is answered with -1, the automation value for true, which the wrapper has to turn
    // into a plain bool.
    ComResult<void> BeforeMenuPopup(std::int32_t X, std::int32_t Y, std::intptr_t PopupMenu,
                                    WordBool& Handled) override
    {
        Handled = -1;
        return Note("BeforeMenuPopup", {X, Y, PopupMenu});
    }
    ComResult<void> AfterMenuPopup() override { return Note("AfterMenuPopup"); }
    ComResult<void> GetModeDefinition(std::string& Caption, std::string& Description,
                                      std::string& Hint, std::int32_t& ImageIndex,
                                      WordBool& Enabled, std::int32_t& ShortCut) override
    {
        // The incoming texts are captured before they are overwritten, so the log shows whether
        // the caller's old strings leaked through to the client.
        const std::string got = "[" + Caption + Description + Hint + "]";
        const auto result = Note("GetModeDefinition" + got, {ImageIndex, Enabled, ShortCut});
        Caption = "Разметка";
        Description = "Режим разметки";
        Hint = "Разметка\r\nучастка";
        ImageIndex = 777;
        Enabled = 0;
        // Wider than 16 bits on purpose: the caller should see 0x2345, the low half.
        ShortCut = 0x12345;
        return result;
    }
    ComResult<void> GetSubModeGroupNumber(std::int32_t& Number) override
    {
        Number = 2;
        return Note("GetSubModeGroupNumber");
    }
    ComResult<void> GetSubModeGroupDefinition(std::int32_t SubModeGroup, std::string& GroupName,
                                              std::int32_t& ItemNumber) override
    {
        GroupName = "Линии";
        ItemNumber = 3;
        return Note("GetSubModeGroupDefinition", {SubModeGroup});
    }
    ComResult<void> GetSubModeDefinition(std::int32_t SubModeGroup, std::int32_t SubModeIndex,
                                         std::string& Caption, std::int32_t& ImageIndex,
                                         WordBool& Enabled, std::int32_t& ShortCut) override
    {
        // Logged before the answers are written, so the entry holds the values as they arrived.
        // ImageIndex and Enabled are left as received.
        const auto result = Note("GetSubModeDefinition[" + Caption + "]",
                                 {SubModeGroup, SubModeIndex, ImageIndex, Enabled, ShortCut});
        Caption = "Пунктир";
        ShortCut = -1;
        return result;
    }
    ComResult<void> IsSubModeOwnerDraw(WordBool& Value) override
    {
        Value = -1;
        return Note("IsSubModeOwnerDraw");
    }
    ComResult<void> DrawSubModeExample(std::int32_t SubModeGroup, std::int32_t SubModeIndex,
                                       std::int32_t DC, std::int32_t Left, std::int32_t Top,
                                       std::int32_t Right, std::int32_t Bottom) override
    {
        return SafeCall([&] {
            // The lambda returns nothing, so the result of Note has to be checked here or a
            // failure requested through FailIn would be lost.
            Note("DrawSubModeExample", {SubModeGroup, SubModeIndex, Left, Top, Right, Bottom})
                .Check();
            // DC is a 32-bit number that the handle table resolves to a device context, so the
            // fill lands on the surface the caller passed.
            TCanvas canvas(&GdiHandles().DeviceContextOf(DC));
            canvas.Brush().SetColor(SampleColor);
            canvas.FillRect({Left, Top, Right, Bottom});
        });
    }
    ComResult<void> Idle() override { return Note("Idle"); }
    // Logs no arguments and leaves both the result and the handled flag as the caller set them.
    ComResult<void> WndProc(std::uint32_t, std::int32_t, std::int32_t, std::int32_t&,
                            WordBool&) override
    {
        return Note("WndProc");
    }
    ComResult<void> RecreateWindow() override { return Note("RecreateWindow"); }
    ComResult<void> GetCursor(std::int32_t X, std::int32_t Y, std::uint16_t& Cursor) override
    {
        // In the unsigned 16-bit slot -2 becomes 65534, and the view must still end up showing the
        // arrow.
        Cursor = std::uint16_t(-2); // the arrow
        return Note("GetCursor", {X, Y});
    }
    ComResult<void> MouseDown(std::int32_t Button, std::uint16_t Shift, std::int32_t X,
                              std::int32_t Y, WordBool& Handled) override
    {
        Handled = -1;
        return Note("MouseDown", {Button, Shift, X, Y});
    }
    ComResult<void> MouseUp(std::int32_t Button, std::uint16_t Shift, std::int32_t X,
                            std::int32_t Y, WordBool& Handled) override
    {
        Handled = -1;
        return Note("MouseUp", {Button, Shift, X, Y});
    }
    ComResult<void> MouseMove(std::uint16_t Shift, std::int32_t X, std::int32_t Y) override
    {
        return Note("MouseMove", {Shift, X, Y});
    }
    ComResult<void> MouseWheel(std::uint16_t Shift, std::int32_t, std::int32_t, WordBool Down,
                               WordBool& Handled) override
    {
        Handled = -1;
        return Note("MouseWheel", {Shift, Down});
    }
    ComResult<void> MouseEnter() override { return Note("MouseEnter"); }
    ComResult<void> MouseLeave() override { return Note("MouseLeave"); }
    ComResult<void> KeyDown(std::uint16_t& Key, std::uint16_t Shift) override
    {
        // The entry is made first, since it must show the key as received and not the 0 that goes
        // back.
        const auto result = Note("KeyDown", {Key, Shift});
        Key = 0;
        return result;
    }
    ComResult<void> KeyUp(std::uint16_t& Key, std::uint16_t Shift) override
    {
        return Note("KeyUp", {Key, Shift});
    }
    ComResult<void> KeyPress(std::uint16_t& Key) override
    {
        const auto result = Note("KeyPress", {Key});
        // Changes one character and leaves the others alone, which lets a test tell a passed-back
        // answer from an untouched key.
        if (Key == 'a')
            Key = 'b';
        return result;
    }
    ComResult<void> DoTracking(double PrevX, double PrevY, double& CurX, double& CurY) override
    {
        // Coordinates are cut to whole numbers for the log. The previous position arrives by
        // value, so zeroing it must not show at the caller, while the 100 added to CurX must.
        const auto result = Note("DoTracking", {int(PrevX), int(PrevY), int(CurX), int(CurY)});
        PrevX = 0;
        PrevY = 0;
        CurX += 100;
        return result;
    }
    ComResult<void> DoTrackedPos(double& X, double& Y, WordBool& Continue) override
    {
        // Continue is logged as received, -1 for true. It is written only when StopTracks is set;
        // otherwise the caller's value stands.
        const auto result = Note("DoTrackedPos", {int(X), int(Y), Continue});
        Y = -1;
        if (StopTracks)
            Continue = 0;
        return result;
    }
    ComResult<void> Navigate() override { return Note("Navigate"); }
    ComResult<void> BeforeContentDraw() override { return Note("BeforeContentDraw"); }
    ComResult<void> AfterContentDraw() override { return Note("AfterContentDraw"); }
    ComResult<void> AfterPaint() override { return Note("AfterPaint"); }
    ComResult<void> BeforePaint() override { return Note("BeforePaint"); }

    /// The entries of the log whose member is one of names.
    std::vector<std::string> Only(std::initializer_list<const char*> names) const
    {
        // A name has to be followed by a space or the end of the entry, so "KeyDown" does not pick
        // a longer member that starts the same. Entries with bracketed text, such as
        // "GetModeDefinition[] 5 -1 32841", are therefore not found by member name; tests read
        // those from the end of Log.
        std::vector<std::string> picked;
        for (const std::string& entry : Log)
            for (const char* name : names)
                if (entry.rfind(name, 0) == 0 &&
                    (entry.size() == std::strlen(name) || entry[std::strlen(name)] == ' '))
                    picked.push_back(entry);
        return picked;
    }

private:
    // Records the call and then decides its result, so a call that is made to fail still appears
    // in the log.
    ComResult<void> Note(const std::string& member, std::initializer_list<long long> args = {})
    {
        std::string entry = member;
        for (long long a : args)
            entry += " " + std::to_string(a);
        Log.push_back(entry);
        // The check for empty is needed because an empty prefix matches every member.
        if (!FailIn.empty() && member.rfind(FailIn, 0) == 0)
            return TComError{FailCode, "Клиент не справился: " + member};
        return {};
    }
};

// Adds a fake client and a dialog service that records what it is asked, so a test can assert both
// that an error was shown and that none was.
struct ClientModesTest : TrackingFixture {
    // The test's own reference keeps the log readable whatever the view does with its modes.
    ComPtr<TFakeModeClient> Client{new TFakeModeClient};
    // Not owned: DialogScope holds the service, and this pointer must not be used after TearDown
    // resets it.
    TAnsweringDialogService* Dialogs = nullptr;
    std::unique_ptr<TScopedDialogService> DialogScope;

    void SetUp() override
    {
        TrackingFixture::SetUp();
        auto dialogs = std::make_unique<TAnsweringDialogService>();
        // Taken before the move, which leaves the local pointer empty.
        Dialogs = dialogs.get();
        DialogScope = std::make_unique<TScopedDialogService>(std::move(dialogs));
    }
    void TearDown() override
    {
        // The base goes first, so the recording dialog service is still in place while the view is
        // torn down.
        TrackingFixture::TearDown();
        DialogScope.reset();
    }
    // Registers a new wrapper around Client on each call and makes it active, which already puts
    // "Activate" in the log.
    TContainerModeCOM* SelectClientMode()
    {
        TContainerModeCOM* mode = View->RegisterModeCOM(Client);
        View->SelectModeDirect(mode, -1, -1);
        return mode;
    }
};

// The second number of a mouse entry is the shift state. A left press gives 8 and its release 0,
// because the button is no longer down; a right press with Shift gives 16 + 1 = 17 and its release
// 1. The key arrives as code 65 but as character 97, a small "a".
TEST_F(ClientModesTest, RealInputReachesTheClientInOrder)
{
    SelectClientMode();
    Press(10, 20);
    Release(10, 20);
    Move(15, 25);
    QTest::keyClick(View.get(), Qt::Key_A);
    QTest::mouseClick(Port(), Qt::RightButton, Qt::ShiftModifier, QPoint(30, 40));
    // Deselecting is what produces the closing "Deactivate" entry.
    View->SelectModeDirect(nullptr, -1, -1);
    EXPECT_EQ(
        Client->Only({"Activate", "Deactivate", "MouseDown", "MouseUp", "MouseMove", "KeyDown",
                      "KeyUp", "KeyPress"}),
        (std::vector<std::string>{"Activate", "MouseDown 0 8 10 20", "MouseUp 0 0 10 20",
                                  "MouseMove 0 15 25", "KeyDown 65 0", "KeyPress 97", "KeyUp 65 0",
                                  "MouseDown 1 17 30 40", "MouseUp 1 1 30 40", "Deactivate"}));
    // The client's own cursor shows, the shift state not passed.
    EXPECT_EQ(View->Cursor(), crArrow);
    EXPECT_TRUE(Shown.empty());
    // A hook that failed would have raised a dialog, so an empty list means the whole sequence
    // went through without an error.
    EXPECT_TRUE(Dialogs->Asked().empty());

    // Painting passes through the client's paint hooks, before then after.
    Client->Log.clear();
    // Reuses the wrapper registered above instead of adding a second one; this relies on it being
    // at index 0.
    View->SelectModeDirect(View->RegisteredModes(0), -1, -1);
    View->Repaint();
    const auto paints = Client->Only({"BeforePaint", "AfterPaint"});
    // A repaint may paint more than once, so at least one pair is required and the order is
    // checked on the first.
    ASSERT_GE(paints.size(), 2u);
    EXPECT_EQ(paints[0], "BeforePaint");
    EXPECT_EQ(paints[1], "AfterPaint");
}

TEST_F(ClientModesTest, TheViewsStepsReachTheirHooks)
{
    SelectClientMode();
    struct TStep {
        const char* Hook;
        std::function<void()> Act;
    };
    // Each row pairs a hook with the view call that must raise it exactly once.
    const TStep steps[] = {
        {"Navigate",
         [&] {
             View->ZoomToView(3, 1, {5, 5}, asNone);
         }},
        {"BeforeContentDraw", [&] { View->UpdateContentAll(); }},
        {"AfterContentDraw", [&] { View->UpdateContentAll(); }},
        {"RecreateWindow", [&] { View->RecreateWnd(); }},
        {"Idle", [&] { View->IdleModes(); }},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Hook);
        // Brings the content up to date before the log is cleared, so work left over from the
        // previous step is not counted for this one.
        View->RefreshContent(true, false);
        Client->Log.clear();
        step.Act();
        EXPECT_EQ(Client->Only({step.Hook}).size(), 1u);
    }

    // A track asks the client for every position and for the fixed point,
    // which the client may move and use to end the track.
    Client->Log.clear();
    // The click is queued beforehand because TrackFlatPoint does not return until the track has
    // ended. StopTracks is off here, so the click itself ends it.
    Script({[&] { Click(10, 10); }});
    const TFlatPoint fixed = View->TrackFlatPoint(nullptr);
    EXPECT_FALSE(Client->Only({"DoTracking"}).empty());
    ASSERT_EQ(Client->Only({"DoTrackedPos"}).size(), 1u);
    // The -1 is the Y that the client wrote in DoTrackedPos, so its change reaches the caller of
    // the track.
    EXPECT_EQ(fixed.Y, -1);
    EXPECT_TRUE(Dialogs->Asked().empty());
}

TEST_F(ClientModesTest, ValuesCrossAsTheClientExpectsThem)
{
    // The mode is registered but not selected: the hooks are called directly, which keeps the
    // view's own calls out of the way of Log.back().
    TContainerModeCOM* mode = View->RegisterModeCOM(Client);
    std::string caption = "старое", description = "старое", hint = "старое";
    TImageIndex image = 5;
    bool enabled = true;
    TShortCut shortCut = 0x8049;
    mode->GetModeDefinition(caption, description, hint, image, enabled, shortCut);
    // The texts go in empty, the numbers as the caller had them; the
    // shortcut comes back in 16 bits.
    EXPECT_EQ(Client->Log.back(), "GetModeDefinition[] 5 -1 32841");
    EXPECT_EQ(caption, "Разметка");
    EXPECT_EQ(hint, "Разметка\r\nучастка");
    EXPECT_EQ(image, 777);
    EXPECT_FALSE(enabled);
    // 0x12345 cut to its low 16 bits.
    EXPECT_EQ(shortCut, 0x2345);

    std::string sub = "старое";
    shortCut = 0;
    image = 12;
    mode->GetSubModeDefinition(1, 2, sub, image, enabled, shortCut);
    // The fourth number is the enabled flag, now 0 because the previous call answered false into
    // the same variable.
    EXPECT_EQ(Client->Log.back(), "GetSubModeDefinition[] 1 2 12 0 0");
    EXPECT_EQ(sub, "Пунктир");
    // The client's -1 keeps its low 16 bits, all set.
    EXPECT_EQ(shortCut, 0xFFFF);

    std::string group;
    int items = 0;
    image = 42;
    mode->GetSubModeGroupDefinition(1, group, items, image);
    EXPECT_EQ(group, "Линии");
    EXPECT_EQ(items, 3);
    // The client's member has no image parameter, so the caller's value must survive the call.
    EXPECT_EQ(image, 42);
    EXPECT_EQ(mode->GetSubModeGroupNumber(), 2);
    EXPECT_TRUE(mode->IsSubModeOwnerDraw());

    // Characters: the client may change one; one beyond 16 bits stays.
    char32_t key = U'a';
    mode->KeyPress(key);
    EXPECT_EQ(key, U'b');
    key = U'\U0001F600';
    mode->KeyPress(key);
    EXPECT_EQ(key, U'\U0001F600');
    int vk = 65;
    mode->KeyDown(vk, ssCtrl);
    EXPECT_EQ(vk, 0);

    // The previous position goes by value, the current one comes back.
    TFlatPoint previous{1, 2}, current{3, 4};
    mode->DoTracking(previous, current);
    EXPECT_EQ(Client->Log.back(), "DoTracking 1 2 3 4");
    EXPECT_EQ(previous.X, 1);
    // 3 + 100 from the client, while previous keeps its 1 although the client zeroed its copy.
    EXPECT_EQ(current.X, 103);
    bool go = true;
    Client->StopTracks = true;
    mode->DoTrackedPos(current, go);
    // Starts from the position left by DoTracking, hence 103, and true crosses as -1.
    EXPECT_EQ(Client->Log.back(), "DoTrackedPos 103 4 -1");
    EXPECT_EQ(current.Y, -1);
    EXPECT_FALSE(go);

    // No address of this process reaches the client.
    bool handled = false;
    TBarPopupMenu menu(nullptr);
    mode->BeforeMenuPopup(7, 8, &menu, nullptr, handled);
    EXPECT_EQ(Client->Log.back(), "BeforeMenuPopup 7 8 0");
    EXPECT_TRUE(handled);
    handled = false;
    mode->MouseWheel(ssShift, {5, 6}, true, handled);
    // 1 is ssShift and -1 the downward flag. The fake leaves the wheel position out of its entry,
    // so 5 and 6 are not checked.
    EXPECT_EQ(Client->Log.back(), "MouseWheel 1 -1");
    EXPECT_TRUE(handled);
}

TEST_F(ClientModesTest, WithoutAClientEveryHookIsNeutral)
{
    const int count = View->RegisteredModeCount();
    // A null client yields no wrapper at all, and the count below confirms that nothing was
    // registered for it.
    EXPECT_EQ(View->CreateModeCOM(nullptr), nullptr);
    EXPECT_EQ(View->RegisterModeCOM(nullptr), nullptr);
    EXPECT_EQ(View->RegisteredModeCount(), count);

    TContainerModeCOM* mode = View->RegisterModeCOM(Client);
    // Detaches the client from an existing wrapper, the other way to have a mode without one. Its
    // hooks must then return zero or false and leave the caller's variables as they were.
    mode->SetHandler(nullptr);
    EXPECT_EQ(mode->GetCursor(0, 1, 1), 0);
    EXPECT_EQ(mode->GetSubModeGroupNumber(), 0);
    EXPECT_FALSE(mode->IsSubModeOwnerDraw());
    std::string caption = "как было", description, hint;
    TImageIndex image = 9;
    bool enabled = true;
    TShortCut shortCut = 0x41;
    mode->GetModeDefinition(caption, description, hint, image, enabled, shortCut);
    EXPECT_EQ(caption, "как было");
    EXPECT_EQ(image, 9);
    EXPECT_EQ(shortCut, 0x41);
    View->SelectModeDirect(mode, -1, -1);
    Click(10, 10);
    // Selecting and clicking went through the wrapper, yet the detached client heard nothing.
    EXPECT_TRUE(Client->Log.empty());
    EXPECT_TRUE(Dialogs->Asked().empty());
}

TEST_F(ClientModesTest, AFailingHookIsShownAndTheViewGoesOn)
{
    SelectClientMode();
    // The prefix does not match "MouseUp", so the release below succeeds and a single dialog is
    // expected.
    Client->FailIn = "MouseDown";
    Press(10, 10);
    Release(10, 10);
    ASSERT_EQ(Dialogs->Asked().size(), 1u);
    EXPECT_EQ(Dialogs->Asked()[0].Text, "Клиент не справился: MouseDown");
    EXPECT_EQ(Dialogs->Asked()[0].Type, mtError);
    Client->FailIn.clear();
    // The client stays attached after a failure: the next press reaches it again, and the dialog
    // count stays at one.
    Press(20, 20);
    Release(20, 20);
    EXPECT_EQ(Client->Only({"MouseDown"}).back(), "MouseDown 0 8 20 20");
    EXPECT_EQ(Dialogs->Asked().size(), 1u);
    // A hook the client does not implement is no failure.
    Client->FailIn = "MouseMove";
    // The call is still logged, since Note records before it fails, but this code must not raise a
    // dialog.
    Client->FailCode = E_NOTIMPL;
    Move(30, 30);
    EXPECT_EQ(Client->Only({"MouseMove"}).back(), "MouseMove 0 30 30");
    EXPECT_EQ(Dialogs->Asked().size(), 1u);
}

TEST_F(ClientModesTest, TheClientDrawsASampleThroughAHandle)
{
    TContainerModeCOM* mode = View->RegisterModeCOM(Client);
    TBitmap bitmap(16, 16, pf32bit);
    // A white ground lets the pixel checks tell the client's fill from what it left alone.
    bitmap.Canvas().Brush().SetColor(0xFFFFFF);
    bitmap.Canvas().FillRect({0, 0, 16, 16});
    TRect rect{2, 2, 10, 10};
    mode->DrawSubModeExample(0, 1, bitmap.Canvas(), rect);
    // The fake leaves the handle out of its entry, because its number is not a fixed value to
    // compare with.
    EXPECT_EQ(Client->Only({"DrawSubModeExample"}),
              std::vector<std::string>{"DrawSubModeExample 0 1 2 2 10 10"});
    const QImage image = bitmap.ToImage();
    // (5, 5) lies inside the rectangle from 2 to 10 and (12, 12) outside. SampleColor 0x0000FF
    // comes out red because TColor keeps red in its lowest byte.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(12, 12), QColor(255, 255, 255));
    EXPECT_TRUE(Dialogs->Asked().empty());
}

} // namespace

} // namespace ovl::test
