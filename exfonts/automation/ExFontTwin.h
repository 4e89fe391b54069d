#pragma once
// The automation twin of an extended font (or of a built-in set): its
// header, items, saving, password and drawing into device contexts given
// by handle.

#include "base/automation/AutomationBase.h"
#include "exfonts/fonts/ExFontItem.h"
#include "typelibs/fonts/ExFontIntf.h"

namespace ovl {

class ExFontManager;
class TExFont;

/// Message of a member that needs the font after it is gone.
inline constexpr const char* SExFontGone = "Ex-шрифт не существует";
/// Message of a stored issue date that is no date.
inline constexpr const char* SExFontBadDate = "Неверная дата выпуска ex-шрифта";
/// The name of the first state of a new item, formatted with 1.
inline constexpr const char* SExNewItemState = "Сост. %d";

/// The twin of a font of AManager's list. Once the font is gone its handle
/// is NoExFont and the twin answers neutrally.
class TCExFont final : public TAutoImpl<TDocObject, IExFont> {
public:
    /// The twin of AFont, listed by AManager.
    TCExFont(TExFont& AFont, ExFontManager& AManager);
    /// The twin of a built-in set (BuiltInSymbols, BuiltInLines,
    /// BuiltInFills), which has no font object.
    TCExFont(HExFont ABuiltIn, ExFontManager& AManager);
    /// The font's handle; NoExFont once the font is gone.
    HExFont ExFontHandle() const;

    ComResult<bool> GetRegistered() override;
    ComResult<std::int32_t> GetFontType() override;
    ComResult<std::string> GetName() override;
    ComResult<void> SetName(const std::string& Value) override;
    ComResult<std::string> GetCopyright() override;
    ComResult<void> SetCopyright(const std::string& Value) override;
    ComResult<std::string> GetAuthor() override;
    ComResult<void> SetAuthor(const std::string& Value) override;
    ComResult<double> GetIssueDate() override;
    ComResult<void> SetIssueDate(double Value) override;
    ComResult<bool> GetCanModify() override;
    ComResult<std::string> GetFileName() override;
    ComResult<bool> SymbolExists(std::int32_t Code) override;
    ComResult<bool> SaveAs(const std::string& FileName) override;
    ComResult<bool> Save() override;
    ComResult<std::int32_t> GetCount() override;
    ComResult<ComPtr<IExSymbol>> GetSymbol(std::int32_t Code) override;
    ComResult<void> DrawPreview(std::int32_t DC, const ComPtr<IRect>& Rect, std::int32_t Code,
                                std::int32_t State, std::int32_t Scale) override;
    ComResult<void> DrawSymbol(std::int32_t DC, std::int32_t X, std::int32_t Y,
                               const ComPtr<IExDrawParams>& DrawParams, double MapScale) override;
    ComResult<void> DrawLine(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                             const ComPtr<IExDrawParams>& DrawParams, double MapScale, bool Closed,
                             const ComPtr<IRect>& Clip) override;
    ComResult<void> DrawBezierLine(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                                   const ComPtr<IExDrawParams>& DrawParams, double MapScale,
                                   bool Closed, const ComPtr<IRect>& Clip) override;
    ComResult<void> DrawSegment(std::int32_t DC, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                std::int32_t Y2, const ComPtr<IExDrawParams>& DrawParams,
                                double MapScale, const ComPtr<IRect>& Clip) override;
    ComResult<void> DrawPolygon(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                                const ComPtr<IExDrawParams>& DrawParams, double MapScale,
                                const ComPtr<IRect>& Clip, const ComPtr<IRect>& Bounds,
                                bool Transparent) override;
    ComResult<void> DrawBezierPolygon(std::int32_t DC, const ComPtr<IDispatch>& Shape,
                                      const ComPtr<IExDrawParams>& DrawParams, double MapScale,
                                      const ComPtr<IRect>& Clip, const ComPtr<IRect>& Bounds,
                                      bool Transparent) override;
    ComResult<void> FillRect(std::int32_t DC, const ComPtr<IExDrawParams>& DrawParams,
                             double MapScale, const ComPtr<IRect>& Rect, bool Transparent) override;
    ComResult<ComPtr<IExSymbol>> AddSymbol(const ComPtr<IExSymbol>& Symbol) override;
    ComResult<void> DeleteSymbol(std::int32_t Code) override;
    ComResult<bool> CheckPassword(const std::string& Password) override;
    ComResult<bool> ChangePassword(const std::string& OldPassword,
                                   const std::string& NewPassword) override;
    ComResult<void> SaveToStream(const ComPtr<IUnknown>& Stream) override;
    ComResult<bool> Register() override;

private:
    /// The font; raises SExFontGone once it is gone.
    TExFont& Font() const;
    /// Fn(font) when it exists and allows changes.
    template <class F> ComResult<void> Edit(F&& Fn) const;
    /// The polyline's or polygon's parts, then the drawing through Draw.
    template <class F>
    ComResult<void> DrawShape(std::int32_t DC, const ComPtr<IDispatch>& Shape, bool Polygon,
                              const ComPtr<IExDrawParams>& DrawParams, F&& Draw);

    TTwinRef<TExFont> FFont{*this};
    HExFont FBuiltIn = NoExFont;
    ExFontManager* FManager;
};

/// The font's own twin, made on the first request.
ComPtr<IExFont> Com(TExFont& Font, ExFontManager& Manager);
/// A new twin of a built-in set.
ComPtr<IExFont> BuiltInCom(HExFont BuiltIn, ExFontManager& Manager);

} // namespace ovl
