/*
 * Stores one dataset link as named values and reads it back, or reads it from the old compact
 * form, where the version decides which values are present. The named reader assigns every member,
 * so a reused record keeps nothing of its former link. The old reader skips members its version
 * lacks and fills in the caller's defaults at the end.
 */
#include "databases/browser/DatasetLinkVariant.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "databases/linked/LinkedDatabaseTexts.h"
#include "platform/io/Stream.h"

#include <array>

namespace ovl {

void SaveDatasetLink(TPropertyStream& Stream, const TDatasetLinkVariant& Link)
{
    Stream.WriteString("Condition", Link.Condition, "");
    // A null interface is not written at all; LoadDatasetLink turns the absent value back into
    // null.
    if (Link.LinkInterfaceID != TGUID{})
        Stream.WriteGUID("LinkInterfaceID", Link.LinkInterfaceID);
    // The defaults for both ids must equal those in LoadDatasetLink, which are -1 and not the 0 a
    // new record starts with.
    Stream.WriteInteger("LinkDatabaseID", Link.LinkDatabaseID, -1);
    Stream.WriteInteger("LinkDatasetID", Link.LinkDatasetID, -1);
    Stream.WriteString("LinkField", Link.LinkField, "");
    Stream.WriteString("LinkFilter", Link.LinkFilter, "");
    Stream.WriteInteger("InterDatasetID", Link.InterDatasetID, 0);
    Stream.WriteString("InterMasterField", Link.InterMasterField, "");
    Stream.WriteString("InterDetailField", Link.InterDetailField, "");
}

void LoadDatasetLink(TPropertyStream& Stream, TDatasetLinkVariant& Link)
{
    Link.Condition = Stream.ReadString("Condition", "");
    if (!Stream.ReadGUID("LinkInterfaceID", Link.LinkInterfaceID))
        Link.LinkInterfaceID = TGUID{};
    Link.LinkDatabaseID = Stream.ReadInteger("LinkDatabaseID", -1);
    Link.LinkDatasetID = Stream.ReadInteger("LinkDatasetID", -1);
    Link.LinkField = Stream.ReadString("LinkField", "");
    Link.LinkFilter = Stream.ReadString("LinkFilter", "");
    Link.InterDatasetID = Stream.ReadInteger("InterDatasetID", 0);
    Link.InterMasterField = Stream.ReadString("InterMasterField", "");
    Link.InterDetailField = Stream.ReadString("InterDetailField", "");
}

TGUID ReadOldStreamGUID(TStream& Stream)
{
    std::array<std::uint8_t, 16> Bytes{};
    Stream.ReadBuffer(Bytes.data(), 16);
    return TGUID::FromBytes(Bytes);
}

void LoadDatasetLinkFromOldStream(TStream& Stream, TDatasetLinkVariant& Link,
                                  const TGUID& DefaultInterfaceID, std::int32_t DefaultDatabaseID)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 3, SOldLinkRecord);
    Link.Condition = ReadStreamString(Stream);
    // Version 1 has neither value. The members keep what the record held, null and 0 in a new one,
    // which the replacements below turn into the defaults.
    if (Version >= 2) {
        Link.LinkInterfaceID = ReadOldStreamGUID(Stream);
        Link.LinkDatabaseID = ReadStreamInteger(Stream);
    }
    Link.LinkDatasetID = ReadStreamInteger(Stream);
    Link.LinkField = ReadStreamString(Stream);
    if (Version >= 3)
        Link.LinkFilter = ReadStreamString(Stream);
    Link.InterDatasetID = ReadStreamInteger(Stream);
    Link.InterMasterField = ReadStreamString(Stream);
    Link.InterDetailField = ReadStreamString(Stream);
    // The replacements apply to every version, stored values included: a version 3 record with
    // database id -1 and a default of 7 ends up with 7.
    if (Link.LinkInterfaceID == TGUID{})
        Link.LinkInterfaceID = DefaultInterfaceID;
    if (Link.LinkDatabaseID <= 0)
        Link.LinkDatabaseID = DefaultDatabaseID;
}

} // namespace ovl
