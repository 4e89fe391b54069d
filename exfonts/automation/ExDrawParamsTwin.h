#pragma once
// The drawing parameters as an automation object of their own: clients set
// them field by field and hand the object to a font's drawing members,
// which take the record it holds.

#include "base/automation/AutomationBase.h"
#include "exfonts/fonts/ExDrawParams.h"
#include "typelibs/fonts/ExDrawParamsIntf.h"

namespace ovl {

/// Holds one drawing record, with the defaults from its initialisation.
class TCExDrawParams final : public TAutoImpl<TComAutoObject, IExDrawParams> {
public:
    /// The inherited initialisation, then the record's defaults.
    void Initialize() override;
    /// The record the object holds.
    const TExDrawParams& ExDrawParams() const { return FExDrawParams; }

    ComResult<std::int32_t> GetColor0() override;
    ComResult<void> SetColor0(std::int32_t Value) override;
    ComResult<std::int32_t> GetColor1() override;
    ComResult<void> SetColor1(std::int32_t Value) override;
    ComResult<std::int32_t> GetColor2() override;
    ComResult<void> SetColor2(std::int32_t Value) override;
    ComResult<std::int32_t> GetColor3() override;
    ComResult<void> SetColor3(std::int32_t Value) override;
    ComResult<std::int32_t> GetBackColor() override;
    ComResult<void> SetBackColor(std::int32_t Value) override;
    ComResult<std::int32_t> GetSmoothColor() override;
    ComResult<void> SetSmoothColor(std::int32_t Value) override;
    ComResult<std::int32_t> GetSignIndex() override;
    ComResult<void> SetSignIndex(std::int32_t Value) override;
    ComResult<std::int32_t> GetStateIndex() override;
    ComResult<void> SetStateIndex(std::int32_t Value) override;
    ComResult<double> GetRotation() override;
    ComResult<void> SetRotation(double Value) override;
    ComResult<bool> GetMirror() override;
    ComResult<void> SetMirror(bool Value) override;
    ComResult<double> GetSize() override;
    ComResult<void> SetSize(double Value) override;
    ComResult<std::int32_t> GetTextCount() override;
    ComResult<void> SetTextCount(std::int32_t Count) override;
    ComResult<std::string> GetTexts(std::int32_t Index) override;
    ComResult<void> SetTexts(std::int32_t Index, const std::string& Value) override;
    ComResult<std::int32_t> GetScaleIndex() override;
    ComResult<void> SetScaleIndex(std::int32_t Value) override;

private:
    TExDrawParams FExDrawParams;
};

/// The record behind Params when it is a draw-parameters object of this
/// system; null for any other object (or none).
const TExDrawParams* ExDrawParamsOf(const ComPtr<IExDrawParams>& Params);

} // namespace ovl
