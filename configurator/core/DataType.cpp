/*
 * Keeps a data type and its attributes in step with their rows in DictObjectTypes and Attribute.
 * Post writes the type's row first and then, through PostAttributes, one row per attribute,
 * because each of those stores the type's id; the statements come from TObjModifyQuery and run
 * through the caller's TLockSteps. Refresh goes the other way, reading the type's row by id and
 * replacing the whole attribute list. Ids in memory follow the transaction: a failed Post puts
 * back the ones it started with.
 */
#include "configurator/core/DataType.h"

#include "configurator/core/ModelShape.h"
#include "configurator/core/RowWriter.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"

#include <cstddef>

namespace ovl {

// The pointer must not be null, since it is dereferenced for the return value. The reference
// survives later additions, as the vector moves only pointers, and ends when the attribute is
// removed or the list re-read.
TAttribute& TDataType::AddAttribute(std::unique_ptr<TAttribute> attribute)
{
    FAttributes.push_back(std::move(attribute));
    return *FAttributes.back();
}

void TDataType::RemoveAttribute(size_t index)
{
    if (index < FAttributes.size())
        FAttributes.erase(FAttributes.begin() + std::ptrdiff_t(index));
}

void TDataType::Post(TADOConnection& connection, const TPostCheck& check, const TLockSteps& steps)
{
    // Ids given inside a transaction that is rolled back must not stay.
    const int oldID = FID;
    std::vector<int> oldAttributeIDs;
    for (const auto& a : FAttributes)
        oldAttributeIDs.push_back(a->ID());

    // Stands outside the try: when no transaction could begin, there are no ids to put back and
    // nothing to roll back.
    connection.BeginTrans();
    try {
        if (check)
            check(connection);
        CheckModelShape(connection, true);
        TObjModifyQuery writer(connection, FID, "ID", "DictObjectTypes");
        writer.AddStrAttribute("LogicalName", FLogicalName);
        writer.AddStrAttribute("PhysicalName", FPhysicalName);
        writer.AddIntAttribute("ParentTypeID", FParentTypeID);
        int id = FID;
        // Another program's lock on the row (FOR UPDATE, FOR SHARE) is met
        // here, past the check's lock on the tables.
        steps.Run(connection, [&] { id = writer.Exec(false, true); });
        // Set before the attributes are written, as they store FID in ObjectTypeID; for a new type
        // it would still be 0 there.
        FID = id;
        PostAttributes(connection, steps);
        connection.CommitTrans();
    } catch (...) {
        // The ids go back before the rollback, so they are right even if that raises. Old ids are
        // matched by index, so the list must keep its length and order during Post.
        FID = oldID;
        for (size_t i = 0; i < FAttributes.size(); ++i)
            FAttributes[i]->SetID(oldAttributeIDs[i]);
        if (connection.InTransaction())
            connection.RollbackTrans();
        throw;
    }
}

void TDataType::PostAttributes(TADOConnection& connection, const TLockSteps& steps)
{
    for (const auto& a : FAttributes) {
        TObjModifyQuery writer(connection, a->ID(), "ID", "Attribute");
        writer.AddStrAttribute("LogicalName", a->LogicalName());
        writer.AddStrAttribute("PhysicalName", a->PhysicalName());
        writer.AddIntAttribute("DataTypeID", a->DataTypeID());
        writer.AddIntAttribute("IsNullable", a->IsNullable() ? 1 : 0);
        writer.AddIntAttribute("ObjectTypeID", FID);
        int id = a->ID();
        steps.Run(connection, [&] { id = writer.Exec(false, true); });
        a->SetID(id);
    }
}

void TDataType::Refresh(TADOConnection& connection)
{
    {
        TADOQuery query(connection);
        query.SetSQL("SELECT * FROM DictObjectTypes WHERE ID = " + std::to_string(FID));
        query.Open();
        if (!query.IsEmpty())
            ReadFields(query);
    }
    RefreshAttributes(connection);
}

void TDataType::ReadFields(const TADOQuery& row)
{
    FLogicalName = row.FieldByName("LogicalName").AsString();
    FPhysicalName = row.FieldByName("PhysicalName").AsString();
    FParentTypeID = int(row.FieldByName("ParentTypeID").AsInteger());
}

// Frees the old attribute objects, so references taken from the list before the call are no longer
// valid.
void TDataType::RefreshAttributes(TADOConnection& connection)
{
    // Read everything before the list changes, so a failure keeps the old list.
    FAttributes = ReadAttributes(connection, FID);
}

std::vector<std::unique_ptr<TAttribute>> TDataType::ReadAttributes(TADOConnection& connection,
                                                                   int typeID)
{
    TADOQuery query(connection);
    // In id order, not the server's: an unordered SELECT gives an edited row last.
    query.SetSQL("SELECT * FROM Attribute WHERE ObjectTypeID = " + std::to_string(typeID) +
                 " ORDER BY ID");
    query.Open();
    std::vector<std::unique_ptr<TAttribute>> attributes;
    for (; !query.Eof(); query.Next()) {
        auto a = std::make_unique<TAttribute>();
        a->SetID(int(query.FieldByName("ID").AsInteger()));
        a->SetLogicalName(query.FieldByName("LogicalName").AsString());
        a->SetPhysicalName(query.FieldByName("PhysicalName").AsString());
        a->SetIsNullable(query.FieldByName("IsNullable").AsInteger() != 0);
        a->SetDataTypeID(int(query.FieldByName("DataTypeID").AsInteger()));
        attributes.push_back(std::move(a));
    }
    return attributes;
}

} // namespace ovl
