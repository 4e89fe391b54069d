/*
 * Publishes a linked client dataset as an automation object, adding the provider name and command
 * text to the general dataset members. It extends the dataset twin directly, not the BDE one, so
 * no BDE setting appears on it. Both strings live in the dataset; the twin only forwards them.
 */
#pragma once
// The twin of TLinkedClientDataset (ILinkedClientDataset).

#include "databases/automation/LinkedDatasetTwin.h"
#include "databases/linked/remote/LinkedClientDataset.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// ILinkedClientDataset over a TLinkedClientDataset it does not own.
class TCLinkedClientDataset final : public TCLinkedDatasetImpl<ILinkedClientDataset> {
public:
    explicit TCLinkedClientDataset(TLinkedClientDataset* AObject)
        : TCLinkedDatasetImpl<ILinkedClientDataset>(AObject)
    {
    }

    ComResult<std::string> ProviderName() override
    {
        return CallAs<TLinkedClientDataset>(
            std::string(), [](TLinkedClientDataset& o) { return std::string(o.ProviderName()); });
    }
    ComResult<void> SetProviderName(const std::string& Value) override
    {
        return DoAs<TLinkedClientDataset>(
            [&](TLinkedClientDataset& o) { o.SetProviderName(Value); });
    }
    ComResult<std::string> CommandText() override
    {
        // An empty string may mean no text or no dataset.
        return CallAs<TLinkedClientDataset>(
            std::string(), [](TLinkedClientDataset& o) { return std::string(o.CommandText()); });
    }
    ComResult<void> SetCommandText(const std::string& Value) override
    {
        return DoAs<TLinkedClientDataset>(
            [&](TLinkedClientDataset& o) { o.SetCommandText(Value); });
    }
};

} // namespace ovl
