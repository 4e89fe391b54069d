#pragma once
// The automation twin of a font item (sign): its names, scales and states,
// changed under the font's edit lock, and its preview.

#include "base/automation/AutomationBase.h"
#include "typelibs/fonts/ExFontIntf.h"

#include <memory>

namespace ovl {

class ExFontManager;
class TCustomSymbol;
class TExFontItem;

/// Message of a state whose class is not that of the item's font type.
inline constexpr const char* SExStateWrongClass = "Состояние не подходит к типу шрифта";
/// Message of a value that is not a state (or sign) twin of this system.
inline constexpr const char* SExNotOwnTwin = "Объект не является объектом ex-шрифта";

/// The twin of an item of font type AFontType (1, 2 or 4); owns a free copy.
class TCExSymbol final : public TAutoImpl<TComAutoObject, IExSymbol> {
public:
    /// AItem of a font that AManager lists; owned (a free copy) when Owns.
    TCExSymbol(TExFontItem* AItem, ExFontManager* AManager, std::int32_t AFontType,
               bool Owns = false);
    /// The item, or nullptr once it is gone.
    TExFontItem* Item() const { return FItem.get(); }
    /// The font type the item's states are made for.
    std::int32_t FontType() const { return FFontType; }

    ComResult<std::int32_t> GetRadius() override;
    ComResult<std::string> GetDescription() override;
    ComResult<void> SetDescription(const std::string& Value) override;
    ComResult<std::int32_t> GetColorCount() override;
    ComResult<std::string> GetColorName(std::int32_t Index) override;
    ComResult<void> SetColorName(std::int32_t Index, const std::string& Value) override;
    ComResult<std::int32_t> GetContactCount() override;
    ComResult<std::string> GetContactDescription(std::int32_t Index) override;
    ComResult<void> SetContactDescription(std::int32_t Index, const std::string& Value) override;
    ComResult<bool> GetMapScaleLinked() override;
    ComResult<void> SetMapScaleLinked(bool Value) override;
    ComResult<double> GetMapScaleRatio() override;
    ComResult<void> SetMapScaleRatio(double Value) override;
    ComResult<std::int32_t> GetStateCount() override;
    ComResult<ComPtr<IExSymbolState>> GetState(std::int32_t StateIndex,
                                               std::int32_t ScaleIndex) override;
    ComResult<void> SetState(std::int32_t StateIndex, std::int32_t ScaleIndex,
                             const ComPtr<IExSymbolState>& Value) override;
    ComResult<void> SetStateRef(std::int32_t StateIndex, std::int32_t ScaleIndex,
                                const ComPtr<IExSymbolState>& Value) override;
    ComResult<std::string> GetContactName(std::int32_t Index) override;
    ComResult<std::int32_t> GetTextCount() override;
    ComResult<std::int32_t> GetTextNumber(std::int32_t Index) override;
    ComResult<std::int32_t> GetSymbolCode() override;
    ComResult<void> Draw(std::int32_t DC, const ComPtr<IRect>& Rect, std::int32_t State,
                         std::int32_t Scale) override;
    ComResult<void> AddState(const ComPtr<IExSymbolState>& State) override;
    ComResult<void> DeleteState(std::int32_t Index) override;
    ComResult<ComPtr<IExFont>> GetFont() override;
    ComResult<ComPtr<IExSymbol>> GetClone() override;
    ComResult<std::int32_t> GetScaleCount() override;
    ComResult<void> AddScale(double Scale) override;
    ComResult<void> DeleteScale(std::int32_t Index) override;
    ComResult<double> GetScale(std::int32_t Index) override;
    ComResult<void> SetScale(std::int32_t Index, double Value) override;

private:
    /// Fn(item) when it exists and its font allows changes.
    template <class F> ComResult<void> Edit(F&& Fn) const;
    /// The state behind Value, which must be of this item's font type.
    TCustomSymbol& StateToPlace(const ComPtr<IExSymbolState>& Value) const;

    TTwinRef<TExFontItem> FItem{*this};
    ExFontManager* FManager;
    std::int32_t FFontType;
};

/// The item's own twin, made on the first request (FontType: its font's).
ComPtr<IExSymbol> Com(TExFontItem& Item, ExFontManager* Manager, std::int32_t FontType);
/// A twin that owns Item, a free copy.
ComPtr<IExSymbol> OwningCom(std::unique_ptr<TExFontItem> Item, ExFontManager* Manager,
                            std::int32_t FontType);
/// The item behind Symbol when it is an item twin of this system with a live
/// item; null for any other object (or none).
TCExSymbol* ExSymbolTwinOf(const ComPtr<IExSymbol>& Symbol);

} // namespace ovl
