// Shape files built from the geometry column of a dataset.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Format.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/SqlServerGeometry.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/files/ShapeFileLoad.h"

#include <utility>
#include <vector>

namespace ovl {

namespace {

// The geometry is taken through AsBytes, so OpenFromDataset accepts only a blob or a fixed or
// variable byte field and refuses others before the load begins.
bool IsBinaryField(const TField& Field)
{
    return Field.IsBlob() || Field.DataType() == ftBytes || Field.DataType() == ftVarBytes;
}

/// Copies the dataset value into the column.
void SetColumnValue(TShapeField& Column, const TField& Field)
{
    // Null is handled first, so a missing value stays null in the table and doesn't turn into a
    // zero, a false or a date.
    if (Field.IsNull()) {
        Column.SetNull();
        return;
    }
    // The column's kind picks the accessor, not the dataset type: a ftTimeStamp field has a
    // numeric column and is read with AsFloat, while GUIDs and variants go through AsString.
    switch (Column.FieldKind()) {
    case fkNumeric:
        Column.SetAsDouble(Field.AsFloat());
        break;
    case fkDate:
        Column.SetAsDate(Field.AsDateTime());
        break;
    case fkBoolean:
        Column.SetAsBoolean(Field.AsBoolean());
        break;
    default:
        Column.SetAsString(Field.AsString());
        break;
    }
}

} // namespace

// Answers false for a type with no column form and then leaves Def untouched; the caller drops
// such a field. Size matters only for the four plain text types.
bool ShapeFieldOfDataType(TFieldType Type, int Size, TShapeFileFieldDef& Def)
{
    const auto Set = [&](TShapeFieldKind Kind, int Width, int Scale) {
        Def.FieldKind = Kind;
        Def.Size = Width;
        Def.Scale = static_cast<std::uint8_t>(Scale);
        return true;
    };
    switch (Type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
        return Set(fkString, Size, 0);
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
        // A memo's declared size is ignored: 250 fits the one-byte field length of a .dbf.
        return Set(fkString, 250, 0);
    case ftVariant:
        return Set(fkString, 50, 0);
    case ftGuid:
        // 32 hex digits, 4 hyphens and 2 braces make 38.
        return Set(fkString, 38, 0);
    case ftBoolean:
        return Set(fkBoolean, 1, 0);
    case ftDate:
    case ftDateTime:
        return Set(fkDate, 8, 0);
    case ftByte:
        // Integer widths hold the longest value with its sign: 255 takes 3, -128 takes 4, -32768
        // takes 6 and -2147483648 takes 11.
        return Set(fkNumeric, 3, 0);
    case ftShortint:
        return Set(fkNumeric, 4, 0);
    case ftWord:
        return Set(fkNumeric, 5, 0);
    case ftSmallint:
        return Set(fkNumeric, 6, 0);
    case ftLongWord:
        return Set(fkNumeric, 10, 0);
    case ftInteger:
    case ftAutoInc:
        return Set(fkNumeric, 11, 0);
    case ftCurrency:
    case ftLargeint:
        return Set(fkNumeric, 20, 0);
    case ftSingle:
        // The width includes the point and the decimals: 15 with 5 decimals leaves 9 places for
        // sign and whole digits.
        return Set(fkNumeric, 15, 5);
    case ftFloat:
    case ftTimeStamp:
        return Set(fkNumeric, 18, 5);
    case ftExtended:
        return Set(fkNumeric, 20, 5);
    case ftBCD:
    case ftFMTBcd:
        return Set(fkNumeric, 20, 4);
    default:
        return false;
    }
}

// Walks the dataset once from First to Eof, moving its cursor and not restoring it.
void TShapeFile::OpenFromDataset(TShapeType ShapeType, TDataSet* Dataset,
                                 const std::string& FieldName)
{
    // Checked before the load begins: a wrong request leaves the file as
    // it was.
    if (!Dataset)
        throw EShapeError(SShapeDatasetNotSet);
    if (!Dataset->Active())
        throw EShapeError(SShapeDatasetClosed);
    if (FieldName.empty())
        throw EShapeError(SShapeDatasetNoFieldName);
    TField* Geometry = Dataset->FindField(FieldName);
    if (!Geometry)
        throw EShapeError(SShapeDatasetFieldNotFound);
    if (!IsBinaryField(*Geometry))
        throw EShapeError(SShapeDatasetBadField);
    TShapeFileLoad::Run(*this, {}, true, [&](TShapeFileLoad& Load) {
        Load.SetShapeType(ShapeType);
        Load.NewTable(false);
        // Each column keeps its dataset field: a name the table shortens or
        // replaces must not lose its values.
        std::vector<std::pair<TShapeField*, TField*>> Columns;
        for (int I = 0; I < Dataset->FieldCount(); ++I) {
            TField& Field = Dataset->Fields(I);
            TShapeFileFieldDef Def;
            // The geometry field is recognised by address, so it never becomes a table column as
            // well.
            if (&Field == Geometry || !ShapeFieldOfDataType(Field.DataType(), Field.Size(), Def))
                continue;
            Columns.emplace_back(
                AddField(Field.FieldName(), Def.FieldKind, Def.Size, Def.Scale, false, true),
                &Field);
        }
        // This fallback column isn't in Columns, so the loop below copies nothing into it.
        if (Columns.empty())
            AddField("Id", fkNumeric, 10, 0, false, false);
        // One bit per type code: code 5 gives 1 << 5 = 32. The code must be below 64.
        const std::uint64_t Allowed = std::uint64_t{1} << ShapeType;
        // The record count only scales the progress; Eof ends the loop.
        Load.StartProgress(Dataset->RecordCount(), Format(SShapeFileLoading, Caption()));
        for (Dataset->First(); !Dataset->Eof(); Dataset->Next()) {
            Load.StepProgress();
            std::unique_ptr<TShapeFigure> Figure;
            try {
                if (!Geometry->IsNull())
                    Figure = GetShapeFiguresFromData(Geometry->AsBytes(), 0, Allowed);
            } catch (const Exception&) {
                // A record whose geometry cannot be read is counted as skipped below.
                Figure.reset();
            }
            // Null, unreadable and differently typed geometries all end here, before a row is
            // made, so figures and rows stay paired.
            if (!Figure || Figure->GetShapeType() != ShapeType) {
                Load.CountSkipped();
                continue;
            }
            Load.AddFigureWithRecord(std::move(Figure));
            // One try spans the whole row: if the third of five columns fails, the first two
            // values and the figure remain.
            try {
                for (const auto& Column : Columns)
                    SetColumnValue(*Column.first, *Column.second);
            } catch (const Exception&) {
                // Swallowed: the remaining values of this record stay blank.
            }
        }
    });
}

} // namespace ovl
