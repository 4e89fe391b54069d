#pragma once
// The automation interfaces of extended fonts and of their items (signs).
// Device contexts are handles of the process's handle table; shapes'
// coordinates are taken as device pixels.

#include "platform/automation/DispatchTable.h"
#include "typelibs/core/GeometryIntf.h"
#include "typelibs/fonts/ExDrawParamsIntf.h"
#include "typelibs/fonts/ExSymbolIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

class IExFont;

/// One item (sign) of a font: names, scales and states.
class IExSymbol : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6701000B, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// The radius in design units, recomputed when unknown.
    virtual ComResult<std::int32_t> GetRadius() = 0;
    virtual ComResult<std::string> GetDescription() = 0;
    virtual ComResult<void> SetDescription(const std::string& Value) = 0;
    /// The number of named replaceable colours.
    virtual ComResult<std::int32_t> GetColorCount() = 0;
    /// The name of colour Index; fails outside the names.
    virtual ComResult<std::string> GetColorName(std::int32_t Index) = 0;
    virtual ComResult<void> SetColorName(std::int32_t Index, const std::string& Value) = 0;
    virtual ComResult<std::int32_t> GetContactCount() = 0;
    /// The name of contact Index; fails outside the names.
    virtual ComResult<std::string> GetContactDescription(std::int32_t Index) = 0;
    virtual ComResult<void> SetContactDescription(std::int32_t Index, const std::string& Value) = 0;
    virtual ComResult<bool> GetMapScaleLinked() = 0;
    virtual ComResult<void> SetMapScaleLinked(bool Value) = 0;
    /// 1 once the item is gone.
    virtual ComResult<double> GetMapScaleRatio() = 0;
    virtual ComResult<void> SetMapScaleRatio(double Value) = 0;
    virtual ComResult<std::int32_t> GetStateCount() = 0;
    /// The twin of state StateIndex of scale ScaleIndex; fails outside them.
    virtual ComResult<ComPtr<IExSymbolState>> GetState(std::int32_t StateIndex,
                                                       std::int32_t ScaleIndex) = 0;
    /// Puts a free state copy (of the font's class) into that place,
    /// freeing the state there.
    virtual ComResult<void> SetState(std::int32_t StateIndex, std::int32_t ScaleIndex,
                                     const ComPtr<IExSymbolState>& Value) = 0;
    virtual ComResult<void> SetStateRef(std::int32_t StateIndex, std::int32_t ScaleIndex,
                                        const ComPtr<IExSymbolState>& Value) = 0;
    /// The letter of contact Index: "A" for 0, "B" for 1, ...
    virtual ComResult<std::string> GetContactName(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> GetTextCount() = 0;
    virtual ComResult<std::int32_t> GetTextNumber(std::int32_t Index) = 0;
    /// The item's slot in its font; -1 outside every font.
    virtual ComResult<std::int32_t> GetSymbolCode() = 0;
    /// Draws the item fitted into Rect of the device context DC.
    virtual ComResult<void> Draw(std::int32_t DC, const ComPtr<IRect>& Rect, std::int32_t State,
                                 std::int32_t Scale) = 0;
    /// Appends a copy of State (null: a new empty state) in every scale.
    virtual ComResult<void> AddState(const ComPtr<IExSymbolState>& State) = 0;
    /// Deletes state Index in every scale; never the last state.
    virtual ComResult<void> DeleteState(std::int32_t Index) = 0;
    /// The font of the item; null for a free item.
    virtual ComResult<ComPtr<IExFont>> GetFont() = 0;
    /// A free copy of the item, owned by the answered twin.
    virtual ComResult<ComPtr<IExSymbol>> GetClone() = 0;
    virtual ComResult<std::int32_t> GetScaleCount() = 0;
    /// Appends a scale of value Scale; fails beyond 255 scales.
    virtual ComResult<void> AddScale(double Scale) = 0;
    /// Frees scale Index with its states; never the last scale.
    virtual ComResult<void> DeleteScale(std::int32_t Index) = 0;
    /// The value of scale Index; 1 once the item is gone.
    virtual ComResult<double> GetScale(std::int32_t Index) = 0;
    virtual ComResult<void> SetScale(std::int32_t Index, double Value) = 0;
};

/// An extended font: its header, items, saving, password and drawing.
class IExFont : public IDispatch {
public:
    static constexpr TGUID IID{
        0x67010009, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Whether the font exists and is installed.
    virtual ComResult<bool> GetRegistered() = 0;
    /// 1 point symbols, 2 line types, 4 fills; fails once the font is gone.
    virtual ComResult<std::int32_t> GetFontType() = 0;
    /// The name (at most 128 Windows-1251 bytes); fails once the font is gone.
    virtual ComResult<std::string> GetName() = 0;
    virtual ComResult<void> SetName(const std::string& Value) = 0;
    /// At most 32 bytes.
    virtual ComResult<std::string> GetCopyright() = 0;
    virtual ComResult<void> SetCopyright(const std::string& Value) = 0;
    /// At most 64 bytes.
    virtual ComResult<std::string> GetAuthor() = 0;
    virtual ComResult<void> SetAuthor(const std::string& Value) = 0;
    /// The issue date (days); fails while the stored date is not valid.
    virtual ComResult<double> GetIssueDate() = 0;
    virtual ComResult<void> SetIssueDate(double Value) = 0;
    /// Whether the font may be changed (may ask for the password).
    virtual ComResult<bool> GetCanModify() = 0;
    virtual ComResult<std::string> GetFileName() = 0;
    virtual ComResult<bool> SymbolExists(std::int32_t Code) = 0;
    /// Saves into FileName; false when nothing was saved.
    virtual ComResult<bool> SaveAs(const std::string& FileName) = 0;
    /// Saves into the font's file; only a font without one asks for a name.
    virtual ComResult<bool> Save() = 0;
    /// The number of slots (of signs for a built-in set).
    virtual ComResult<std::int32_t> GetCount() = 0;
    /// The item in slot Code; null for an empty slot or a code outside.
    virtual ComResult<ComPtr<IExSymbol>> GetSymbol(std::int32_t Code) = 0;
    /// Draws sign Code fitted into Rect of the device context DC.
    virtual ComResult<void> DrawPreview(std::int32_t DC, const ComPtr<IRect>& Rect,
                                        std::int32_t Code, std::int32_t State,
                                        std::int32_t Scale) = 0;
    /// Draws the point sign of DrawParams at the device point (X, Y).
    virtual ComResult<void> DrawSymbol(std::int32_t DC, std::int32_t X, std::int32_t Y,
                                       const ComPtr<IExDrawParams>& DrawParams,
                                       double MapScale) = 0;
    /// Draws the line type along the parts of a polyline shape whose
    /// coordinates are device pixels; Clip null: the context's clip box.
    virtual ComResult<void> DrawLine(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                                     const ComPtr<IExDrawParams>& DrawParams, double MapScale,
                                     bool Closed, const ComPtr<IRect>& Clip) = 0;
    /// DrawLine with each part a cubic Bezier chain.
    virtual ComResult<void> DrawBezierLine(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                                           const ComPtr<IExDrawParams>& DrawParams, double MapScale,
                                           bool Closed, const ComPtr<IRect>& Clip) = 0;
    /// Draws the line type from (X1, Y1) to (X2, Y2).
    virtual ComResult<void> DrawSegment(std::int32_t DC, std::int32_t X1, std::int32_t Y1,
                                        std::int32_t X2, std::int32_t Y2,
                                        const ComPtr<IExDrawParams>& DrawParams, double MapScale,
                                        const ComPtr<IRect>& Clip) = 0;
    /// Fills the rings of a polygon shape whose coordinates are device
    /// pixels; Bounds (or null) replaces their bounding box.
    virtual ComResult<void> DrawPolygon(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                                        const ComPtr<IExDrawParams>& DrawParams, double MapScale,
                                        const ComPtr<IRect>& Clip, const ComPtr<IRect>& Bounds,
                                        bool Transparent) = 0;
    /// DrawPolygon with each ring a cubic Bezier chain.
    virtual ComResult<void> DrawBezierPolygon(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                                              const ComPtr<IExDrawParams>& DrawParams,
                                              double MapScale, const ComPtr<IRect>& Clip,
                                              const ComPtr<IRect>& Bounds, bool Transparent) = 0;
    /// Fills the device rectangle Rect.
    virtual ComResult<void> FillRect(std::int32_t DC, const ComPtr<IExDrawParams>& DrawParams,
                                     double MapScale, const ComPtr<IRect>& Rect,
                                     bool Transparent) = 0;
    /// Appends a free item copy (null: a new item of one state) as a new
    /// slot and answers its twin.
    virtual ComResult<ComPtr<IExSymbol>> AddSymbol(const ComPtr<IExSymbol>& Symbol) = 0;
    /// Empties slot Code.
    virtual ComResult<void> DeleteSymbol(std::int32_t Code) = 0;
    /// Whether Password is the font's; unlocks the font when it is. No dialog.
    virtual ComResult<bool> CheckPassword(const std::string& Password) = 0;
    /// Sets NewPassword when OldPassword is the font's.
    virtual ComResult<bool> ChangePassword(const std::string& OldPassword,
                                           const std::string& NewPassword) = 0;
    /// Writes the font as a document font block to an IStream.
    virtual ComResult<void> SaveToStream(const ComPtr<IUnknown>& Stream) = 0;
    /// Installs the font's file, asking before replacing another file's
    /// registration.
    virtual ComResult<bool> Register() = 0;
};

} // namespace ovl
