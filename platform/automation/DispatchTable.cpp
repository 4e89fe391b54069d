/*
 * Finds dispatch members by name and calls them by identifier, which is the member's position
 * counted from 1. IDOfName turns a name into that number, and Invoke picks the invoker for the
 * requested kind of access and passes self and the arguments through to it.
 */
#include "platform/automation/DispatchTable.h"

#include "platform/rtl/TextCase.h"

namespace ovl {

std::uint32_t TDispValue<std::uint32_t>::From(const Variant& v)
{
    const std::int64_t value = v.AsInt64();
    if (value < 0 || value > 0xFFFFFFFFLL)
        throw EVariantOverflowError("Arithmetic overflow");
    return static_cast<std::uint32_t>(value);
}

TDispatchTable::TDispatchTable(std::initializer_list<TDispMember> members) : FMembers(members) {}

TDispatchTable::TDispatchTable(const TDispatchTable& base,
                               std::initializer_list<TDispMember> members)
    : FMembers(base.FMembers)
{
    // Appending keeps the base identifiers: after a base of 3 members, the first new one gets 4.
    FMembers.insert(FMembers.end(), members);
}

ComResult<TDispID> TDispatchTable::IDOfName(std::string_view name) const
{
    for (std::size_t i = 0; i < FMembers.size(); ++i) {
        if (SameText(FMembers[i].Name, name))
            return static_cast<TDispID>(i + 1);
    }
    return TComError{DISP_E_UNKNOWNNAME, std::string(SUnknownName) + ": " + std::string(name)};
}

Variant TDispatchTable::Invoke(IDispatch& self, TDispID id, TInvokeKind kind, TDispArgs& args) const
{
    if (id < 1 || id > Count())
        throw EOleException(SMemberNotFound, DISP_E_MEMBERNOTFOUND);
    const TDispMember& m = FMembers[id - 1];
    const TDispInvoker* invoker = nullptr;
    // Read bits win over write bits in a combined kind; a put by reference falls back to Put when
    // PutRef is empty.
    if (kind & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))
        invoker = &m.Get;
    else if (kind & DISPATCH_PROPERTYPUTREF)
        invoker = m.PutRef ? &m.PutRef : &m.Put;
    else if (kind & DISPATCH_PROPERTYPUT)
        invoker = &m.Put;
    if (!invoker || !*invoker)
        throw EOleException(std::string(SMemberNotFound) + ": " + m.Name, DISP_E_MEMBERNOTFOUND);
    return (*invoker)(self, args);
}

} // namespace ovl
