#pragma once
// The twin of an item of a linked database; folders' and datasets' twins
// extend it.

#include "base/automation/AutomationBase.h"
#include "databases/linked/LinkedDatabaseItem.h"
#include "typelibs/documents/DatabaseInterfaceIntf.h"

namespace ovl {

/// "У корневой папки нет родительской папки": GetParent of a root folder.
inline constexpr const char* SRootHasNoParent = "У корневой папки нет родительской папки";

/// The members of ILinkedDatabaseItem over an item it does not own, for any
/// interface I that begins with them.
template <class I> class TCLinkedDatabaseItemImpl : public TAutoImpl<TComAutoObject, I> {
public:
    /// The item, or nullptr once it is gone.
    TLinkedDatabaseItem* LinkedDatabaseItem() const { return FLinkedDatabaseItem.get(); }

    ComResult<std::int32_t> GetImageIndex() override
    {
        return FLinkedDatabaseItem.Call(-1, [](auto& i) { return i.GetImageIndex(); });
    }
    ComResult<std::string> GetTypeName() override
    {
        return FLinkedDatabaseItem.Call(std::string(), [](auto& i) { return i.GetTypeName(); });
    }
    ComResult<void> CopyToClipboard() override;
    ComResult<ComPtr<ILinkedDatabase>> GetLinkedDatabase() override;
    ComResult<ComPtr<ILinkedDatabaseFolder>> GetParent() override;
    ComResult<std::int32_t> GetID() override
    {
        return FLinkedDatabaseItem.Call(0, [](auto& i) { return i.ID(); });
    }
    ComResult<std::string> GetName() override
    {
        return FLinkedDatabaseItem.Call(std::string(), [](auto& i) { return i.Name(); });
    }
    ComResult<void> SetName(const std::string& Value) override
    {
        return FLinkedDatabaseItem.Do([&](auto& i) { i.SetName(Value); });
    }

protected:
    explicit TCLinkedDatabaseItemImpl(TLinkedDatabaseItem* AItem)
    {
        FLinkedDatabaseItem.Attach(AItem, false);
    }

    /// fn(item as TItem) as an automation result; `neutral` once the item is
    /// gone.
    template <class TItem, class R, class F> ComResult<R> CallAs(R neutral, F&& fn) const noexcept
    {
        return FLinkedDatabaseItem.template CallAs<TItem>(std::move(neutral), std::forward<F>(fn));
    }
    /// fn(item as TItem); nothing once the item is gone.
    template <class TItem, class F> ComResult<void> DoAs(F&& fn) const noexcept
    {
        return FLinkedDatabaseItem.template DoAs<TItem>(std::forward<F>(fn));
    }

private:
    TTwinRef<TLinkedDatabaseItem> FLinkedDatabaseItem{*this};
};

} // namespace ovl
