/*
 * Gives automation clients a font item with its names, scales and states. Reads go through
 * FItem.Call with a neutral value for an item that is gone, and changes go through Edit, which
 * asks the font's lock. States coming from a client are checked by StateToPlace and stored as
 * copies, never as the passed object. Code that alters the states ends with StatesChanged, which
 * brings the item's caps back in step. Operations that need the font look it up through the
 * manager at each call.
 */
#include "exfonts/automation/ExSymbolTwin.h"

#include "exfonts/automation/DeviceArguments.h"
#include "exfonts/automation/ExFontTwin.h"
#include "exfonts/automation/ExSymbolStateTwins.h"
#include "exfonts/fonts/ExFontManager.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <vector>

namespace ovl {

namespace {

// Entry Index of a name list; EListError outside it.
const std::string& NameAt(const std::vector<std::string>& Names, std::int32_t Index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. With 3 names, 0 to 2 pass and 3 throws.
    if (Index < 0 || static_cast<std::size_t>(Index) >= Names.size())
        throw EListError(Format(SListIndexError, Index));
    return Names[static_cast<std::size_t>(Index)];
}

// Names with entry Index (which must exist) replaced by Value.
std::vector<std::string> WithName(std::vector<std::string> Names, std::int32_t Index,
                                  const std::string& Value)
{
    // Called only for its exception. Names is a by-value copy, so the item's own list stays as it
    // was until the caller sets the result.
    NameAt(Names, Index);
    Names[static_cast<std::size_t>(Index)] = Value;
    return Names;
}

// The caps' state count follows scale 0; the radius is recomputed on its
// next request.
void StatesChanged(TCustomExFontItem& Item)
{
    // Caps are edited in a copy and set back as a whole, which keeps the other fields. Counting
    // scale 0 alone is enough only while every scale holds the same number of states.
    TExFontItemCaps Caps = Item.Caps();
    Caps.StateNumber = static_cast<std::uint8_t>(Item.GetScalesList(0).Count());
    Caps.Radius = -1;
    Item.SetCaps(Caps);
}

} // namespace

TCExSymbol::TCExSymbol(TExFontItem* AItem, ExFontManager* AManager, std::int32_t AFontType,
                       bool Owns)
    : FManager(AManager), FFontType(AFontType)
{
    FItem.Attach(AItem, Owns);
}

// Every change goes through here, the state put and the scale operations
// included: they change what the font stores as much as the other setters
// do, so a locked font refuses them too.
template <class F> ComResult<void> TCExSymbol::Edit(F&& Fn) const
{
    // When the font refuses, or there is no manager, Fn is skipped and no error is raised here;
    // the item simply stays unchanged.
    return FItem.Do([&](TExFontItem& Item) {
        if (FManager && Item.CheckCanModify(*FManager))
            Fn(Item);
    });
}

// Returns the live state itself, not a copy, so callers must copy it before storing it. A line
// state offered to a fill item throws SExStateWrongClass; null or a foreign object throws
// SExNotOwnTwin.
TCustomSymbol& TCExSymbol::StateToPlace(const ComPtr<IExSymbolState>& Value) const
{
    TCustomSymbol* State = ExSymbolStateOf(Value);
    if (!State)
        throw Exception(SExNotOwnTwin);
    if (StateFontType(*State) != FFontType)
        throw Exception(SExStateWrongClass);
    return *State;
}

ComResult<std::int32_t> TCExSymbol::GetRadius()
{
    // Asks CapsRadius rather than Caps().Radius, because the latter holds -1 after StatesChanged.
    return FItem.Call(std::int32_t{0}, [](TExFontItem& i) { return i.CapsRadius(); });
}

ComResult<std::string> TCExSymbol::GetDescription()
{
    return FItem.Call(std::string(), [](TExFontItem& i) { return i.Description(); });
}

ComResult<void> TCExSymbol::SetDescription(const std::string& Value)
{
    return Edit([&](TExFontItem& i) { i.SetDescription(Value); });
}

ComResult<std::int32_t> TCExSymbol::GetColorCount()
{
    return FItem.Call(std::int32_t{0},
                      [](TExFontItem& i) { return std::int32_t(i.ColorNames().size()); });
}

ComResult<std::string> TCExSymbol::GetColorName(std::int32_t Index)
{
    return FItem.Call(std::string(), [&](TExFontItem& i) { return NameAt(i.ColorNames(), Index); });
}

ComResult<void> TCExSymbol::SetColorName(std::int32_t Index, const std::string& Value)
{
    // The whole list is set again with one entry replaced, so a bad index throws before the item
    // is touched.
    return Edit([&](TExFontItem& i) { i.SetColorNames(WithName(i.ColorNames(), Index, Value)); });
}

ComResult<std::int32_t> TCExSymbol::GetContactCount()
{
    // This count comes from the caps, whereas the description members check their index against
    // ContactNames.
    return FItem.Call(std::int32_t{0},
                      [](TExFontItem& i) { return std::int32_t(i.Caps().ContactNumber); });
}

ComResult<std::string> TCExSymbol::GetContactDescription(std::int32_t Index)
{
    return FItem.Call(std::string(),
                      [&](TExFontItem& i) { return NameAt(i.ContactNames(), Index); });
}

ComResult<void> TCExSymbol::SetContactDescription(std::int32_t Index, const std::string& Value)
{
    return Edit(
        [&](TExFontItem& i) { i.SetContactNames(WithName(i.ContactNames(), Index, Value)); });
}

ComResult<bool> TCExSymbol::GetMapScaleLinked()
{
    return FItem.Call(false, [](TExFontItem& i) { return i.MapScaleLinked(); });
}

ComResult<void> TCExSymbol::SetMapScaleLinked(bool Value)
{
    return Edit([&](TExFontItem& i) { i.SetMapScaleLinked(Value); });
}

ComResult<double> TCExSymbol::GetMapScaleRatio()
{
    // The neutral ratio is 1.0, not 0, so a client that multiplies or divides by it still gets a
    // usable number.
    return FItem.Call(1.0, [](TExFontItem& i) { return i.MapScaleRatio(); });
}

ComResult<void> TCExSymbol::SetMapScaleRatio(double Value)
{
    return Edit([&](TExFontItem& i) { i.SetMapScaleRatio(Value); });
}

ComResult<std::int32_t> TCExSymbol::GetStateCount()
{
    return FItem.Call(std::int32_t{0},
                      [](TExFontItem& i) { return std::int32_t(i.Caps().StateNumber); });
}

ComResult<ComPtr<IExSymbolState>> TCExSymbol::GetState(std::int32_t StateIndex,
                                                       std::int32_t ScaleIndex)
{
    return FItem.Call(ComPtr<IExSymbolState>(), [&](TExFontItem& i) {
        // GetItems takes the scale first and the state second, the reverse of this method's
        // parameters. The twin does not own the state, so changes through it reach the item
        // directly.
        return Com(i.GetItems(ScaleIndex, StateIndex), FManager);
    });
}

// A copy goes in, so that the passed state never gets a second owner; the
// place is checked before anything is freed.
ComResult<void> TCExSymbol::SetState(std::int32_t StateIndex, std::int32_t ScaleIndex,
                                     const ComPtr<IExSymbolState>& Value)
{
    return Edit([&](TExFontItem& i) {
        TExFontItemScales& Scale = i.GetScalesList(ScaleIndex);
        // Called only to make a bad StateIndex fail before the copy and the deletion.
        static_cast<void>(Scale.Item(StateIndex));
        // Copying comes before Delete because Value may be the twin of the very state being
        // replaced, which Delete would remove.
        std::unique_ptr<TCustomSymbol> Copy = CopyStateFor(StateToPlace(Value), &i);
        Scale.Delete(StateIndex);
        Scale.Insert(StateIndex, std::move(Copy));
        // The number of states is the same as before, but the new figures may alter the radius.
        StatesChanged(i);
    });
}

ComResult<void> TCExSymbol::SetStateRef(std::int32_t StateIndex, std::int32_t ScaleIndex,
                                        const ComPtr<IExSymbolState>& Value)
{
    // Assigning by reference also stores a copy, so later changes to Value do not reach the item.
    return SetState(StateIndex, ScaleIndex, Value);
}

// Contacts are named by the Latin capitals; past Z there is no name.
ComResult<std::string> TCExSymbol::GetContactName(std::int32_t Index)
{
    // SafeCall is used because the name depends on Index alone and needs no live item. 0 gives A,
    // 25 gives Z and 26 throws.
    return SafeCall([&] {
        if (Index < 0 || Index > 'Z' - 'A')
            throw EListError(Format(SListIndexError, Index));
        return std::string(1, static_cast<char>('A' + Index));
    });
}

ComResult<std::int32_t> TCExSymbol::GetTextCount()
{
    return FItem.Call(std::int32_t{0},
                      [&](TExFontItem& i) { return std::int32_t(i.GetTextCount(FFontType)); });
}

ComResult<std::int32_t> TCExSymbol::GetTextNumber(std::int32_t Index)
{
    return FItem.Call(std::int32_t{0},
                      [&](TExFontItem& i) { return i.GetTextNumber(FFontType, Index); });
}

ComResult<std::int32_t> TCExSymbol::GetSymbolCode()
{
    return FItem.Call(std::int32_t{-1}, [&](TExFontItem& i) {
        // The code is the item's position in its font, looked up at each call; -1 stands for a
        // missing item, manager or font.
        TExFont* Font = FManager ? FManager->GetExFontPointer(i.Exfont()) : nullptr;
        return std::int32_t(Font ? Font->IndexOf(&i) : -1);
    });
}

ComResult<void> TCExSymbol::Draw(std::int32_t DC, const ComPtr<IRect>& Rect, std::int32_t State,
                                 std::int32_t Scale)
{
    return FItem.Do([&](TExFontItem& i) {
        TExFont* Font = FManager ? FManager->GetExFontPointer(i.Exfont()) : nullptr;
        // Without a font there is nothing to index into, so the call draws nothing.
        if (Font)
            DrawItemPreviewArg(*FManager, i.Exfont(), DC, Rect, Font->IndexOf(&i), State, Scale);
    });
}

ComResult<void> TCExSymbol::AddState(const ComPtr<IExSymbolState>& State)
{
    return Edit([&](TExFontItem& i) {
        const int Count = i.GetScalesList(0).Count();
        if (!State) {
            // The count serves as both name and index of the new state: with 2 states present,
            // AddNew gets the text "2" and the number 2.
            i.AddNew(FFontType, std::to_string(Count), Count);
        } else {
            TCustomSymbol& Source = StateToPlace(State);
            // The record keeps the state count in one byte: a 256th state
            // could not be saved.
            if (Count >= MaxItemStates)
                throw Exception(Format("Не более %d состояний", MaxItemStates));
            // Each scale gets a copy of its own, so the lists stay equally long and a state index
            // means the same in every scale.
            for (int s = 0; s < i.ScaleCount(); ++s)
                i.GetScalesList(s).Add(CopyStateFor(Source, &i));
        }
        StatesChanged(i);
    });
}

ComResult<void> TCExSymbol::DeleteState(std::int32_t Index)
{
    return Edit([&](TExFontItem& i) {
        const int Count = i.GetScalesList(0).Count();
        // An item keeps at least one state, and an index at or past the end is ignored: with 3
        // states, 3 does nothing.
        if (Count > 1 && Index < Count) {
            i.Delete(Index);
            StatesChanged(i);
        }
    });
}

ComResult<ComPtr<IExFont>> TCExSymbol::GetFont()
{
    return FItem.Call(ComPtr<IExFont>(), [&](TExFontItem& i) {
        TExFont* Font = FManager ? FManager->GetExFontPointer(i.Exfont()) : nullptr;
        return Font ? Com(*Font, *FManager) : ComPtr<IExFont>();
    });
}

ComResult<ComPtr<IExSymbol>> TCExSymbol::GetClone()
{
    return FItem.Call(ComPtr<IExSymbol>(), [&](TExFontItem& i) {
        // The copy is owned by its twin and keeps the font type, so it accepts the same class of
        // states as the original.
        return OwningCom(TExFontItem::CreateCopy(i, FFontType), FManager, FFontType);
    });
}

ComResult<std::int32_t> TCExSymbol::GetScaleCount()
{
    return FItem.Call(std::int32_t{0}, [](TExFontItem& i) { return std::int32_t(i.ScaleCount()); });
}

ComResult<void> TCExSymbol::AddScale(double Scale)
{
    return Edit([&](TExFontItem& i) { i.AddNewScale(FFontType, Scale); });
}

ComResult<void> TCExSymbol::DeleteScale(std::int32_t Index)
{
    return Edit([&](TExFontItem& i) {
        // The last scale stays, because scale 0 is where the state count is read from.
        if (i.ScaleCount() > 1)
            i.DeleteScale(Index);
    });
}

ComResult<double> TCExSymbol::GetScale(std::int32_t Index)
{
    return FItem.Call(1.0, [&](TExFontItem& i) { return i.GetScalesList(Index).Scale(); });
}

ComResult<void> TCExSymbol::SetScale(std::int32_t Index, double Value)
{
    return Edit([&](TExFontItem& i) { i.GetScalesList(Index).SetScale(Value); });
}

ComPtr<IExSymbol> Com(TExFontItem& Item, ExFontManager* Manager, std::int32_t FontType)
{
    // An existing twin is returned as it is, so Manager and FontType matter only when a new one is
    // made.
    if (TTwinLink* Link = Item.ComSlot().First())
        if (ComPtr<IExSymbol> Twin = ComPtr<IUnknown>(Link->Twin()).As<IExSymbol>())
            return Twin;
    return ComPtr<IExSymbol>(CreateComObject<TCExSymbol>(&Item, Manager, FontType, false));
}

ComPtr<IExSymbol> OwningCom(std::unique_ptr<TExFontItem> Item, ExFontManager* Manager,
                            std::int32_t FontType)
{
    TExFontItem& Copy = *Item;
    ComPtr<IExSymbol> Twin(CreateComObject<TCExSymbol>(&Copy, Manager, FontType, true));
    // Ownership leaves the unique_ptr only once the twin exists, so a failed creation does not
    // lose the item.
    static_cast<void>(Item.release()); // the twin owns it now
    return Twin;
}

TCExSymbol* ExSymbolTwinOf(const ComPtr<IExSymbol>& Symbol)
{
    // Returns the twin rather than the item, so that the caller can also read its FontType. The
    // pointer is borrowed and lasts only as long as the twin is referenced.
    auto* Twin = dynamic_cast<TCExSymbol*>(Symbol.get());
    return Twin && Twin->Item() ? Twin : nullptr;
}

} // namespace ovl
