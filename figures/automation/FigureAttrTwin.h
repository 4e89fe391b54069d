#pragma once
// The automation twins of figure attributes and their lists.

#include "base/automation/AutomationBase.h"
#include "typelibs/figures/FigureAttrIntf.h"

namespace ovl {

class TFigureAttr;
class TFigureAttrs;

/// IFigureAttr over an attribute that it never owns. Once the attribute is
/// gone reads answer neutral values and writes do nothing.
class TCFigureAttr : public TAutoImpl<TComAutoObject, IFigureAttr> {
public:
    /// AFigureAttr may be nullptr (the twin stays neutral).
    explicit TCFigureAttr(TFigureAttr* AFigureAttr = nullptr);
    /// The attribute, or nullptr once it is gone.
    TFigureAttr* FigureAttr() const { return FFigureAttr.get(); }

    ComResult<std::int32_t> GetFieldType() override;
    ComResult<void> SetFieldType(std::int32_t Value) override;
    ComResult<std::string> GetFieldName() override;
    ComResult<void> SetFieldName(const std::string& Value) override;
    ComResult<std::string> GetDisplayName() override;
    ComResult<void> SetDisplayName(const std::string& Value) override;
    ComResult<std::string> GetDefaultValue() override;
    ComResult<void> SetDefaultValue(const std::string& Value) override;
    ComResult<bool> GetReadOnly() override;
    ComResult<void> SetReadOnly(bool Value) override;
    ComResult<bool> GetVisible() override;
    ComResult<void> SetVisible(bool Value) override;
    ComResult<std::int32_t> GetSize() override;
    ComResult<void> SetSize(std::int32_t Value) override;
    ComResult<std::int32_t> GetPrecision() override;
    ComResult<void> SetPrecision(std::int32_t Value) override;

private:
    TTwinRef<TFigureAttr> FFigureAttr{*this};
};

/// IFigureAttrs over a list that it never owns. Once the list is gone reads
/// answer neutral values and changes do nothing.
class TCFigureAttrs : public TAutoImpl<TComAutoObject, IFigureAttrs> {
public:
    /// AFigureAttrs may be nullptr (the twin stays neutral).
    explicit TCFigureAttrs(TFigureAttrs* AFigureAttrs = nullptr);
    /// The list, or nullptr once it is gone.
    TFigureAttrs* FigureAttrs() const { return FFigureAttrs.get(); }

    ComResult<std::int32_t> GetCount() override;
    ComResult<ComPtr<IFigureAttr>> GetItem(std::int32_t Index) override;
    ComResult<ComPtr<IFigureAttr>> Add() override;
    ComResult<void> Delete(std::int32_t Index) override;
    ComResult<void> Move(std::int32_t FromIndex, std::int32_t ToIndex) override;
    ComResult<void> Clear() override;

private:
    TTwinRef<TFigureAttrs> FFigureAttrs{*this};
};

/// The attribute's own twin, made on the first request.
ComPtr<IFigureAttr> Com(TFigureAttr& FigureAttr);
/// The list's own twin, made on the first request.
ComPtr<IFigureAttrs> Com(TFigureAttrs& FigureAttrs);

} // namespace ovl
