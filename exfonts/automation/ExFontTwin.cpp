/*
 * Serves one font, or one built-in set that has no font object, to automation clients. Members
 * that also suit a built-in set pass ExFontHandle to the manager or a renderer, while header reads
 * go through Font, which raises when there is no font object. Header changes and deletion run
 * inside Edit, so they happen only if the font allows changes. Drawing members turn the client's
 * handle, shape, parameters and rectangles into renderer arguments, and those that take a shape
 * share DrawShape. Members that count, fetch, add or delete items load them from the font's file
 * first.
 */
#include "exfonts/automation/ExFontTwin.h"

#include "exfonts/automation/DeviceArguments.h"
#include "exfonts/automation/ExDrawParamsTwin.h"
#include "exfonts/automation/ExFontBlockStream.h"
#include "exfonts/automation/ExSymbolTwin.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/ExFontQueries.h"
#include "exfonts/render/ExRenderHelpers.h"
#include "exfonts/render/FillRenderer.h"
#include "exfonts/render/LineRenderer.h"
#include "exfonts/render/SymbolRenderer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "typelibs/figures/ShapesIntf.h"

#include <cmath>
#include <span>
#include <vector>

namespace ovl {

namespace {

constexpr const char* SExSymbolWrongType = "Знак не подходит к типу шрифта";
constexpr const char* SExNoFillRect = "Не задан прямоугольник заливки";

// The drawing members draw at the parameters' own size: one pixel per
// caller unit, never selected, with the map scale the caller gives.
constexpr double OwnDeviceScale = 1.0;

// The points and part counts of a multipart shape, its coordinates taken
// as device pixels (rounded as every drawing rounds them).
struct TShapeParts {
    std::vector<TPoint> Points;
    // Points run on from part to part with no separator, and Counts tells where each part ends:
    // parts of 3 and 4 points give 7 Points and Counts {3, 4}, so the second part starts at
    // Points[3].
    std::vector<int> Counts;
};

TShapeParts PartsOf(IShapeMultipart& Shape)
{
    TShapeParts Parts;
    const std::int32_t PartNumber = Shape.GetPartNumber().Value();
    for (std::int32_t p = 0; p < PartNumber; ++p) {
        const std::int32_t Count = Shape.GetPartPointNumber(p).Value();
        for (std::int32_t i = 0; i < Count; ++i) {
            ComPtr<IModelPoint> Point = Shape.GetPoint(p, i).Value();
            Parts.Points.push_back(
                {RoundPixels(Point->X().Value()), RoundPixels(Point->Y().Value())});
        }
        // Pushed even for a part without points, so that Counts keeps one entry per part.
        Parts.Counts.push_back(Count);
    }
    return Parts;
}

// A missing clip becomes a zero rectangle, because the line and polygon renderers are handed a
// rectangle here and not an optional or a pointer.
TRect ClipArg(const ComPtr<IRect>& Clip)
{
    return DeviceRectArg(Clip).value_or(TRect{});
}

} // namespace

// The twin refers to the font without owning it. FBuiltIn keeps its default NoExFont, which is
// what ExFontHandle falls back to once the font is gone. The manager is held as a plain pointer
// and used unchecked, so it must outlive the twin.
TCExFont::TCExFont(TExFont& AFont, ExFontManager& AManager) : FManager(&AManager)
{
    FFont.Attach(&AFont, false);
}

// FFont stays unattached, so members that go through Font raise SExFontGone for a built-in set,
// and those that go through FFont.Call or FFont.Do have no font to work on.
TCExFont::TCExFont(HExFont ABuiltIn, ExFontManager& AManager)
    : FBuiltIn(ABuiltIn), FManager(&AManager)
{
}

HExFont TCExFont::ExFontHandle() const
{
    return FFont.get() ? FFont.get()->Handle() : FBuiltIn;
}

// The reference holds only while the font lives, so callers use it within a single call and do not
// store it.
TExFont& TCExFont::Font() const
{
    if (!FFont.get())
        throw Exception(SExFontGone);
    return *FFont.get();
}

// The font is checked for existence first and for permission second. When CheckCanModify refuses,
// Fn is skipped and nothing is raised here, so a setter then leaves the font as it was.
template <class F> ComResult<void> TCExFont::Edit(F&& Fn) const
{
    return FFont.Do([&](TExFont& Font) {
        if (Font.CheckCanModify())
            Fn(Font);
    });
}

// The question goes to the manager by handle, so it can be put for a built-in set too.
// GetCanModify, GetFileName, SymbolExists and SaveAs take the same route.
ComResult<bool> TCExFont::GetRegistered()
{
    return SafeCall([&] { return FManager->IsRegisteredExFont(ExFontHandle()); });
}

ComResult<std::int32_t> TCExFont::GetFontType()
{
    return SafeCall([&] { return Font().Caps().ExFontType; });
}

// The name a client sees is the font's description, not its file name; SetName writes the same
// text.
ComResult<std::string> TCExFont::GetName()
{
    return SafeCall([&] { return Font().Description(); });
}

ComResult<void> TCExFont::SetName(const std::string& Value)
{
    return Edit([&](TExFont& f) { f.SetDescription(Value); });
}

ComResult<std::string> TCExFont::GetCopyright()
{
    return SafeCall([&] { return ExFontCapsText(Font().Caps().Copyright); });
}

ComResult<void> TCExFont::SetCopyright(const std::string& Value)
{
    return Edit([&](TExFont& f) {
        // The header is copied, changed in one field and set back as a whole, so the other fields
        // keep their values. SetAuthor and SetIssueDate do the same.
        TExFontCaps Caps = f.Caps();
        SetExFontCapsText(Caps.Copyright, Value);
        f.SetCaps(Caps);
    });
}

ComResult<std::string> TCExFont::GetAuthor()
{
    return SafeCall([&] { return ExFontCapsText(Font().Caps().Author); });
}

ComResult<void> TCExFont::SetAuthor(const std::string& Value)
{
    return Edit([&](TExFont& f) {
        TExFontCaps Caps = f.Caps();
        SetExFontCapsText(Caps.Author, Value);
        f.SetCaps(Caps);
    });
}

ComResult<double> TCExFont::GetIssueDate()
{
    return SafeCall([&] {
        const TExFontIssueDate& D = Font().Caps().IssueDate;
        TDateTime Date = 0;
        // The stored fields need not form a date, for example month 0 or 31 February. That raises
        // instead of returning 0, because 0 is itself a valid TDateTime.
        if (!TryEncodeDate(D.Year, D.Month, D.Day, Date))
            throw Exception(SExFontBadDate);
        return double(Date);
    });
}

ComResult<void> TCExFont::SetIssueDate(double Value)
{
    return Edit([&](TExFont& f) {
        int Year = 0;
        int Month = 0;
        int Day = 0;
        // Only year, month and day are kept, so the time of day is lost: 36526.5, noon on 1
        // January 2000, is stored as 2000, 1, 1 and read back as 36526.
        DecodeDate(Value, Year, Month, Day);
        TExFontCaps Caps = f.Caps();
        Caps.IssueDate.Year = static_cast<std::uint16_t>(Year);
        Caps.IssueDate.Month = static_cast<std::uint8_t>(Month);
        Caps.IssueDate.Day = static_cast<std::uint8_t>(Day);
        f.SetCaps(Caps);
    });
}

ComResult<bool> TCExFont::GetCanModify()
{
    return SafeCall([&] { return FManager->CanModifyExFont(ExFontHandle()); });
}

ComResult<std::string> TCExFont::GetFileName()
{
    return SafeCall([&] { return FManager->GetExFontFileName(ExFontHandle()); });
}

ComResult<bool> TCExFont::SymbolExists(std::int32_t Code)
{
    return SafeCall([&] { return IsExistSymbol(*FManager, ExFontHandle(), Code); });
}

ComResult<bool> TCExFont::SaveAs(const std::string& FileName)
{
    return SafeCall([&] { return FManager->SaveToFile(ExFontHandle(), FileName); });
}

// A font with a file is saved into it; only a new font asks for a name. A
// dialog on every call would stop a client's script at each save of a font
// it has just opened.
ComResult<bool> TCExFont::Save()
{
    return SafeCall([&] {
        // The name is read through FFont and not through Font, which would raise for a twin that
        // has no font object; such a twin passes an empty name on.
        const std::string FileName = FFont.get() ? FFont.get()->FileName() : std::string();
        return FManager->SaveToFile(ExFontHandle(), FileName);
    });
}

ComResult<std::int32_t> TCExFont::GetCount()
{
    return SafeCall([&] {
        if (TExFont* f = FFont.get()) {
            // Loading comes before Count, which would otherwise not reflect items still waiting in
            // the file.
            LoadExFontItems(*f);
            return std::int32_t(f->Count());
        }
        // Without a font object there are no items to count, so the number comes from the
        // capabilities the manager gives for the handle.
        TExFontCaps Caps;
        FManager->GetExFontCapsByHandle(FBuiltIn, Caps);
        return Caps.SymbolNumber;
    });
}

ComResult<ComPtr<IExSymbol>> TCExFont::GetSymbol(std::int32_t Code)
{
    return FFont.Call(ComPtr<IExSymbol>(), [&](TExFont& f) {
        LoadExFontItems(f);
        // Codes are zero-based slot numbers: with a Count of 3, codes 0 to 2 are looked up and 3
        // or -1 gives null. A slot can also be empty, so the item itself is tested before a twin
        // is made. Neither case raises, unlike a bad code in DeleteSymbol.
        TExFontItem* Item = Code >= 0 && Code < f.Count() ? f.Items(Code) : nullptr;
        return Item ? Com(*Item, FManager, f.Caps().ExFontType) : ComPtr<IExSymbol>();
    });
}

ComResult<void> TCExFont::DrawPreview(std::int32_t DC, const ComPtr<IRect>& Rect, std::int32_t Code,
                                      std::int32_t State, std::int32_t Scale)
{
    return SafeCall(
        [&] { DrawItemPreviewArg(*FManager, ExFontHandle(), DC, Rect, Code, State, Scale); });
}

ComResult<void> TCExFont::DrawSymbol(std::int32_t DC, std::int32_t X, std::int32_t Y,
                                     const ComPtr<IExDrawParams>& DrawParams, double MapScale)
{
    return SafeCall([&] {
        TDeviceContext& Context = DeviceContextArg(DC);
        // When ExDrawParamsOf finds no parameters behind the interface, the call ends without
        // drawing and without an error. The other drawing members that take parameters treat this
        // the same way.
        if (const TExDrawParams* Params = ExDrawParamsOf(DrawParams))
            DrawExSymbol(Context, *FManager, ExFontHandle(), X, Y, *Params, false, OwnDeviceScale,
                         true, MapScale, false);
    });
}

// Common front part of the four shape-drawing members. Polygon selects the interface the shape
// must offer, and Draw receives the context, the parameters, the points and the part counts.
template <class F>
ComResult<void> TCExFont::DrawShape(std::int32_t DC, const ComPtr<IDispatch>& Shape, bool Polygon,
                                    const ComPtr<IExDrawParams>& DrawParams, F&& Draw)
{
    return SafeCall([&] {
        TDeviceContext& Context = DeviceContextArg(DC);
        const TExDrawParams* Params = ExDrawParamsOf(DrawParams);
        ComPtr<IShapeMultipart> Parts;
        if (Polygon) {
            if (ComPtr<IShapePolygon> Ring = Shape.As<IShapePolygon>())
                Parts = Ring;
        } else if (ComPtr<IShapePolyline> Line = Shape.As<IShapePolyline>()) {
            Parts = Line;
        }
        // A shape of the other kind, such as a polyline given to DrawPolygon, leaves Parts null
        // and draws nothing.
        if (!Params || !Parts)
            return;
        const TShapeParts Shaped = PartsOf(*Parts);
        // The spans look into Shaped, which dies when this call ends, so Draw must use them at
        // once and not keep them.
        Draw(Context, *Params, std::span<const TPoint>(Shaped.Points),
             std::span<const int>(Shaped.Counts));
    });
}

ComResult<void> TCExFont::DrawLine(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                                   const ComPtr<IExDrawParams>& DrawParams, double MapScale,
                                   bool Closed, const ComPtr<IRect>& Clip)
{
    return DrawShape(
        DC, Shape, false, DrawParams, [&](auto& Context, auto& Params, auto Points, auto Counts) {
            DrawExPolyLine(Context, *FManager, ExFontHandle(), Points, Counts, Params, false,
                           OwnDeviceScale, Closed, true, MapScale, ClipArg(Clip), elmLineType);
        });
}

ComResult<void> TCExFont::DrawBezierLine(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                                         const ComPtr<IExDrawParams>& DrawParams, double MapScale,
                                         bool Closed, const ComPtr<IRect>& Clip)
{
    return DrawShape(DC, Shape, false, DrawParams,
                     [&](auto& Context, auto& Params, auto Points, auto Counts) {
                         // The points arrive just as for DrawLine, control points included, in the
                         // order the shape lists them. Nothing here adds control points or checks
                         // their number.
                         DrawExPolyBezierLine(Context, *FManager, ExFontHandle(), Points, Counts,
                                              Params, false, OwnDeviceScale, Closed, true, MapScale,
                                              ClipArg(Clip), elmLineType);
                     });
}

ComResult<void> TCExFont::DrawSegment(std::int32_t DC, std::int32_t X1, std::int32_t Y1,
                                      std::int32_t X2, std::int32_t Y2,
                                      const ComPtr<IExDrawParams>& DrawParams, double MapScale,
                                      const ComPtr<IRect>& Clip)
{
    return SafeCall([&] {
        TDeviceContext& Context = DeviceContextArg(DC);
        const TExDrawParams* Params = ExDrawParamsOf(DrawParams);
        if (!Params)
            return;
        // The ends come as whole device units, so no shape, part list or rounding is needed. The
        // flag after OwnDeviceScale is the one DrawLine fills with Closed; a segment is always
        // open.
        const TPoint Points[] = {{X1, Y1}, {X2, Y2}};
        DrawExLine(Context, *FManager, ExFontHandle(), Points, *Params, false, OwnDeviceScale,
                   false, true, MapScale, ClipArg(Clip), elmLineType);
    });
}

ComResult<void> TCExFont::DrawPolygon(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                                      const ComPtr<IExDrawParams>& DrawParams, double MapScale,
                                      const ComPtr<IRect>& Clip, const ComPtr<IRect>& Bounds,
                                      bool Transparent)
{
    return DrawShape(DC, Shape, true, DrawParams,
                     [&](auto& Context, auto& Params, auto Points, auto Counts) {
                         // Box stays a local because the renderer gets a pointer to it, which must
                         // remain valid during the call. Missing bounds are passed as nullptr,
                         // whereas a missing clip becomes a zero rectangle.
                         const std::optional<TRect> Box = DeviceRectArg(Bounds);
                         TExFillOptions Options;
                         Options.Transparent = Transparent;
                         DrawExPolygon(Context, *FManager, ExFontHandle(), Points, Counts, Params,
                                       false, OwnDeviceScale, ClipArg(Clip), true, MapScale,
                                       Box ? &*Box : nullptr, Options);
                     });
}

ComResult<void> TCExFont::DrawBezierPolygon(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                                            const ComPtr<IExDrawParams>& DrawParams,
                                            double MapScale, const ComPtr<IRect>& Clip,
                                            const ComPtr<IRect>& Bounds, bool Transparent)
{
    return DrawShape(DC, Shape, true, DrawParams,
                     [&](auto& Context, auto& Params, auto Points, auto Counts) {
                         const std::optional<TRect> Box = DeviceRectArg(Bounds);
                         TExFillOptions Options;
                         Options.Transparent = Transparent;
                         DrawExBezierPolygon(Context, *FManager, ExFontHandle(), Points, Counts,
                                             Params, false, OwnDeviceScale, ClipArg(Clip), true,
                                             MapScale, Box ? &*Box : nullptr, Options);
                     });
}

ComResult<void> TCExFont::FillRect(std::int32_t DC, const ComPtr<IExDrawParams>& DrawParams,
                                   double MapScale, const ComPtr<IRect>& Rect, bool Transparent)
{
    return SafeCall([&] {
        TDeviceContext& Context = DeviceContextArg(DC);
        const std::optional<TRect> Bounds = DeviceRectArg(Rect);
        // No shape supplies an outline here, so the rectangle is required. It is checked before
        // the parameters: a missing rectangle raises even when the parameters are missing too,
        // while missing parameters alone just draw nothing.
        if (!Bounds)
            throw Exception(SExNoFillRect);
        const TExDrawParams* Params = ExDrawParamsOf(DrawParams);
        if (!Params)
            return;
        TExFillOptions Options;
        Options.Transparent = Transparent;
        DrawExFillRect(Context, *FManager, ExFontHandle(), *Params, *Bounds, MapScale, true,
                       OwnDeviceScale, false, Options);
    });
}

// The slot takes a copy, so that an item passed in never gets two owners.
ComResult<ComPtr<IExSymbol>> TCExFont::AddSymbol(const ComPtr<IExSymbol>& Symbol)
{
    return FFont.Call(ComPtr<IExSymbol>(), [&](TExFont& f) {
        // A refusal returns a null symbol, not an exception, and comes before the items are
        // loaded.
        if (!f.CheckCanModify())
            return ComPtr<IExSymbol>();
        LoadExFontItems(f);
        const std::int32_t Type = f.Caps().ExFontType;
        std::unique_ptr<TExFontItem> Item;
        if (Symbol) {
            // Copying needs the item behind the interface, so only a symbol served by this
            // program's own twin is accepted. Its type must equal the font's, as the copy is made
            // for that type. A null Symbol asks for a new item instead.
            TCExSymbol* Source = ExSymbolTwinOf(Symbol);
            if (!Source)
                throw Exception(SExNotOwnTwin);
            if (Source->FontType() != Type)
                throw Exception(SExSymbolWrongType);
            Item = TExFontItem::CreateCopy(*Source->Item(), Type);
        } else {
            Item = std::make_unique<TExFontItem>(f.Handle());
            Item->AddNew(Type, Format(SExNewItemState, 1), 0);
        }
        // The reference is taken before the move, because Item is null afterwards while the object
        // lives on in the font. The slot number equals the old Count, so a font with 3 slots gets
        // the item at code 3.
        TExFontItem& Placed = *Item;
        f.SetItem(f.Count(), std::move(Item));
        f.SetSymbolNumber();
        return Com(Placed, FManager, Type);
    });
}

ComResult<void> TCExFont::DeleteSymbol(std::int32_t Code)
{
    return Edit([&](TExFont& f) {
        LoadExFontItems(f);
        // Checked only after Edit has found the font changeable, so a bad code in a font that
        // refuses changes raises nothing.
        if (Code < 0 || Code >= f.Count())
            throw EListError(Format(SListIndexError, Code));
        // The slot is set to null rather than the later items being moved down here, which is why
        // GetSymbol tests for an empty slot.
        f.SetItem(Code, nullptr);
        f.SetSymbolNumber();
    });
}

ComResult<bool> TCExFont::CheckPassword(const std::string& Password)
{
    return FFont.Call(false, [&](TExFont& f) {
        const bool Matches = Password == f.Password();
        // The outcome is recorded either way, so a wrong password also resets a flag set by an
        // earlier correct one.
        f.SetPasswordInputed(Matches);
        return Matches;
    });
}

ComResult<bool> TCExFont::ChangePassword(const std::string& OldPassword,
                                         const std::string& NewPassword)
{
    return FFont.Call(false, [&](TExFont& f) {
        // A mismatch leaves the stored password untouched. False is also the answer when the font
        // is gone, so a client cannot tell the two apart.
        if (OldPassword != f.Password())
            return false;
        f.SetPassword(NewPassword);
        return true;
    });
}

ComResult<void> TCExFont::SaveToStream(const ComPtr<IUnknown>& Stream)
{
    return FFont.Do([&](TExFont& f) { SaveFontToStream(f, Stream); });
}

ComResult<bool> TCExFont::Register()
{
    return FFont.Call(false, [&](TExFont& f) {
        // A font whose file name is empty or made of spaces and tabs is answered with false, and
        // the manager is not asked.
        return f.FileName().find_first_not_of(" \t") != std::string::npos &&
               FManager->RegisterExFont(f.FileName(), false, oefAsk);
    });
}

ComPtr<IExFont> Com(TExFont& Font, ExFontManager& Manager)
{
    // Only the first link of the font's slot is examined. If its twin does not offer IExFont, a
    // new twin is made.
    if (TTwinLink* Link = Font.ComSlot().First())
        if (ComPtr<IExFont> Twin = ComPtr<IUnknown>(Link->Twin()).As<IExFont>())
            return Twin;
    return ComPtr<IExFont>(CreateComObject<TCExFont>(Font, Manager));
}

// With no font object there is no slot in which to find an earlier twin, so two calls for the same
// set give two separate objects.
ComPtr<IExFont> BuiltInCom(HExFont BuiltIn, ExFontManager& Manager)
{
    return ComPtr<IExFont>(CreateComObject<TCExFont>(BuiltIn, Manager));
}

} // namespace ovl
