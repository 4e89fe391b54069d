#pragma once
// The twin of a list of dataset links.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/DatabaseInterfaceIntf.h"

namespace ovl {

class TDatasetLinks;

/// IDatasetLinks over a TDatasetLinks, which it does not own.
class TCDatasetLinks final : public TAutoImpl<TComAutoObject, IDatasetLinks> {
public:
    explicit TCDatasetLinks(TDatasetLinks* ALinks);
    /// The list, or nullptr once it is gone.
    TDatasetLinks* DatasetLinks() const { return FDatasetLinks.get(); }

    ComResult<ComPtr<IDatasetLink>> Add() override;
    ComResult<void> Delete(std::int32_t Index) override;
    ComResult<void> Move(std::int32_t FromIndex, std::int32_t ToIndex) override;
    ComResult<std::int32_t> GetCount() override;
    ComResult<ComPtr<IDatasetLink>> GetLink(std::int32_t Index) override;

private:
    TTwinRef<TDatasetLinks> FDatasetLinks{*this};
};

/// The list's twin, made on the first request.
ComPtr<IDatasetLinks> Com(TDatasetLinks& Links);

} // namespace ovl
