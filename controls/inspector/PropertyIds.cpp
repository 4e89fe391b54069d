/*
 * Orders rows by their four ids and keeps sorted memories keyed by them. Every record starts with
 * a TPropertyIds, so one comparison serves the id set, the expansion states and the row numbers.
 * Setters of the two memories go through Replace, and their getters through Lookup with a key
 * record whose payload is ignored. The overloads taking a TProperty read its ids and forward to
 * the id versions.
 */
#include "controls/inspector/PropertyIds.h"

#include "controls/inspector/InspectorUnit.h"
#include "controls/inspector/Property.h"
#include "platform/rtl/ProgramUnits.h"

#include <cstring>

namespace ovl {

namespace {

// Compares instead of subtracting, because a difference such as the lowest int32 minus 1 would
// overflow.
int Sign(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Copies the leading bytes out, so the untyped record pointer needs no particular alignment.
TPropertyIds IdsAt(const void* record)
{
    TPropertyIds ids;
    std::memcpy(&ids, record, sizeof ids);
    return ids;
}

// Ids must stay the first member, because IdsAt reads the key from the start of the record.
struct TCollapserRecord {
    TPropertyIds Ids;
    int32_t Expanded;
};

// The same layout rule holds here: the ids first, then the payload.
struct TRowNumberRecord {
    TPropertyIds Ids;
    int32_t RowNumber;
};

} // namespace

// The first differing id decides: {1, 5, 0, 0} against {1, 3, 9, 9} gives 1 from the second id,
// and the last two are not looked at.
int CompareIds(const TPropertyIds& a, const TPropertyIds& b)
{
    if (int c = Sign(a.Id, b.Id))
        return c;
    if (int c = Sign(a.Id2, b.Id2))
        return c;
    if (int c = Sign(a.Id3, b.Id3))
        return c;
    return Sign(a.Id4, b.Id4);
}

TRowNumberRange RowNumberRange(int32_t minRowNumber, int32_t maxRowNumber)
{
    return {minRowNumber, maxRowNumber};
}

TIntegerRange IntegerRange(int32_t minValue, int32_t maxValue, int32_t step)
{
    return {minValue, maxValue, step};
}

TDoubleRange DoubleRange(double minValue, double maxValue, double step)
{
    return {minValue, maxValue, step};
}

// ---- packs

TCustomPropertyIdsPack::TCustomPropertyIdsPack(int recordSize)
    : TRecordPack(recordSize,
                  [](const void* a, const void* b) { return CompareIds(IdsAt(a), IdsAt(b)); })
{
}

void TCustomPropertyIdsPack::Replace(const void* record)
{
    // The old record has to go first: an Add with false leaves a present record of the same ids as
    // it is, so the old payload would survive. Ids not stored yet are simply added.
    Remove(record, true);
    Add(record, false);
}

bool TCustomPropertyIdsPack::Lookup(const void* record, void* result) const
{
    TPackNode node = FindNode(record);
    if (!node)
        return false;
    // Copies a whole record, so result must have room for the pack's record size. When the ids are
    // absent, result is left untouched.
    NodeValue(node, result);
    return true;
}

TPropertyIdsPack::TPropertyIdsPack() : TCustomPropertyIdsPack(sizeof(TPropertyIds)) {}

void TPropertyIdsPack::Add(const TProperty& prop)
{
    Add(prop.Ids());
}

void TPropertyIdsPack::Add(const TPropertyIds& ids)
{
    // Qualified because this class's own Add overloads hide the two-argument one of the base.
    TRecordPack::Add(&ids, false);
}

bool TPropertyIdsPack::Exists(const TProperty& prop) const
{
    return Exists(prop.Ids());
}

bool TPropertyIdsPack::Exists(const TPropertyIds& ids) const
{
    return TRecordPack::Exists(&ids);
}

void TPropertyIdsPack::Delete(const TProperty& prop)
{
    Delete(prop.Ids());
}

void TPropertyIdsPack::Delete(const TPropertyIds& ids)
{
    Remove(&ids, true);
}

TPropertyNodeCollapser::TPropertyNodeCollapser() : TCustomPropertyIdsPack(sizeof(TCollapserRecord))
{
}

bool TPropertyNodeCollapser::GetExpanded(const TPropertyIds& ids, bool defaultExpanded) const
{
    TCollapserRecord key{ids, 0};
    TCollapserRecord found{};
    // A stored 0 means collapsed and wins over a default of true; the default counts only when the
    // ids have no record.
    return Lookup(&key, &found) ? found.Expanded != 0 : defaultExpanded;
}

bool TPropertyNodeCollapser::GetExpanded(const TProperty& prop) const
{
    return GetExpanded(prop.Ids(), prop.ExpandedDefault());
}

void TPropertyNodeCollapser::SetExpanded(const TPropertyIds& ids, bool expanded)
{
    // Collapsing stores a record with 0 instead of removing it, so the row stays collapsed even if
    // it expands by default. Forget is what returns it to its default.
    const TCollapserRecord record{ids, expanded ? 1 : 0};
    Replace(&record);
}

void TPropertyNodeCollapser::SetExpanded(const TProperty& prop, bool expanded)
{
    SetExpanded(prop.Ids(), expanded);
}

void TPropertyNodeCollapser::Forget(const TPropertyIds& ids)
{
    const TCollapserRecord key{ids, 0};
    Remove(&key, true);
}

TPropertyNodeRowNumber::TPropertyNodeRowNumber() : TCustomPropertyIdsPack(sizeof(TRowNumberRecord))
{
}

int32_t TPropertyNodeRowNumber::GetRowNumber(const TPropertyIds& ids,
                                             int32_t defaultRowNumber) const
{
    TRowNumberRecord key{ids, 0};
    TRowNumberRecord found{};
    // The stored number is returned as it is, with no clamping to a row's allowed range.
    return Lookup(&key, &found) ? found.RowNumber : defaultRowNumber;
}

int32_t TPropertyNodeRowNumber::GetRowNumber(const TProperty& prop, int32_t defaultRowNumber) const
{
    return GetRowNumber(prop.Ids(), defaultRowNumber);
}

void TPropertyNodeRowNumber::SetRowNumber(const TPropertyIds& ids, int32_t rowNumber)
{
    const TRowNumberRecord record{ids, rowNumber};
    Replace(&record);
}

void TPropertyNodeRowNumber::SetRowNumber(const TProperty& prop, int32_t rowNumber)
{
    SetRowNumber(prop.Ids(), rowNumber);
}

// Rows ask on every expansion and layout, long after start-up, and cannot be
// handed the memories: they are found through the running program.
TPropertyNodeCollapser& PropertyNodeCollapser()
{
    return TProgramUnits::Running<TPropertyNodeCollapser>(SInspectorUnit);
}

TPropertyNodeRowNumber& PropertyNodeRowNumbers()
{
    // Both memories live in the same unit; the type argument tells them apart.
    return TProgramUnits::Running<TPropertyNodeRowNumber>(SInspectorUnit);
}

} // namespace ovl
