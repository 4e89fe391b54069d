/*
 * Copies a calculated field and moves it to and from its two stored forms. The property stream
 * matches values by name; the old compact form has no names, so its values must be read in exactly
 * the order written here. Both readers send the type byte through one range check before it
 * becomes an enum value. The twin slot takes no part in copying or storing.
 */
#include "databases/browser/CalcField.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "platform/io/Stream.h"

namespace ovl {

namespace {

// A stored type past the known ones (a damaged or newer file) reads as a
// string field.
TFieldType StoredFieldType(std::uint8_t Value)
{
    return Value < FieldTypeCount ? static_cast<TFieldType>(Value) : ftString;
}

} // namespace

void TCalcField::Assign(const TCalcField& Source)
{
    FFieldName = Source.FFieldName;
    FDataType = Source.FDataType;
    FExpression = Source.FExpression;
    FFieldSize = Source.FFieldSize;
}

bool TCalcField::EditProperties(const TBrowserItemDialogs& Dialogs)
{
    return Dialogs.ShowCalcFieldDialog(*this);
}

void TCalcField::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteString("FieldName", FFieldName, "");
    Stream.WriteByte("DataType", static_cast<std::uint8_t>(FDataType), ftString);
    Stream.WriteString("Expression", FExpression, "");
    Stream.WriteInteger("FieldSize", FFieldSize, 0);
}

void TCalcField::LoadFrom(TPropertyStream& Stream)
{
    FFieldName = Stream.ReadString("FieldName", "");
    FDataType = StoredFieldType(Stream.ReadByte("DataType", ftString));
    FExpression = Stream.ReadString("Expression", "");
    FFieldSize = Stream.ReadInteger("FieldSize", 0);
}

void TCalcField::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 2, "TCalcField");
    FFieldName = ReadStreamString(Stream);
    FDataType = StoredFieldType(ReadStreamByte(Stream));
    FExpression = ReadStreamString(Stream);
    // Version 1 records end at the expression, so reading a size would take bytes of whatever
    // follows. The field then keeps its present size, 0 for one just added.
    if (Version >= 2)
        FFieldSize = ReadStreamInteger(Stream);
}

} // namespace ovl
