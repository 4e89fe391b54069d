#pragma once
// Field data types, kinds and definition attributes of the dataset framework.

#include <cstdint>
#include <string_view>

namespace ovl {

/// The data type of a field. The ordinals are stored in files and never
/// renumbered.
enum TFieldType : int {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftOraTimeStamp,
    ftOraInterval,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftConnection,
    ftParams,
    ftStream,
    ftTimeStampOffset,
    ftObject,
    ftSingle,
};

/// Number of field types (ordinals 0 .. FieldTypeCount - 1).
inline constexpr int FieldTypeCount = ftSingle + 1;

/// The name of a type as the XML export writes it ("String", "Integer"...);
/// "Unknown" for an ordinal outside the range.
std::string_view FieldTypeName(TFieldType type);

/// Types whose values live in blob streams, not in fixed-size buffers.
bool IsBlobType(TFieldType type);

/// Types whose values are texts (strings, memos, GUIDs as text).
bool IsTextType(TFieldType type);

/// Where a field's value comes from.
enum TFieldKind : int {
    fkData,       ///< a column of the record
    fkCalculated, ///< computed in OnCalcFields
    fkLookup,     ///< looked up in another dataset
};

/// Attributes of a field definition (a bit set).
enum TFieldAttribute : unsigned {
    faHiddenCol = 1u << 0, ///< not shown by default
    faReadonly = 1u << 1,  ///< cannot be written
    faRequired = 1u << 2,  ///< must have a value
};
using TFieldAttributes = unsigned;

} // namespace ovl
