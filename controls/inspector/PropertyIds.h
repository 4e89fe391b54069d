#pragma once
// Ids of inspector rows: the four integers that identify a row across
// rebuilds, the process-wide id counter, the range records the builder takes
// and the sorted id packs that remember expansion and row heights per id set.

#include "base/packs/RecordPack.h"
#include "base/streams/PropertyIdCounter.h"

#include <cstdint>

namespace ovl {

class TProperty;

/// The ids of a row; missing ids are 0. Two rows are the same row when all
/// four are equal.
struct TPropertyIds {
    int32_t Id = 0;
    int32_t Id2 = 0;
    int32_t Id3 = 0;
    int32_t Id4 = 0;
    friend constexpr bool operator==(const TPropertyIds&, const TPropertyIds&) = default;
};

/// Order of ids: by Id, Id2, Id3, Id4 as signed numbers; exactly -1, 0 or 1.
int CompareIds(const TPropertyIds& a, const TPropertyIds& b);

/// Allowed heights of a row in text lines.
struct TRowNumberRange {
    int32_t MinRowNumber = 0;
    int32_t MaxRowNumber = 0;
};
TRowNumberRange RowNumberRange(int32_t minRowNumber, int32_t maxRowNumber);

/// Range and step of an integer row.
struct TIntegerRange {
    int32_t MinValue = 0;
    int32_t MaxValue = 0;
    int32_t Step = 0;
};
TIntegerRange IntegerRange(int32_t minValue, int32_t maxValue, int32_t step);

/// Range and step of a floating row.
struct TDoubleRange {
    double MinValue = 0;
    double MaxValue = 0;
    double Step = 0;
};
TDoubleRange DoubleRange(double minValue, double maxValue, double step);

/// A record pack of records that begin with a TPropertyIds; only the ids
/// order and find the records, the rest is payload.
class TCustomPropertyIdsPack : public TRecordPack {
public:
    /// recordSize: bytes of one record, at least sizeof(TPropertyIds).
    explicit TCustomPropertyIdsPack(int recordSize);

protected:
    /// Replaces the record of the ids at record (their first bytes).
    void Replace(const void* record);
    /// Copies the stored record of record's ids into result; false when absent.
    bool Lookup(const void* record, void* result) const;
};

/// A set of id tuples.
class TPropertyIdsPack : public TCustomPropertyIdsPack {
public:
    TPropertyIdsPack();
    /// Adding present ids changes nothing.
    void Add(const TProperty& prop);
    void Add(const TPropertyIds& ids);
    bool Exists(const TProperty& prop) const;
    bool Exists(const TPropertyIds& ids) const;
    /// Deleting absent ids changes nothing.
    void Delete(const TProperty& prop);
    void Delete(const TPropertyIds& ids);
};

/// Remembers per id tuple whether the user last expanded the row.
class TPropertyNodeCollapser : public TCustomPropertyIdsPack {
public:
    TPropertyNodeCollapser();
    /// The stored state, or defaultExpanded when the ids are absent.
    bool GetExpanded(const TPropertyIds& ids, bool defaultExpanded) const;
    /// The same with the row's ids and its ExpandedDefault.
    bool GetExpanded(const TProperty& prop) const;
    /// Replaces what is stored for the ids.
    void SetExpanded(const TPropertyIds& ids, bool expanded);
    void SetExpanded(const TProperty& prop, bool expanded);
    /// Forgets the ids.
    void Forget(const TPropertyIds& ids);
};

/// Remembers per id tuple the text lines the user gave a row.
class TPropertyNodeRowNumber : public TCustomPropertyIdsPack {
public:
    TPropertyNodeRowNumber();
    /// The stored number, or defaultRowNumber when the ids are absent.
    int32_t GetRowNumber(const TPropertyIds& ids, int32_t defaultRowNumber) const;
    int32_t GetRowNumber(const TProperty& prop, int32_t defaultRowNumber) const;
    /// Replaces what is stored for the ids.
    void SetRowNumber(const TPropertyIds& ids, int32_t rowNumber);
    void SetRowNumber(const TProperty& prop, int32_t rowNumber);
};

/// The running program's expansion memory, an object of the inspector's unit
/// (InspectorUnit.h); raises EUnitNotStarted when no program runs (GUI
/// thread only).
TPropertyNodeCollapser& PropertyNodeCollapser();
/// The running program's row-height memory, an object of the inspector's
/// unit; raises EUnitNotStarted when no program runs (GUI thread only).
TPropertyNodeRowNumber& PropertyNodeRowNumbers();

} // namespace ovl
