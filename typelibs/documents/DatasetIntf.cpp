/*
 * Publishes the field and dataset interfaces to automation callers by pairing each member's public
 * name with a pointer to the C++ method behind it. Each interface has one table, built on the
 * first call of its DispatchTable and handed out by reference from then on. The entries point at
 * pure virtual methods, so a call made through one runs the override of the object it is made on,
 * and building a table needs no object. Getters and setters stand here as ordinary methods, under
 * names such as GetValue and SetValue, rather than as properties.
 */
#include "typelibs/documents/DatasetIntf.h"

namespace ovl {

// The compiler checks the method pointer but not the quoted name beside it. Renaming a C++ method
// therefore leaves the published name as it was, and a method declared in the class but not
// entered here compiles and stays out of the table.
const TDispatchTable& IField::DispatchTable()
{
    using I = IField;
    // Being local, the table is constructed when control first gets here. C++ makes other threads
    // wait for that, and tries again on the next call if construction throws.
    static const TDispatchTable table{
        DispMethod("GetFieldName", &I::GetFieldName),
        DispMethod("GetDisplayName", &I::GetDisplayName),
        DispMethod("GetDataType", &I::GetDataType),
        DispMethod("GetAlignment", &I::GetAlignment),
        DispMethod("GetDefaultExpression", &I::GetDefaultExpression),
        DispMethod("GetDisplayWidth", &I::GetDisplayWidth),
        DispMethod("GetLookupDataSet", &I::GetLookupDataSet),
        DispMethod("GetLookupKeyFields", &I::GetLookupKeyFields),
        DispMethod("GetLookupResultField", &I::GetLookupResultField),
        DispMethod("GetKeyFields", &I::GetKeyFields),
        DispMethod("GetLookupCache", &I::GetLookupCache),
        DispMethod("GetOrigin", &I::GetOrigin),
        DispMethod("GetReadOnly", &I::GetReadOnly),
        DispMethod("GetRequired", &I::GetRequired),
        DispMethod("GetVisible", &I::GetVisible),
        DispMethod("GetValue", &I::GetValue),
        DispMethod("SetValue", &I::SetValue),
        DispMethod("GetAsString", &I::GetAsString),
        DispMethod("SetAsString", &I::SetAsString),
        DispMethod("GetAsInteger", &I::GetAsInteger),
        DispMethod("SetAsInteger", &I::SetAsInteger),
        DispMethod("GetAsFloat", &I::GetAsFloat),
        DispMethod("SetAsFloat", &I::SetAsFloat),
        DispMethod("GetAsBoolean", &I::GetAsBoolean),
        DispMethod("SetAsBoolean", &I::SetAsBoolean),
        DispMethod("GetAsDateTime", &I::GetAsDateTime),
        DispMethod("SetAsDateTime", &I::SetAsDateTime),
        DispMethod("GetIsNull", &I::GetIsNull),
        DispMethod("GetLookup", &I::GetLookup),
        DispMethod("GetDisplayText", &I::GetDisplayText),
        DispMethod("GetCalculated", &I::GetCalculated),
        DispMethod("GetCanModify", &I::GetCanModify),
        DispMethod("GetSize", &I::GetSize),
        DispMethod("IsBlob", &I::IsBlob),
        DispMethod("Clear", &I::Clear),
        DispMethod("RefreshLookupList", &I::RefreshLookupList),
        DispMethod("FocusControl", &I::FocusControl),
    };
    return table;
}

// GetEof is true for a twin whose dataset is gone, so a caller's loop of First, then Next until
// GetEof, ends at once.
const TDispatchTable& IDataset::DispatchTable()
{
    using I = IDataset;
    // The pointers need no cast because no method name here is overloaded; a second SetIndex with
    // other parameters would make &I::SetIndex ambiguous.
    static const TDispatchTable table{
        DispMethod("GetFieldCount", &I::GetFieldCount),
        DispMethod("GetFields", &I::GetFields),
        DispMethod("Append", &I::Append),
        DispMethod("Cancel", &I::Cancel),
        DispMethod("CheckBrowseMode", &I::CheckBrowseMode),
        DispMethod("ClearFields", &I::ClearFields),
        DispMethod("Close", &I::Close),
        DispMethod("Delete", &I::Delete),
        DispMethod("DisableControls", &I::DisableControls),
        DispMethod("Edit", &I::Edit),
        DispMethod("EnableControls", &I::EnableControls),
        DispMethod("FindField", &I::FindField),
        DispMethod("First", &I::First),
        DispMethod("Insert", &I::Insert),
        DispMethod("IsEmpty", &I::IsEmpty),
        DispMethod("IsSequenced", &I::IsSequenced),
        DispMethod("Last", &I::Last),
        DispMethod("Locate", &I::Locate),
        DispMethod("MoveBy", &I::MoveBy),
        DispMethod("Next", &I::Next),
        DispMethod("Open", &I::Open),
        DispMethod("Post", &I::Post),
        DispMethod("Prior", &I::Prior),
        DispMethod("Refresh", &I::Refresh),
        DispMethod("GetBof", &I::GetBof),
        DispMethod("GetBookmark", &I::GetBookmark),
        DispMethod("SetBookmark", &I::SetBookmark),
        DispMethod("GetCanModify", &I::GetCanModify),
        DispMethod("GetEof", &I::GetEof),
        DispMethod("GetRecordCount", &I::GetRecordCount),
        DispMethod("GetRecNo", &I::GetRecNo),
        DispMethod("SetRecNo", &I::SetRecNo),
        DispMethod("GetFilter", &I::GetFilter),
        DispMethod("SetFilter", &I::SetFilter),
        DispMethod("GetFiltered", &I::GetFiltered),
        DispMethod("SetFiltered", &I::SetFiltered),
        DispMethod("GetActive", &I::GetActive),
        DispMethod("SetActive", &I::SetActive),
        DispMethod("FindFieldByDisplayName", &I::FindFieldByDisplayName),
        DispMethod("GetIndexNames", &I::GetIndexNames),
        DispMethod("GetIndexName", &I::GetIndexName),
        DispMethod("SetIndex", &I::SetIndex),
    };
    return table;
}

} // namespace ovl
