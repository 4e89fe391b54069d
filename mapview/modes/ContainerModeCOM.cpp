/*
 * Passes each hook of an interaction mode to a client's event interface and brings the answers
 * back. Every hook ends in Forward, which skips the call without a client and runs it guarded
 * otherwise. Around it, a hook converts its arguments to automation types in local variables, lets
 * the client write to them, and converts them back afterwards. Because the locals start with the
 * caller's values or a neutral default, a hook has a usable answer even when the client is absent,
 * declines the hook or fails.
 */
#include "mapview/modes/ContainerModeCOM.h"

#include "mapview/modes/BuiltinModeTexts.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/ui/DialogService.h"

namespace ovl {

namespace {

WordBool ToWordBool(bool value)
{
    // Automation's true is -1, all bits set, not 1. The way back tests for nonzero, so a client
    // that answers 1 is understood as well.
    return value ? WordBool(-1) : WordBool(0);
}

/// The image, enabled state and shortcut of a definition as the client
/// takes them, and back.
struct TClientDefinition {
    // The client gets these three fields by reference. They start as the caller's values, so a
    // field it leaves alone comes back unchanged through Store.
    std::int32_t Image;
    WordBool Enabled;
    std::int32_t ShortCut;

    TClientDefinition(TImageIndex image, bool enabled, TShortCut shortCut)
        : Image(image), Enabled(ToWordBool(enabled)), ShortCut(shortCut)
    {
    }
    /// The shortcut is cut to its 16 bits.
    void Store(TImageIndex& image, bool& enabled, TShortCut& shortCut) const
    {
        image = Image;
        enabled = Enabled != 0;
        // For example, 0x10041 from the client is stored as 0x0041.
        shortCut = TShortCut(ShortCut);
    }
};

/// Shift states and the client's bits are the same.
std::uint16_t ShiftBits(TShiftState shift)
{
    return std::uint16_t(shift);
}

} // namespace

const TContainerModeClass& TContainerModeCOM::Class()
{
    return BuiltinModeClass<TContainerModeCOM>("TContainerModeCOM");
}

// Call takes the client's interface and returns its ComResult. Results other than that code travel
// through variables the lambda captures, which is why callers read their locals after Forward
// returns, whatever became of the call.
template <class F> void TContainerModeCOM::Forward(F call)
{
    if (!FHandler)
        return;
    // The client may let go of this mode inside the call.
    const ComPtr<IContainerModeEvents> handler = FHandler;
    // Check must stay inside the guarded body: a failure code then becomes a reported failure
    // there and does not unwind through the view's event handling.
    RunGuarded([&] {
        const ComResult<void> result = call(*handler);
        // A client answers E_NOTIMPL for the hooks it leaves alone; that is
        // no failure to show, least of all on every mouse move.
        if (result.Code() != E_NOTIMPL)
            result.Check();
    });
}

void TContainerModeCOM::Activate()
{
    Forward([](IContainerModeEvents& h) { return h.Activate(); });
}

void TContainerModeCOM::Deactivate()
{
    Forward([](IContainerModeEvents& h) { return h.Deactivate(); });
}

void TContainerModeCOM::BeforeMenuPopup(int x, int y, TBarPopupMenu* /*popupMenu*/,
                                        TBarContainerItem* /*localItems*/, bool& handled)
{
    // The menu is an object of this process: its address would be of no use
    // to a client and must not reach one, so the client gets 0.
    WordBool h = ToWordBool(handled);
    // Without a client h is untouched, so handled keeps the value it came with. The same holds for
    // the other hooks with a handled flag.
    Forward([&](IContainerModeEvents& c) { return c.BeforeMenuPopup(x, y, 0, h); });
    handled = h != 0;
}

void TContainerModeCOM::AfterMenuPopup()
{
    Forward([](IContainerModeEvents& h) { return h.AfterMenuPopup(); });
}

void TContainerModeCOM::GetModeDefinition(std::string& caption, std::string& description,
                                          std::string& hint, TImageIndex& imageIndex, bool& enabled,
                                          TShortCut& shortCut)
{
    // Forward would skip the call anyway, but the strings are cleared before it. Leaving here
    // keeps the caller's texts when there is no client.
    if (!FHandler)
        return;
    caption.clear();
    description.clear();
    hint.clear();
    TClientDefinition d(imageIndex, enabled, shortCut);
    Forward([&](IContainerModeEvents& h) {
        return h.GetModeDefinition(caption, description, hint, d.Image, d.Enabled, d.ShortCut);
    });
    // Runs after a failed call too, and then stores whatever the fields hold: the caller's values,
    // or those the client wrote before failing.
    d.Store(imageIndex, enabled, shortCut);
}

int TContainerModeCOM::GetSubModeGroupNumber()
{
    // Zero groups is also the answer when the client declines the hook or fails before writing a
    // number.
    std::int32_t number = 0;
    Forward([&](IContainerModeEvents& h) { return h.GetSubModeGroupNumber(number); });
    return number;
}

void TContainerModeCOM::GetSubModeGroupDefinition(int subModeGroup, std::string& groupName,
                                                  int& itemNumber, TImageIndex& /*imageIndex*/)
{
    // The count starts as the caller's and is copied back below. Unlike the captions, groupName is
    // not cleared first.
    std::int32_t items = itemNumber;
    Forward([&](IContainerModeEvents& h) {
        return h.GetSubModeGroupDefinition(subModeGroup, groupName, items);
    });
    itemNumber = items;
}

void TContainerModeCOM::GetSubModeDefinition(int subModeGroup, int subModeIndex,
                                             std::string& caption, TImageIndex& imageIndex,
                                             bool& enabled, TShortCut& shortCut)
{
    // As in GetModeDefinition, the test comes before the caption is cleared, so a mode without a
    // client changes none of the outputs.
    if (!FHandler)
        return;
    caption.clear();
    TClientDefinition d(imageIndex, enabled, shortCut);
    Forward([&](IContainerModeEvents& h) {
        return h.GetSubModeDefinition(subModeGroup, subModeIndex, caption, d.Image, d.Enabled,
                                      d.ShortCut);
    });
    d.Store(imageIndex, enabled, shortCut);
}

bool TContainerModeCOM::IsSubModeOwnerDraw()
{
    WordBool value = 0;
    Forward([&](IContainerModeEvents& h) { return h.IsSubModeOwnerDraw(value); });
    return value != 0;
}

void TContainerModeCOM::DrawSubModeExample(int subModeGroup, int subModeIndex, TCanvas& canvas,
                                           TRect& rect)
{
    // Leaves before a handle is asked for, as only a client would use it.
    if (!FHandler)
        return;
    const std::int32_t dc = GdiHandles().HandleOf(canvas.Handle());
    Forward([&](IContainerModeEvents& h) {
        return h.DrawSubModeExample(subModeGroup, subModeIndex, dc, rect.Left, rect.Top, rect.Right,
                                    rect.Bottom);
    });
}

void TContainerModeCOM::Idle()
{
    Forward([](IContainerModeEvents& h) { return h.Idle(); });
}

void TContainerModeCOM::RecreateWindow()
{
    Forward([](IContainerModeEvents& h) { return h.RecreateWindow(); });
}

int TContainerModeCOM::GetCursor(TShiftState /*shift*/, int x, int y)
{
    std::uint16_t cursor = 0;
    // The cursor arrives as an unsigned 16-bit value and is read again as signed: 0xFFF5 (65525)
    // becomes -11, while 5 stays 5.
    Forward([&](IContainerModeEvents& h) { return h.GetCursor(x, y, cursor); });
    // Cursor indexes are signed: the standard ones are negative.
    return std::int16_t(cursor);
}

void TContainerModeCOM::MouseDown(TMouseButton button, TShiftState shift, int x, int y,
                                  bool& handled)
{
    ForwardButton(&IContainerModeEvents::MouseDown, button, shift, x, y, handled);
}

void TContainerModeCOM::MouseUp(TMouseButton button, TShiftState shift, int x, int y, bool& handled)
{
    ForwardButton(&IContainerModeEvents::MouseUp, button, shift, x, y, handled);
}

// Presses and releases have the same signature on the client's side, so one body serves both, and
// the member pointer picks the method to call.
void TContainerModeCOM::ForwardButton(TButtonHook hook, TMouseButton button, TShiftState shift,
                                      int x, int y, bool& handled)
{
    WordBool h = ToWordBool(handled);
    Forward([&](IContainerModeEvents& c) { return (c.*hook)(button, ShiftBits(shift), x, y, h); });
    handled = h != 0;
}

void TContainerModeCOM::MouseMove(TShiftState shift, int x, int y)
{
    Forward([&](IContainerModeEvents& h) { return h.MouseMove(ShiftBits(shift), x, y); });
}

void TContainerModeCOM::MouseWheel(TShiftState shift, TPoint mousePos, bool down, bool& handled)
{
    WordBool h = ToWordBool(handled);
    Forward([&](IContainerModeEvents& c) {
        // The direction only goes in, as a temporary; h is the one value read back.
        return c.MouseWheel(ShiftBits(shift), mousePos.X, mousePos.Y, ToWordBool(down), h);
    });
    handled = h != 0;
}

void TContainerModeCOM::MouseEnter()
{
    Forward([](IContainerModeEvents& h) { return h.MouseEnter(); });
}

void TContainerModeCOM::MouseLeave()
{
    Forward([](IContainerModeEvents& h) { return h.MouseLeave(); });
}

void TContainerModeCOM::KeyDown(int& key, TShiftState shift)
{
    // The client works on a 16-bit copy, which is written back so that a key it changes reaches
    // the caller.
    std::uint16_t k = std::uint16_t(key);
    Forward([&](IContainerModeEvents& h) { return h.KeyDown(k, ShiftBits(shift)); });
    key = k;
}

void TContainerModeCOM::KeyUp(int& key, TShiftState shift)
{
    std::uint16_t k = std::uint16_t(key);
    Forward([&](IContainerModeEvents& h) { return h.KeyUp(k, ShiftBits(shift)); });
    key = k;
}

void TContainerModeCOM::KeyPress(char32_t& key)
{
    const std::uint16_t sent = std::uint16_t(key);
    std::uint16_t k = sent;
    Forward([&](IContainerModeEvents& h) { return h.KeyPress(k); });
    // Compared with what was sent, not with key. U+1F600 goes out as 0xF600; if that comes back,
    // key keeps the full character, and if the client sets 0, key becomes 0.
    if (k != sent)
        key = k;
}

void TContainerModeCOM::DoTracking(TFlatPoint& previousPos, TFlatPoint& currentPos)
{
    Forward([&](IContainerModeEvents& h) {
        // The coordinates are passed straight from the caller's points, so a changed current
        // position needs no copying back.
        return h.DoTracking(previousPos.X, previousPos.Y, currentPos.X, currentPos.Y);
    });
}

void TContainerModeCOM::DoTrackedPos(TFlatPoint& pos, bool& continueTracking)
{
    // Starts from the caller's choice, so tracking goes on or stops as the caller had it unless
    // the client decides otherwise.
    WordBool go = ToWordBool(continueTracking);
    Forward([&](IContainerModeEvents& h) { return h.DoTrackedPos(pos.X, pos.Y, go); });
    continueTracking = go != 0;
}

void TContainerModeCOM::Navigate()
{
    Forward([](IContainerModeEvents& h) { return h.Navigate(); });
}

void TContainerModeCOM::BeforeContentDraw()
{
    Forward([](IContainerModeEvents& h) { return h.BeforeContentDraw(); });
}

void TContainerModeCOM::AfterContentDraw()
{
    Forward([](IContainerModeEvents& h) { return h.AfterContentDraw(); });
}

void TContainerModeCOM::AfterPaint()
{
    Forward([](IContainerModeEvents& h) { return h.AfterPaint(); });
}

void TContainerModeCOM::BeforePaint()
{
    Forward([](IContainerModeEvents& h) { return h.BeforePaint(); });
}

} // namespace ovl
