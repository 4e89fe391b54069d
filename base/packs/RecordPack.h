#pragma once
// Sorted pack of fixed-size records.

#include "base/packs/ValuePack.h"

#include <functional>

namespace ovl {

/// Message of a record pack made with a size below 1.
inline constexpr const char* SRecordPackSizeError = "Размер записи должен быть положительным";
/// Message of AddFrom between record packs of different record sizes.
inline constexpr const char* SRecordPackSizeMismatch = "Размеры записей пакетов не совпадают";

/// Sorted pack of records of RecordSize() bytes each, passed by address.
/// Records are ordered by the compare event, or by their bytes as unsigned
/// numbers when it is unassigned.
class TRecordPack : public TValuePack {
public:
    /// Order of the records at Value1 and Value2: negative, zero or positive.
    using TCompareEvent = std::function<int(const void* Value1, const void* Value2)>;
    /// Called for each entry with its record and attached object.
    using TRecordProc = std::function<void(const void* Value, TObject* AObject)>;

    /// A pack that owns no objects; raises when ARecordSize < 1.
    TRecordPack(int ARecordSize, TCompareEvent AOnCompare);

    /// Bytes of one record, at least 1.
    int RecordSize() const { return FRecordSize; }

    TPackNode Add(const void* Value, bool AllowDuplicates)
    {
        return AddObject(Value, nullptr, AllowDuplicates);
    }
    /// Inserts a copy of the record at Value with AObject attached; nullptr
    /// when refused as a duplicate.
    TPackNode AddObject(const void* Value, TObject* AObject, bool AllowDuplicates)
    {
        return InsertValue(Value, AObject, AllowDuplicates);
    }
    /// Deletes the entry of the record, or all its entries; true when one
    /// went.
    bool Remove(const void* Value, bool DeleteAllDuplicates)
    {
        return RemoveValue(Value, DeleteAllDuplicates);
    }
    bool Exists(const void* Value) const { return ValueExists(Value); }
    /// Node of an entry equal to the record, or nullptr.
    TPackNode FindNode(const void* Value) const { return FindValueNode(Value, false); }
    /// Sorted position of an entry equal to the record, or -1.
    int IndexOf(const void* Value) const { return ValueIndex(Value); }
    /// Attached object of the entry equal to the record; nullptr when absent.
    TObject* ObjectOf(const void* Value) const { return NodeObject(FindNode(Value)); }
    /// Copies the record of Node to Result (RecordSize() bytes); nothing for
    /// nullptr.
    void NodeValue(TPackNode Node, void* Result) const;
    /// Copies the record at sorted position Index to Result; raises when out
    /// of range.
    void ValueByIndex(int Index, void* Result) const { NodeValue(NodeByIndex(Index), Result); }

    /// Adds every record of Pack, without objects; raises when the record
    /// sizes differ.
    void AddFrom(const TRecordPack& Pack, bool AllowDuplicates);
    /// True when Pack has the same record size and its records compare equal
    /// in order; attached objects are ignored.
    bool Equals(const TRecordPack* Pack) const;
    /// Calls Proc for every entry, ascending or, with Reverse, descending.
    void Enumerate(const TRecordProc& Proc, bool Reverse) const { EnumerateNodes(Proc, Reverse); }

protected:
    int ValueSize() const override { return FRecordSize; }
    int CompareValues(const void* A, const void* B) const override;
    void CopyValue(void* Dest, const void* Source) override;

private:
    int FRecordSize;
    TCompareEvent FOnCompare;
};

} // namespace ovl
