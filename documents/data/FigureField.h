#pragma once
// The field whose value is the record's figure itself.

#include "platform/dataset/Field.h"

namespace ovl {

class TFigure;

/// A field holding a figure reference: its texts are the caption of the
/// dataset's current figure; numbers read as 0 and every write is ignored.
class TFigureField : public TField {
public:
    TFigureField();

    /// The figure reference of the record; nullptr when it has none.
    TFigure* Figure() const;
    /// The native form is the reference itself.
    int DataSize() const override { return int(sizeof(TFigure*)); }
    /// A non-zero size raises "Недопустимый размер поля".
    void CheckTypeSize(int value) const override;

    std::string AsString() const override;
    Variant AsVariant() const override { return Variant(AsString()); }
    bool AsBoolean() const override { return false; }
    int32_t AsInteger() const override { return 0; }
    int64_t AsLargeInt() const override { return 0; }
    double AsFloat() const override { return 0; }
    TDateTime AsDateTime() const override { return 0; }
    void SetAsString(const std::string& /*value*/) override {}
    void SetAsInteger(int32_t /*value*/) override {}
    void SetAsLargeInt(int64_t /*value*/) override {}
    void SetAsFloat(double /*value*/) override {}
    void SetAsBoolean(bool /*value*/) override {}
    void SetAsDateTime(TDateTime /*value*/) override {}
    void SetAsVariant(const Variant& /*value*/) override {}

protected:
    std::string GetText(bool displayText) const override;
};

} // namespace ovl
