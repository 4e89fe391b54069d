#pragma once
// The automation twin of the figure list of one state: its figures' twins,
// and adding, deleting and moving figures under the font's edit lock.

#include "base/automation/AutomationBase.h"
#include "typelibs/fonts/ExSymbolIntf.h"

namespace ovl {

class ExFontManager;
class TFigures;

/// Message of a figure kind outside the known ones.
inline constexpr const char* SBadFigureKind = "Недопустимый тип фигуры: %d";

/// The twin of a figure list (not owned: neutral once the list is gone).
class TCExSymbolFigures final : public TAutoImpl<TComAutoObject, IExSymbolFigures> {
public:
    /// AFigures of a font that AManager lists (null: changes refused).
    TCExSymbolFigures(TFigures* AFigures, ExFontManager* AManager);
    /// The list, or nullptr once it is gone.
    TFigures* Figures() const { return FFigures.get(); }

    ComResult<std::int32_t> GetCount() override;
    ComResult<ComPtr<IExFigure>> GetItem(std::int32_t Index) override;
    ComResult<ComPtr<IExFigure>> Add(std::int32_t FigureKind) override;
    ComResult<void> Delete(std::int32_t Index) override;
    ComResult<void> Move(std::int32_t CurIndex, std::int32_t Direction) override;

private:
    TTwinRef<TFigures> FFigures{*this};
    ExFontManager* FManager;
};

/// The list's own twin, made on the first request.
ComPtr<IExSymbolFigures> Com(TFigures& Figures, ExFontManager* Manager);

} // namespace ovl
