/*
 * Lets automation callers read and change one link of records to a dataset by running their calls
 * on the TDatasetLink attached in the constructor. Getters carry a neutral value for the time
 * after the link is gone. The add mode travels as an integer and the interface identifier as GUID
 * text, and both are converted before the link's setter is called. The related dataset, owning
 * list and sub-links come back as twins.
 */
#include "databases/automation/DatasetLinkTwin.h"

#include "databases/automation/DatasetLinksTwin.h"
#include "databases/automation/LinkedTwins.h"
#include "databases/interfaces/DatasetLink.h"
#include "databases/interfaces/SubDatasetLinks.h"
#include "databases/linked/LinkedDataset.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Guid.h"

namespace ovl {

TCDatasetLink::TCDatasetLink(TDatasetLink* ALink)
{
    FDatasetLink.Attach(ALink, false);
}

ComPtr<IDatasetLink> Com(TDatasetLink& Link)
{
    return TwinOf<TCDatasetLink, IDatasetLink>(Link);
}

// Each member forwards to the link; the first argument of Call is the answer
// once the link is gone.

ComResult<ComPtr<ILinkedDataset>> TCDatasetLink::GetLinkedDataset()
{
    // A link may name a dataset that is not to be found, so the pointer goes through ComOrNil and
    // the caller gets an empty reference, not an error.
    return FDatasetLink.Call(ComPtr<ILinkedDataset>(),
                             [](auto& l) { return ComOrNil(l.FindLinkedDataset()); });
}

ComResult<std::int32_t> TCDatasetLink::GetImageIndex()
{
    // -1 is the answer for a vanished link, because 0 would be the index of a real image.
    return FDatasetLink.Call(-1, [](auto& l) { return l.ImageIndex(); });
}

ComResult<void> TCDatasetLink::MoveUp()
{
    return FDatasetLink.Do([](auto& l) { l.MoveUp(); });
}

ComResult<void> TCDatasetLink::MoveDown()
{
    return FDatasetLink.Do([](auto& l) { l.MoveDown(); });
}

ComResult<std::string> TCDatasetLink::GetName()
{
    return FDatasetLink.Call(std::string(), [](auto& l) { return l.Name(); });
}

ComResult<std::string> TCDatasetLink::GetDescription()
{
    return FDatasetLink.Call(std::string(), [](auto& l) { return l.Description(); });
}

ComResult<void> TCDatasetLink::SetDescription(const std::string& Value)
{
    return FDatasetLink.Do([&](auto& l) { l.SetDescription(Value); });
}

ComResult<std::string> TCDatasetLink::GetCaption()
{
    return FDatasetLink.Call(std::string(), [](auto& l) { return l.Caption(); });
}

ComResult<std::string> TCDatasetLink::GetMasterFields()
{
    return FDatasetLink.Call(std::string(), [](auto& l) { return l.MasterFields(); });
}

ComResult<void> TCDatasetLink::SetMasterFields(const std::string& Value)
{
    return FDatasetLink.Do([&](auto& l) { l.SetMasterFields(Value); });
}

ComResult<std::string> TCDatasetLink::GetDetailFields()
{
    return FDatasetLink.Call(std::string(), [](auto& l) { return l.DetailFields(); });
}

ComResult<void> TCDatasetLink::SetDetailFields(const std::string& Value)
{
    return FDatasetLink.Do([&](auto& l) { l.SetDetailFields(Value); });
}

ComResult<std::int32_t> TCDatasetLink::GetAddMode()
{
    // The mode leaves as its ordinal, the same number SetAddMode takes; a vanished link answers 0.
    return FDatasetLink.Call(0, [](auto& l) { return std::int32_t(l.AddMode()); });
}

ComResult<void> TCDatasetLink::SetAddMode(std::int32_t Value)
{
    // An ordinal outside the enumeration would be stored as a mode that no
    // reader of the link knows; it is refused and the mode stays.
    return FDatasetLink.Do([&](auto& l) {
        // Compared as an integer before the cast, so an unknown ordinal is not turned into an
        // enumeration value. With modes 0 to 2, a Value of 3 or -1 raises with that number in the
        // message and E_INVALIDARG as its code, while 2 is stored.
        if (Value < damNone || Value > damAutoinc)
            throw EOleException(Format(SBadLinkAddMode, Value), E_INVALIDARG);
        l.SetAddMode(static_cast<TDatasetLinkAddMode>(Value));
    });
}

ComResult<ComPtr<IDatasetLinks>> TCDatasetLink::GetOwner()
{
    return FDatasetLink.Call(ComPtr<IDatasetLinks>(), [](auto& l) {
        // A live link outside a list raises SLinkInNoList, unlike a vanished one, which answers an
        // empty reference; the test also guards the dereference below.
        if (!l.Owner())
            throw Exception(SLinkInNoList);
        return Com(*l.Owner());
    });
}

ComResult<ComPtr<IDatasetLinks>> TCDatasetLink::GetSubLinks()
{
    return FDatasetLink.Call(ComPtr<IDatasetLinks>(), [](auto& l) {
        // Naming the base type makes Com work with TDatasetLinks, so the sub-links get the same
        // kind of twin as another list of links, whatever type SubLinks returns.
        TDatasetLinks& sub = l.SubLinks();
        return Com(sub);
    });
}

ComResult<std::string> TCDatasetLink::GetInterfaceID()
{
    return FDatasetLink.Call(std::string(), [](auto& l) { return GUIDToString(l.InterfaceID()); });
}

ComResult<void> TCDatasetLink::SetInterfaceID(const std::string& Value)
{
    // The text is converted first, so if StringToGUID raises, the link keeps its former
    // identifier.
    return FDatasetLink.Do([&](auto& l) { l.SetInterfaceID(StringToGUID(Value)); });
}

ComResult<std::int32_t> TCDatasetLink::GetDatabaseID()
{
    return FDatasetLink.Call(0, [](auto& l) { return l.DatabaseID(); });
}

ComResult<void> TCDatasetLink::SetDatabaseID(std::int32_t Value)
{
    return FDatasetLink.Do([&](auto& l) { l.SetDatabaseID(Value); });
}

ComResult<std::int32_t> TCDatasetLink::GetDatasetID()
{
    return FDatasetLink.Call(0, [](auto& l) { return l.DatasetID(); });
}

ComResult<void> TCDatasetLink::SetDatasetID(std::int32_t Value)
{
    return FDatasetLink.Do([&](auto& l) { l.SetDatasetID(Value); });
}

ComResult<bool> TCDatasetLink::GetShowCaption()
{
    return FDatasetLink.Call(false, [](auto& l) { return l.ShowCaption(); });
}

ComResult<void> TCDatasetLink::SetShowCaption(bool Value)
{
    return FDatasetLink.Do([&](auto& l) { l.SetShowCaption(Value); });
}

} // namespace ovl
