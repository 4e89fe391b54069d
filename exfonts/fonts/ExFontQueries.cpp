/*
 * Answers questions about single items of a font for callers that hold just a handle and an item
 * code. The functions reach the item through GetExFontItemPointer, which has the font load its
 * items first, and a missing font or item becomes a neutral answer such as 0, 1 or an empty
 * string. Built-in sets have no items, so their caps, boxes and back colours come from separate
 * branches. The two Set functions change the font, and only after it has allowed that. State comes
 * before scale in the parameters here, but after it in the item's own GetItems.
 */
#include "exfonts/fonts/ExFontQueries.h"

#include "exfonts/figures/PointFigure.h"
#include "exfonts/fonts/CustomSymbol.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/render/BuiltInSigns.h"
#include "exfonts/render/SymbolCoordinates.h"
#include "platform/rtl/Rounding.h"

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

/// The colours a state may replace.
constexpr int AdjustableColors = 4;
/// The built-in fills from which a sign keeps its own back colour.
constexpr int FirstFixedBuiltInFill = 9;

// Picks the list that figure numbers refer to: the figures of a symbol or polygon, but of a line
// just those of its period. The pointer leads into the state and dies with it; another kind of
// state gives null.
const TFigures* FirstFigures(TCustomSymbol& State)
{
    if (auto* symbol = dynamic_cast<TSymbol*>(&State))
        return &symbol->Figures();
    if (auto* line = dynamic_cast<TLine*>(&State))
        return &line->PeriodFigures();
    if (auto* polygon = dynamic_cast<TPolygon*>(&State))
        return &polygon->Figures();
    return nullptr;
}

TFigureColorSet StateColors(TCustomSymbol& State)
{
    TFigureColorSet colors;
    State.GetColorsSet(colors);
    return colors;
}

/// The contact number a Latin letter stands for; -1 for another character.
int ContactOfLetter(char Name)
{
    if (Name >= 'A' && Name <= 'Z')
        return Name - 'A';
    if (Name >= 'a' && Name <= 'z')
        return Name - 'a';
    return -1;
}

/// The box of a sign without an item, in design units times Size / 10.
TSingleRect DefaultBox(std::int32_t ExFontType, const TExDrawParams& DrawRecord)
{
    // The factor allows for a turned sign: it is 1 at Rotation 0 and 90 and 1.4 at 45, near the
    // 1.41 by which a square's box grows when turned halfway. Size 20 at 45 thus gives k = 1.4 *
    // 20 / 10 = 2.8.
    const double k =
        (std::fabs(std::sin(DrawRecord.Rotation / 90.0 * std::numbers::pi)) * 0.4 + 1) *
        DrawRecord.Size / 10;
    auto box = [k](double l, double t, double r, double b) {
        return TSingleRect{static_cast<float>(l * k), static_cast<float>(t * k),
                           static_cast<float>(r * k), static_cast<float>(b * k)};
    };
    switch (ExFontType) {
    case ExFontTypeSymbols: {
        const double h = DrawRecord.SignIndex == 14 || DrawRecord.SignIndex == 15 ? 14 : 10;
        return box(-h, h, h, -h);
    }
    case ExFontTypeLines:
        return box(0, 10, 20, -10);
    case ExFontTypeFills:
        return box(0, 10, 10, 0);
    default:
        return box(-5, 5, 5, -5);
    }
}

} // namespace

TExFontItem* GetExFontItemPointer(ExFontManager& Manager, HExFont Handle, int ItemCode)
{
    TExFont* font = Manager.GetExFontPointer(Handle);
    if (font == nullptr)
        return nullptr;
    // Fonts can be listed with just their header read, so the items must be loaded before Count()
    // is asked; otherwise a valid code would be refused.
    font->LoadItemsFromFile();
    if (ItemCode < 0 || ItemCode >= font->Count())
        return nullptr;
    // The item belongs to its font: do not keep the pointer across UnLoadExFontItems or a
    // registration that refills the font.
    return font->Items(ItemCode);
}

bool IsExistSymbol(ExFontManager& Manager, HExFont Handle, int SymbolNumber)
{
    return GetExFontItemPointer(Manager, Handle, SymbolNumber) != nullptr;
}

TCustomSymbol* GetExFontItemStatePointer(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                         int StateNumber, int ScaleIndex)
{
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    // Null stands for a missing item alone. The scale and state indexes go on unchecked, so the
    // caller must know them to be in range.
    return item != nullptr ? &item->GetItems(ScaleIndex, StateNumber) : nullptr;
}

int GetExFontItemStateFigureCount(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                  int StateNumber, int ScaleIndex)
{
    TCustomSymbol* state =
        GetExFontItemStatePointer(Manager, Handle, ItemCode, StateNumber, ScaleIndex);
    const TFigures* figures = state != nullptr ? FirstFigures(*state) : nullptr;
    return figures != nullptr ? figures->Count() : 0;
}

TExFontFigure* GetExFontItemStateFigurePointer(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                               int StateNumber, int ScaleIndex, int FigureNumber)
{
    TCustomSymbol* state =
        GetExFontItemStatePointer(Manager, Handle, ItemCode, StateNumber, ScaleIndex);
    const TFigures* figures = state != nullptr ? FirstFigures(*state) : nullptr;
    return figures != nullptr ? &figures->Item(FigureNumber) : nullptr;
}

std::string GetExSymbolDescription(ExFontManager& Manager, HExFont Handle, int ItemCode)
{
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    return item != nullptr ? item->Description() : std::string();
}

bool GetExSymbolCaps(ExFontManager& Manager, HExFont Handle, int ItemCode,
                     TExFontItemCaps& ExFontItemCaps)
{
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    ExFontItemCaps = TExFontItemCaps{false, 0, 0, 0, 0};
    if (item != nullptr) {
        ExFontItemCaps = item->Caps();
        ExFontItemCaps.Radius = item->CapsRadius();
    }
    // Radius 20 is given although the function returns false for this handle; the other fields
    // stay zero.
    if (Handle == NoExFont)
        ExFontItemCaps.Radius = 20;
    else if (Handle == BuiltInSymbols)
        GetBuiltInSymbolCaps(ItemCode, ExFontItemCaps);
    else if (Handle == BuiltInLines)
        GetBuiltInLineCaps(ItemCode, ExFontItemCaps);
    else if (Handle == BuiltInFills)
        GetBuiltInFillCaps(ItemCode, ExFontItemCaps);
    // A built-in set counts as found whatever the ItemCode.
    return item != nullptr || Handle == BuiltInLines || Handle == BuiltInSymbols ||
           Handle == BuiltInFills;
}

int GetExSymbolStateCount(ExFontManager& Manager, HExFont Handle, int ItemCode)
{
    if (Handle < 0)
        return 0;
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    return item != nullptr ? item->Caps().StateNumber : 0;
}

std::string GetExSymbolStateName(ExFontManager& Manager, HExFont Handle, int ItemCode, int Number)
{
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    // Scale 0 can speak for the others, because an item keeps the same number of states in each
    // scale.
    if (item == nullptr || Number < 0 || Number >= item->GetScalesList(0).Count())
        return {};
    return item->GetItems(0, Number).StateDescription();
}

int GetExSymbolContactCount(ExFontManager& Manager, HExFont Handle, int ItemCode)
{
    TExFontItemCaps caps;
    // Going through the caps lets the built-in symbols answer as well, though they have no item.
    return GetExSymbolCaps(Manager, Handle, ItemCode, caps) ? caps.ContactNumber : 0;
}

bool GetExSymbolContactPos(ExFontManager& Manager, HExFont Handle, double X, double Y, int Number,
                           TExDrawParams& DrawRecord, double& XContactPos, double& YContactPos,
                           double DeviceScale, bool RecalcScale)
{
    // The built-in symbols pass this test but have no item, so they end at the next one with
    // false.
    if (Manager.GetExFontType(Handle) != ExFontTypeSymbols || Number < 0)
        return false;
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, DrawRecord.SignIndex);
    if (item == nullptr || item->GetScalesList(0).Count() == 0)
        return false;
    // A zero size draws nothing; the caller's scale is kept rather than
    // dividing by it.
    if (RecalcScale && item->MapScaleLinked() && DrawRecord.Size != 0)
        DeviceScale = item->MapScaleRatio() / DrawRecord.Size * 10;
    // Contacts are looked for in the first state of the first scale, whatever state and scale
    // DrawRecord asks for.
    const auto* symbol = dynamic_cast<const TSymbol*>(&item->GetItems(0, 0));
    if (symbol == nullptr || Number >= symbol->Figures().Count())
        return false;
    // Contacts are numbered from the end of the figure list: in a symbol of six figures contact 0
    // is figure 5 and contact 2 is figure 3. Adding a figure after the contacts would therefore
    // shift every number.
    const TExFontFigure& figure = symbol->Figures().Item(symbol->Figures().Count() - Number - 1);
    const auto* contact = dynamic_cast<const TPointFigure*>(&figure);
    // A number past the last contact can land on an ordinary figure and is refused here.
    if (contact == nullptr || figure.FigureKind() != fkContact)
        return false;
    // When the scale was recalculated above, Size cancels out in this product: a ratio of 2 and
    // Size 5 give DeviceScale 4, and 4 * 5 = 20 is ten times the ratio, as it would be for another
    // Size.
    const TFlatPoint at =
        ExSymbolPointToModel(DrawRecord.Mirror, X, Y, DrawRecord.Rotation,
                             DeviceScale * DrawRecord.Size, contact->Pos().x, contact->Pos().y);
    XContactPos = at.X;
    YContactPos = at.Y;
    return true;
}

bool GetExSymbolContactPosByName(ExFontManager& Manager, HExFont Handle, double X, double Y,
                                 char Name, TExDrawParams& DrawRecord, double& XContactPos,
                                 double& YContactPos, double DeviceScale, bool RecalcScale)
{
    const int number = ContactOfLetter(Name);
    return number >= 0 && GetExSymbolContactPos(Manager, Handle, X, Y, number, DrawRecord,
                                                XContactPos, YContactPos, DeviceScale, RecalcScale);
}

std::string GetExSymbolContactDescription(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                          int Number)
{
    if (Manager.GetExFontType(Handle) != ExFontTypeSymbols)
        return {};
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    // The name list may be shorter than the number of contacts, so a contact nobody has named
    // gives an empty string.
    if (item == nullptr || Number < 0 || Number >= static_cast<int>(item->ContactNames().size()))
        return {};
    return item->ContactNames()[static_cast<std::size_t>(Number)];
}

std::string GetExSymbolContactDescriptionByName(ExFontManager& Manager, HExFont Handle,
                                                int ItemCode, char Name)
{
    const int number = ContactOfLetter(Name);
    return number >= 0 ? GetExSymbolContactDescription(Manager, Handle, ItemCode, number)
                       : std::string();
}

std::string GetExSymbolColorDescription(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                        int Number)
{
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    if (item == nullptr || Number < 0 || Number >= static_cast<int>(item->ColorNames().size()))
        return {};
    return item->ColorNames()[static_cast<std::size_t>(Number)];
}

namespace {

/// Sets entry Number of a name list, padding it with empty names.
std::vector<std::string> WithName(std::vector<std::string> Names, int Number,
                                  const std::string& Description)
{
    // Names is a copy, so the item changes only when the caller hands the result back. Number 3 in
    // a list of one name makes it four long, with entries 1 and 2 empty.
    if (static_cast<int>(Names.size()) <= Number)
        Names.resize(static_cast<std::size_t>(Number) + 1);
    Names[static_cast<std::size_t>(Number)] = Description;
    return Names;
}

} // namespace

bool SetExSymbolContactDescription(ExFontManager& Manager, HExFont Handle, int ItemCode, int Number,
                                   const std::string& Description)
{
    if (Manager.GetExFontType(Handle) != ExFontTypeSymbols || Number < 0)
        return false;
    // Looked up before CheckCanModify, so that a call that must fail anyway asks for no password.
    // An item found also proves that the font pointer used below is not null.
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    // The names are stored with the item, so they are a change of the font
    // like any other and wait for its password; without the check a client
    // could rename the parts of a locked font.
    if (item == nullptr || !Manager.GetExFontPointer(Handle)->CheckCanModify())
        return false;
    item->SetContactNames(WithName(item->ContactNames(), Number, Description));
    return true;
}

bool SetExSymbolColorDescription(ExFontManager& Manager, HExFont Handle, int ItemCode, int Number,
                                 const std::string& Description)
{
    TExFontItem* item = Number >= 0 ? GetExFontItemPointer(Manager, Handle, ItemCode) : nullptr;
    // Locked like the contact names above.
    if (item == nullptr || !Manager.GetExFontPointer(Handle)->CheckCanModify())
        return false;
    item->SetColorNames(WithName(item->ColorNames(), Number, Description));
    return true;
}

int GetExSymbolTextCount(ExFontManager& Manager, HExFont Handle, int ItemCode)
{
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    return item != nullptr ? item->GetTextCount(Manager.GetExFontType(Handle)) : 0;
}

std::int32_t GetExSymbolTextNumber(ExFontManager& Manager, HExFont Handle, int ItemCode, int Number)
{
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    return item != nullptr ? item->GetTextNumber(Manager.GetExFontType(Handle), Number) : 0;
}

int GetExSymbolTextCountEx(ExFontManager& Manager, HExFont Handle, int ItemCode, int StateIndex,
                           int ScaleIndex)
{
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    return item != nullptr
               ? item->GetTextCount(Manager.GetExFontType(Handle), StateIndex, ScaleIndex)
               : 0;
}

std::int32_t GetExSymbolTextNumberEx(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                     int Number, int StateIndex, int ScaleIndex)
{
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    return item != nullptr
               ? item->GetTextNumber(Manager.GetExFontType(Handle), Number, StateIndex, ScaleIndex)
               : 0;
}

int GetExSymbolScaleCount(ExFontManager& Manager, HExFont Handle, int ItemCode)
{
    TExFontItem* item = Handle >= 0 ? GetExFontItemPointer(Manager, Handle, ItemCode) : nullptr;
    // One scale, not none, for a built-in sign or a missing item: together with the value 1.0 from
    // GetExSymbolScaleValue it lets a loop over the scales run once.
    return item != nullptr ? item->ScaleCount() : 1;
}

double GetExSymbolScaleValue(ExFontManager& Manager, HExFont Handle, int ItemCode, int Number)
{
    TExFontItem* item = Handle >= 0 ? GetExFontItemPointer(Manager, Handle, ItemCode) : nullptr;
    return item != nullptr ? item->GetScalesList(Number).Scale() : 1.0;
}

int GetExSymbolAdjustColorCountEx(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                  int StateIndex, int ScaleIndex)
{
    TCustomSymbol* state =
        GetExFontItemStatePointer(Manager, Handle, ItemCode, StateIndex, ScaleIndex);
    if (state == nullptr)
        return 0;
    const TFigureColorSet colors = StateColors(*state);
    int count = 0;
    // Colours past the first AdjustableColors are not counted, even if the state uses them.
    for (int i = 0; i < AdjustableColors; ++i)
        count += colors.test(static_cast<std::size_t>(i)) ? 1 : 0;
    return count;
}

int GetExSymbolAdjustColorNumberEx(ExFontManager& Manager, HExFont Handle, int ItemCode, int Index,
                                   int StateIndex, int ScaleIndex)
{
    TCustomSymbol* state =
        GetExFontItemStatePointer(Manager, Handle, ItemCode, StateIndex, ScaleIndex);
    if (state == nullptr)
        return -1;
    const TFigureColorSet colors = StateColors(*state);
    for (int i = 0; i < AdjustableColors; ++i) {
        // Index is counted down just at colours in the set, since `&&` skips it for the rest. With
        // colours 1 and 3 set, Index 1 drops to 0 at colour 1 and matches at colour 3. A negative
        // or too large Index matches nothing and ends in -1.
        if (colors.test(static_cast<std::size_t>(i)) && Index-- == 0)
            return i;
    }
    return -1;
}

std::uint8_t GetExSymbolAdjustColorSet(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                       int StateIndex, int ScaleIndex)
{
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    if (item == nullptr)
        return 0;
    TFigureColorSet colors;
    // A negative index stands for all: -1 for both gathers the colours of every state in every
    // scale.
    const int firstScale = ScaleIndex < 0 ? 0 : ScaleIndex;
    const int lastScale = ScaleIndex < 0 ? item->ScaleCount() - 1 : ScaleIndex;
    for (int scale = firstScale; scale <= lastScale; ++scale) {
        const TExFontItemScales& states = item->GetScalesList(scale);
        const int firstState = StateIndex < 0 ? 0 : StateIndex;
        const int lastState = StateIndex < 0 ? states.Count() - 1 : StateIndex;
        for (int state = firstState; state <= lastState; ++state)
            states.Item(state).GetColorsSet(colors);
    }
    // Colour i becomes bit i: colours 0 and 2 give 5. Unlike the count above, this is not limited
    // to the adjustable colours.
    return static_cast<std::uint8_t>(colors.to_ulong());
}

void GetExSymbolBoundsRect(ExFontManager& Manager, HExFont Handle, TExDrawParams& DrawRecord,
                           double DeviceScale, TRect& ARect)
{
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, DrawRecord.SignIndex);
    TSingleRect r;
    // An index past the last scale or state falls back to the default box, as a built-in sign or
    // missing item does.
    if (item != nullptr && DrawRecord.ScaleIndex < item->ScaleCount() &&
        DrawRecord.StateIndex < item->GetScalesList(DrawRecord.ScaleIndex).Count())
        r = item->GetItems(DrawRecord.ScaleIndex, DrawRecord.StateIndex).GetBoundsRect(&DrawRecord);
    else
        r = DefaultBox(Manager.GetExFontType(Handle), DrawRecord);
    // The half pixel pushes the edges outward, so that a partly covered pixel is inside: with
    // DeviceScale 1.02, -10 becomes -10.2 and then Round(-10.7) = -11, and 10 becomes 11 on the
    // right.
    ARect.Left = static_cast<int>(Round(r.Left * DeviceScale - 0.5));
    // Y changes its sign and the edges trade places, so Top stays the larger number: with the same
    // scale a box from 10 down to -10 gives Top 11 and Bottom -11.
    ARect.Top = static_cast<int>(Round(-r.Bottom * DeviceScale + 0.5));
    ARect.Right = static_cast<int>(Round(r.Right * DeviceScale + 0.5));
    ARect.Bottom = static_cast<int>(Round(-r.Top * DeviceScale - 0.5));
}

bool GetExSymbolFixedBackColor(ExFontManager& Manager, HExFont Handle, int ItemCode, int StateIndex,
                               TColor& Color, int ScaleIndex)
{
    Color = clWhite;
    if (Handle <= NoExFont || Manager.GetExFontType(Handle) != ExFontTypeFills)
        return false;
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    // ScaleIndex must be proved before GetScalesList is asked for its states, so the order of
    // these tests matters.
    if (item == nullptr || ScaleIndex < 0 || ScaleIndex >= item->ScaleCount() || StateIndex < 0 ||
        StateIndex >= item->GetScalesList(ScaleIndex).Count())
        return false;
    const auto* polygon = dynamic_cast<const TPolygon*>(&item->GetItems(ScaleIndex, StateIndex));
    if (polygon == nullptr || !polygon->FixBkColor())
        return false;
    Color = polygon->BkColor();
    return true;
}

bool IsExSymbolFixedBackColor(ExFontManager& Manager, HExFont Handle, int ItemCode, int StateIndex,
                              int ScaleIndex)
{
    // In doubt the answer is true, that is, the sign keeps its own back colour: so for other types
    // of font, missing items and bad indexes. GetExSymbolFixedBackColor says false in the same
    // cases, so the two do not always agree.
    if (Manager.GetExFontType(Handle) != ExFontTypeFills)
        return true;
    // No item exists to ask, so the code decides: 8 gives false, 9 gives true.
    if (Handle == BuiltInFills)
        return ItemCode >= FirstFixedBuiltInFill;
    TExFontItem* item = GetExFontItemPointer(Manager, Handle, ItemCode);
    if (item == nullptr || StateIndex < 0 || StateIndex >= item->Caps().StateNumber ||
        ScaleIndex < 0 || ScaleIndex >= item->ScaleCount())
        return true;
    const auto* polygon = dynamic_cast<const TPolygon*>(&item->GetItems(ScaleIndex, StateIndex));
    return polygon == nullptr || polygon->FixBkColor();
}

} // namespace ovl
