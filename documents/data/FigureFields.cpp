/*
 * Builds the leading fields of a layer dataset from a table of names, labels and flags. One index
 * picks both the table row and the field class, so the two must agree. CreateFigureFields walks
 * the indexes upwards from 0 and sets up each field before handing it to the dataset.
 */
#include "documents/data/FigureFields.h"

#include "documents/data/FigureField.h"
#include "documents/data/FigureSnapshotField.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Fields.h"

#include <memory>

namespace ovl {

namespace {

struct BuiltInField {
    const char* Name;
    const char* Label;
    bool ReadOnly;
    bool Visible;
};

// Rows stand in TFigureFieldIndex order; a row out of place would give a field another one's name
// and flags.
constexpr BuiltInField BuiltInFields[] = {
    {"_Figure", "Фигура", true, false},           {"_Snapshot", "Изображение", true, false},
    {"_DefId", "Код фигуры", true, false},        {"_Visible", "Видимость", false, false},
    {"_Selected", "Выделение", false, false},     {"_CenterX", "Центр по X", true, false},
    {"_CenterY", "Центр по Y", true, false},      {"_BoxLeft", "Граница слева", true, false},
    {"_BoxTop", "Граница сверху", true, false},   {"_BoxRight", "Граница справа", true, false},
    {"_BoxBottom", "Граница снизу", true, false}, {"_ReadOnly", "Только чтение", false, true},
};

std::unique_ptr<TField> MakeBuiltInField(int index)
{
    switch (index) {
    case ffiFigure:
        return std::make_unique<TFigureField>();
    case ffiSnapshot:
        return std::make_unique<TFigureSnapshotField>();
    case ffiDefId:
        return std::make_unique<TIntegerField>();
    case ffiVisible:
    case ffiSelected:
    case ffiReadOnly:
        return std::make_unique<TBooleanField>();
    // The centre and box indexes come here, as would an index added to the enum without its own
    // case.
    default:
        return std::make_unique<TFloatField>();
    }
}

} // namespace

void CreateFigureFields(TDataSet& Dataset, bool ReadOnlySupport)
{
    // Gives 12 or 11: _ReadOnly is last, so leaving it out shifts no other index.
    const int count = ReadOnlySupport ? FigureFieldCountReadOnly : FigureFieldCount;
    for (int i = 0; i < count; ++i) {
        const BuiltInField& info = BuiltInFields[i];
        std::unique_ptr<TField> field = MakeBuiltInField(i);
        field->SetFieldName(info.Name);
        field->SetDisplayLabel(info.Label);
        field->SetReadOnly(info.ReadOnly);
        field->SetVisible(info.Visible);
        Dataset.AddField(std::move(field));
    }
}

} // namespace ovl
