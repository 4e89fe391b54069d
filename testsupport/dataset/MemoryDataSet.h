/*
 * Keeps rows as optional byte vectors and serves them through the dataset framework's hooks.
 * GetRecord moves the cursor FCurRec and puts just the row's index and Id in the buffer; values
 * are read from FRows until InternalEdit or InternalInitRecord gives the buffer values of its own.
 * Field writes change those, and InternalPost carries them into FRows. Bookmarks hold a row's Id,
 * because inserts and deletes shift the indexes.
 */
#pragma once
// A record source written only on the dataset framework's internal API: rows
// of native field values in memory.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/io/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace ovl::test {

class TMemoryDataSet : public TDataSet {
public:
    using TValue = std::optional<std::vector<uint8_t>>;
    struct TRow {
        int64_t Id;
        // The value of a field stands at FieldNo - 1. nullopt is NULL, while an empty vector is a
        // value of no bytes.
        std::vector<TValue> Values;
    };

    // Closes while this class's hooks can still be reached; in the base destructor virtual calls
    // no longer come here.
    ~TMemoryDataSet() override { Close(); }

    bool CanModify() const override { return Active() && !FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    const std::vector<TRow>& Rows() const { return FRows; }
    /// How often each hook ran, for tests that count them.
    int OpenCount = 0;

    bool GetFieldData(const TField& field, void* buffer, bool native = true) override
    {
        // Values has slots for data fields; other kinds are left to the base class.
        if (field.FieldKind() != fkData)
            return TDataSet::GetFieldData(field, buffer, native);
        const TRec* rec = RecordOfState();
        if (!rec || field.FieldNo() < 1)
            return false;
        const TValue& value = ValuesOf(*rec)[size_t(field.FieldNo() - 1)];
        if (!value)
            return false;
        // A null buffer just asks whether there is a value. Otherwise it must have room for the
        // value's full size.
        if (buffer)
            std::memcpy(buffer, value->data(), value->size());
        return true;
    }

    void SetFieldData(TField& field, const void* buffer, bool native = true) override
    {
        if (field.FieldKind() != fkData) {
            TDataSet::SetFieldData(field, buffer, native);
            return;
        }
        CheckFieldWrite(field);
        TRec* rec = RecordOfState();
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        // A null buffer stores NULL; otherwise DataSize() bytes are copied, so the buffer must
        // hold that many.
        rec->Values[size_t(field.FieldNo() - 1)] =
            buffer ? TValue(std::vector<uint8_t>(bytes, bytes + field.DataSize())) : TValue();
        FieldWritten(field);
    }

    /// Blobs live in the record like other values; a writing stream stores
    /// its bytes when it is destroyed.
    std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode) override
    {
        if (mode != bmRead)
            CheckFieldWrite(field);
        auto stream = std::make_unique<TBlobStream>(*this, field, mode != bmRead);
        const TRec* rec = RecordOfState();
        // bmWrite starts with an empty stream; the other modes load the present value and go back
        // to its first byte.
        if (mode != bmWrite && rec && field.FieldNo() >= 1) {
            const TValue& value = ValuesOf(*rec)[size_t(field.FieldNo() - 1)];
            if (value && !value->empty())
                stream->WriteBuffer(value->data(), int64_t(value->size()));
            stream->SetPosition(0);
        }
        return stream;
    }

    void SetRecNo(int value) override
    {
        CheckBrowseMode();
        // Numbers out of range are ignored without scroll events. Numbers start at 1, so record 3
        // is index 2.
        if (value < 1 || value > int(FRows.size()))
            return;
        Fire(BeforeScroll);
        FCurRec = value - 1;
        Resync();
        Fire(AfterScroll);
    }

protected:
    // Own tells where the values are: in FRows[Index] when false, in this buffer's Values when
    // true.
    struct TRec {
        int Index = -1;
        int64_t Id = 0;
        TBookmarkFlag Flag = bfCurrent;
        bool Own = false;
        std::vector<TValue> Values;
    };
    static TRec* Rec(TRecordBuffer buffer) { return reinterpret_cast<TRec*>(buffer); }

    // While fields are calculated or a filter runs, the record in question is in a buffer other
    // than the active one. Null means there is no current record.
    TRec* RecordOfState() const
    {
        switch (State()) {
        case dsCalcFields:
            return Rec(CalcBuffer());
        case dsFilter:
            return Rec(FilterBuffer());
        default:
            return HasRecord() ? Rec(ActiveBuffer()) : nullptr;
        }
    }
    // Reads must come through here: GetRecord clears Own but leaves old bytes in rec.Values.
    const std::vector<TValue>& ValuesOf(const TRec& rec) const
    {
        return rec.Own ? rec.Values : FRows[size_t(rec.Index)].Values;
    }

    void InternalOpen() override
    {
        ++OpenCount;
        FCurRec = -1;
        SetBookmarkSize(sizeof(int64_t));
        FOpen = true;
    }
    // FRows stays, so the rows are there again after the next open.
    void InternalClose() override { FOpen = false; }
    bool IsCursorOpen() const override { return FOpen; }
    void InternalInitFieldDefs() override {}
    // The buffer is a TRec that owns a vector, so it must be created and deleted as an object, not
    // handled as raw bytes.
    TRecordBuffer AllocRecordBuffer() override { return reinterpret_cast<TRecordBuffer>(new TRec); }
    void FreeRecordBuffer(TRecordBuffer& buffer) override
    {
        delete Rec(buffer);
        buffer = nullptr;
    }
    int GetRecordSize() const override { return int(sizeof(TRec)); }
    void InternalInitRecord(TRecordBuffer buffer) override
    {
        // A new record has no row in FRows yet, so it owns its values, which start as NULL.
        Rec(buffer)->Own = true;
        Rec(buffer)->Values.assign(size_t(FieldDefs().Count()), TValue());
    }
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool) override
    {
        const int count = int(FRows.size());
        // Rows the filter rejects are passed over in the direction of travel. With three rows,
        // gmNext from index 2 sets the cursor to 3 and answers grEOF; gmPrior then returns to
        // index 2.
        for (;;) {
            if (mode == gmNext) {
                if (FCurRec >= count - 1)
                    return FCurRec = count, grEOF;
                ++FCurRec;
            } else if (mode == gmPrior) {
                if (FCurRec <= 0)
                    return FCurRec = -1, grBOF;
                FCurRec = std::min(FCurRec, count) - 1;
            } else if (FCurRec < 0 || FCurRec >= count) {
                return grError;
            }
            // Filled before FilterRecord, because the filter reads its fields from this buffer.
            TRec* rec = Rec(buffer);
            rec->Index = FCurRec;
            rec->Id = FRows[size_t(FCurRec)].Id;
            rec->Flag = bfCurrent;
            rec->Own = false;
            if (!Filtered() || FilterRecord(buffer))
                return grOK;
            // gmCurrent may not move, so a rejected row is an error here; looping would test the
            // same row forever.
            if (mode == gmCurrent)
                return grError;
        }
    }
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override { return Rec(buffer)->Flag; }
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) override
    {
        Rec(buffer)->Flag = value;
    }
    void GetBookmarkData(TRecordBuffer buffer, void* data) const override
    {
        std::memcpy(data, &Rec(buffer)->Id, sizeof(int64_t));
    }
    void SetBookmarkData(TRecordBuffer buffer, const void* data) override
    {
        std::memcpy(&Rec(buffer)->Id, data, sizeof(int64_t));
    }
    void InternalGotoBookmark(const void* bookmark) override
    {
        int64_t id;
        std::memcpy(&id, bookmark, sizeof id);
        // Looked up by Id, since the row may have moved; a deleted row gives -1 and raises.
        FCurRec = IndexOf(id);
        if (FCurRec < 0)
            throw EDatabaseError("Закладка не найдена");
    }
    void InternalSetToRecord(TRecordBuffer buffer) override
    {
        // An inserted record gets its Id in InternalPost, so until then its Index is what places
        // it.
        if (Rec(buffer)->Flag == bfInserted)
            FCurRec = Rec(buffer)->Index;
        else
            TDataSet::InternalSetToRecord(buffer);
    }
    void InternalFirst() override { FCurRec = -1; }
    // One past the last row, so that the next gmPrior reads the last one, as gmNext after
    // InternalFirst reads the first.
    void InternalLast() override { FCurRec = int(FRows.size()); }
    // Counts the rows without regard to the filter.
    int GetRecordCount() const override { return int(FRows.size()); }
    int GetRecNo() const override
    {
        // The position among the unfiltered rows: index 4 is number 5 even when the filter hides
        // the others. An inserted record has -1.
        return HasRecord() && Rec(ActiveBuffer())->Flag == bfCurrent
                   ? Rec(ActiveBuffer())->Index + 1
                   : -1;
    }
    void InternalEdit() override
    {
        TRec* rec = Rec(ActiveBuffer());
        // Edits go to a copy, so FRows keeps the old values until InternalPost.
        rec->Values = FRows[size_t(rec->Index)].Values;
        rec->Own = true;
    }
    void InternalInsert() override
    {
        TRec* rec = Rec(ActiveBuffer());
        // An append goes behind the last row, an insert before the cursor's row; max turns the -1
        // of an empty dataset into 0.
        rec->Index = rec->Flag == bfEOF ? int(FRows.size()) : std::max(FCurRec, 0);
    }
    void InternalPost() override
    {
        TDataSet::InternalPost();
        TRec* rec = Rec(ActiveBuffer());
        if (State() == dsEdit) {
            // The row keeps its place and Id, so bookmarks to it still work.
            FRows[size_t(rec->Index)].Values = rec->Values;
            FCurRec = rec->Index;
            return;
        }
        const int at = std::clamp(rec->Index, 0, int(FRows.size()));
        FRows.insert(FRows.begin() + at, TRow{FNextId++, rec->Values});
        FCurRec = at;
    }
    void InternalDelete() override
    {
        // The cursor keeps the index, which now belongs to the following row: deleting index 1 of
        // three leaves it on the former index 2. After deleting the last row it equals the row
        // count.
        FCurRec = Rec(ActiveBuffer())->Index;
        FRows.erase(FRows.begin() + FCurRec);
    }

private:
    class TBlobStream : public TMemoryStream {
    public:
        TBlobStream(TMemoryDataSet& dataSet, TField& field, bool writing)
            : FDataSet(dataSet), FField(field), FWriting(writing)
        {
        }
        ~TBlobStream() override
        {
            TRec* rec = FWriting ? FDataSet.RecordOfState() : nullptr;
            // Without Own the record's Values are not read, so the bytes are dropped.
            if (!rec || !rec->Own)
                return;
            // An empty stream stores a value of no bytes, not NULL.
            rec->Values[size_t(FField.FieldNo() - 1)] =
                TValue(std::vector<uint8_t>(Memory(), Memory() + Size()));
            try {
                FDataSet.FieldWritten(FField);
            } catch (...) {
                // Swallowed: a failing change handler cannot be reported from a destructor.
            }
        }

    private:
        // Held by reference and used in the destructor: the dataset and the field must outlive the
        // stream.
        TMemoryDataSet& FDataSet;
        TField& FField;
        bool FWriting;
    };

    int IndexOf(int64_t id) const
    {
        // Inserts go in at the cursor, so the Ids are not in order and the search is linear.
        for (size_t i = 0; i < FRows.size(); ++i)
            if (FRows[i].Id == id)
                return int(i);
        return -1;
    }

    std::vector<TRow> FRows;
    // Ids are not reused, so a deleted row's bookmark cannot match a newer row.
    int64_t FNextId = 1;
    // Runs from -1, before the first row, to the row count, behind the last.
    int FCurRec = -1;
    bool FOpen = false;
    bool FReadOnly = false;
};

} // namespace ovl::test
