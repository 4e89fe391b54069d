/*
 * Answers what a field type is called and how its values are kept. The name comes from a table
 * indexed by the type's ordinal, while the two predicates list their types and answer false for
 * the rest. ftMemo and ftWideMemo count both as blob and as text.
 */
#include "platform/dataset/FieldType.h"

#include <array>

namespace ovl {

namespace {

// Entry n names ordinal n, so the order must follow TFieldType: ftString is 1 and gives "String".
constexpr std::array<std::string_view, FieldTypeCount> FieldTypeNames{
    "Unknown",    "String",          "Smallint",      "Integer",     "Word",         "Boolean",
    "Float",      "Currency",        "BCD",           "Date",        "Time",         "DateTime",
    "Bytes",      "VarBytes",        "AutoInc",       "Blob",        "Memo",         "Graphic",
    "FmtMemo",    "ParadoxOle",      "DBaseOle",      "TypedBinary", "Cursor",       "FixedChar",
    "WideString", "Largeint",        "ADT",           "Array",       "Reference",    "DataSet",
    "OraBlob",    "OraClob",         "Variant",       "Interface",   "IDispatch",    "Guid",
    "TimeStamp",  "FMTBcd",          "FixedWideChar", "WideMemo",    "OraTimeStamp", "OraInterval",
    "LongWord",   "Shortint",        "Byte",          "Extended",    "Connection",   "Params",
    "Stream",     "TimeStampOffset", "Object",        "Single",
};

} // namespace

std::string_view FieldTypeName(TFieldType type)
{
    const int i = int(type);
    // The enum is int-based and may hold a number outside the table: -1 and 52 both give
    // "Unknown".
    return i >= 0 && i < FieldTypeCount ? FieldTypeNames[size_t(i)] : FieldTypeNames[0];
}

bool IsBlobType(TFieldType type)
{
    switch (type) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
    case ftWideMemo:
        return true;
    default:
        return false;
    }
}

bool IsTextType(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftGuid:
        return true;
    default:
        return false;
    }
}

} // namespace ovl
