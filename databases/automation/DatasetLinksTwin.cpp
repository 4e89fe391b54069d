/*
 * Serves a list of dataset links to automation callers by position: adding, deleting, moving,
 * counting and fetching run on the attached TDatasetLinks, which the twin does not own, and links
 * come back as twins.
 */
#include "databases/automation/DatasetLinksTwin.h"

#include "databases/automation/DatasetLinkTwin.h"
#include "databases/interfaces/DatasetLink.h"
#include "databases/interfaces/DatasetLinks.h"

namespace ovl {

TCDatasetLinks::TCDatasetLinks(TDatasetLinks* ALinks)
{
    FDatasetLinks.Attach(ALinks, false);
}

ComPtr<IDatasetLinks> Com(TDatasetLinks& Links)
{
    return TwinOf<TCDatasetLinks, IDatasetLinks>(Links);
}

ComResult<ComPtr<IDatasetLink>> TCDatasetLinks::Add()
{
    return FDatasetLinks.Call(ComPtr<IDatasetLink>(), [](auto& l) { return Com(l.Add(nullptr)); });
}

ComResult<void> TCDatasetLinks::Delete(std::int32_t Index)
{
    return FDatasetLinks.Do([&](auto& l) { l.Delete(Index); });
}

ComResult<void> TCDatasetLinks::Move(std::int32_t FromIndex, std::int32_t ToIndex)
{
    return FDatasetLinks.Do([&](auto& l) { l.Move(FromIndex, ToIndex); });
}

ComResult<std::int32_t> TCDatasetLinks::GetCount()
{
    return FDatasetLinks.Call(0, [](auto& l) { return l.Count(); });
}

ComResult<ComPtr<IDatasetLink>> TCDatasetLinks::GetLink(std::int32_t Index)
{
    // Index is not checked here, and Com needs a real link, so a bad index is left to Links to
    // deal with.
    return FDatasetLinks.Call(ComPtr<IDatasetLink>(), [&](auto& l) { return Com(l.Links(Index)); });
}

} // namespace ovl
