/*
 * Gives automation clients access to a depository through FDepository, which either borrows the
 * one passed to the constructor or owns the empty one that Initialize makes. The interface members
 * run their work as lambdas through Call or Do, so a depository that is gone yields a fallback
 * answer. Variant indexes are sorted into names and positions here before they reach the
 * depository.
 */
#include "base/automation/DepositoryTwin.h"

#include "base/storage/Depository.h"

namespace ovl {

namespace {

bool IsText(const Variant& v)
{
    return v.VarType() == varString || v.VarType() == varOleStr;
}

bool IsOrdinal(const Variant& v)
{
    switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varBoolean:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

} // namespace

TCDepository::TCDepository(TDepository* ADepository)
{
    FDepository.Attach(ADepository, false);
}

void TCDepository::Initialize()
{
    TComAutoObject::Initialize();
    // A depository passed to the constructor is already attached by now; only a twin made without
    // one gets its own, and true marks it as owned.
    if (!FDepository.get())
        FDepository.Attach(new TDepository, true);
}

ComPtr<IDepository> Com(TDepository& depository)
{
    return TwinOf<TCDepository, IDepository>(depository);
}

// Each member forwards to the depository; the first argument of Call is the
// answer without one.

ComResult<std::int32_t> TCDepository::Count()
{
    return FDepository.Call(0, [&](auto& d) { return d.Count(); });
}

ComResult<void> TCDepository::Clear()
{
    return FDepository.Do([&](auto& d) { d.Clear(); });
}

ComResult<Variant> TCDepository::Value(const Variant& Index)
{
    // Only string types select by name: the text "3" looks for an entry named 3, while the integer
    // 3 is a position.
    return FDepository.Call(Variant(), [&](auto& d) {
        return IsText(Index) ? d.ValueByName(Index.AsString()) : d.Value(Index.AsInteger());
    });
}

ComResult<void> TCDepository::SetValue(const Variant& Index, const Variant& AValue)
{
    return FDepository.Do([&](auto& d) {
        if (IsText(Index))
            d.SetValueByName(Index.AsString(), AValue);
        else
            d.SetValue(Index.AsInteger(), AValue);
    });
}

ComResult<std::string> TCDepository::Name(std::int32_t Index)
{
    return FDepository.Call(std::string(), [&](auto& d) { return d.Name(Index); });
}

ComResult<void> TCDepository::Delete(const Variant& Index)
{
    return FDepository.Do([&](auto& d) {
        // Only ordinal types count as a position here, so a double 2.0 is turned into text and
        // searched as a name, whereas Value converts it to an integer index.
        if (IsOrdinal(Index)) {
            d.Delete(Index.AsInteger());
        } else if (const int At = d.IndexOf(VarToStr(Index)); At >= 0) {
            // A name that is not found has a negative index and is passed over without an error.
            d.Delete(At);
        }
    });
}

ComResult<std::int32_t> TCDepository::IndexOf(const std::string& AName)
{
    return FDepository.Call(-1, [&](auto& d) { return d.IndexOf(AName); });
}

ComResult<bool> TCDepository::Exists(const std::string& AName)
{
    return FDepository.Call(false, [&](auto& d) { return d.IndexOf(AName) >= 0; });
}

} // namespace ovl
