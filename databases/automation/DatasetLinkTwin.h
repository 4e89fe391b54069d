#pragma once
// The twin of a link of records to a linked dataset.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/DatabaseInterfaceIntf.h"

namespace ovl {

class TDatasetLink;

/// "Связь не входит в список связей": GetOwner of a link without a list.
inline constexpr const char* SLinkInNoList = "Связь не входит в список связей";
/// "Недопустимый способ добавления записей: %d": an add mode outside 0..2.
inline constexpr const char* SBadLinkAddMode = "Недопустимый способ добавления записей: %d";

/// IDatasetLink over a TDatasetLink, which it does not own.
class TCDatasetLink final : public TAutoImpl<TComAutoObject, IDatasetLink> {
public:
    explicit TCDatasetLink(TDatasetLink* ALink);
    /// The link, or nullptr once it is gone.
    TDatasetLink* DatasetLink() const { return FDatasetLink.get(); }

    ComResult<ComPtr<ILinkedDataset>> GetLinkedDataset() override;
    ComResult<std::int32_t> GetImageIndex() override;
    ComResult<void> MoveUp() override;
    ComResult<void> MoveDown() override;
    ComResult<std::string> GetName() override;
    ComResult<std::string> GetDescription() override;
    ComResult<void> SetDescription(const std::string& Value) override;
    ComResult<std::string> GetCaption() override;
    ComResult<std::string> GetMasterFields() override;
    ComResult<void> SetMasterFields(const std::string& Value) override;
    ComResult<std::string> GetDetailFields() override;
    ComResult<void> SetDetailFields(const std::string& Value) override;
    ComResult<std::int32_t> GetAddMode() override;
    ComResult<void> SetAddMode(std::int32_t Value) override;
    ComResult<ComPtr<IDatasetLinks>> GetOwner() override;
    ComResult<ComPtr<IDatasetLinks>> GetSubLinks() override;
    ComResult<std::string> GetInterfaceID() override;
    ComResult<void> SetInterfaceID(const std::string& Value) override;
    ComResult<std::int32_t> GetDatabaseID() override;
    ComResult<void> SetDatabaseID(std::int32_t Value) override;
    ComResult<std::int32_t> GetDatasetID() override;
    ComResult<void> SetDatasetID(std::int32_t Value) override;
    ComResult<bool> GetShowCaption() override;
    ComResult<void> SetShowCaption(bool Value) override;

private:
    TTwinRef<TDatasetLink> FDatasetLink{*this};
};

/// The link's twin, made on the first request.
ComPtr<IDatasetLink> Com(TDatasetLink& Link);

} // namespace ovl
