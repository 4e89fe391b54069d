#pragma once
// A list of the records of a lookup source: shows their list fields and
// stands for their key field's value.

#include "platform/dataset/DataSource.h"
#include "platform/rtl/Variant.h"

#include <QListWidget>

#include <string>
#include <vector>

namespace ovl {

/// Lists the records of ListSource's dataset by ListField (";"-separated
/// names, shown joined by ", "); KeyValue is the KeyField value of the chosen
/// line. The records are read when the source or fields change, or on Fill.
class TDBLookupListBox : public QListWidget {
public:
    explicit TDBLookupListBox(QWidget* parent = nullptr);
    ~TDBLookupListBox() override;

    TDataSource* ListSource() const { return FListLink.DataSource(); }
    /// The source of the records listed (nullptr: none). Not owned.
    void SetListSource(TDataSource* value);
    const std::string& KeyField() const { return FKeyField; }
    void SetKeyField(const std::string& value);
    const std::string& ListField() const { return FListField; }
    void SetListField(const std::string& value);
    /// The field of the edited dataset the key is written to (informative).
    const std::string& DataField() const { return FDataField; }
    void SetDataField(const std::string& value) { FDataField = value; }
    /// Lines shown at once when the list drops down.
    int RowCount() const { return FRowCount; }
    void SetRowCount(int value) { FRowCount = value; }

    /// Key of the chosen line (null when none); setting chooses its line.
    Variant KeyValue() const;
    void SetKeyValue(const Variant& value);
    /// Reads the records of the list source again.
    void Fill();
    /// Height in pixels of RowCount lines (fewer when there are fewer).
    int DropDownHeight() const;

private:
    class TListLink : public TDataLink {
    public:
        explicit TListLink(TDBLookupListBox& owner) : FOwner(owner) {}

    protected:
        void ActiveChanged() override { FOwner.Fill(); }
        void LayoutChanged() override { FOwner.Fill(); }

    private:
        TDBLookupListBox& FOwner;
    };

    TListLink FListLink{*this};
    std::string FKeyField;
    std::string FListField;
    std::string FDataField;
    int FRowCount = 7;
    std::vector<Variant> FKeys;
};

} // namespace ovl
