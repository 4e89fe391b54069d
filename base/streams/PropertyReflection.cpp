/*
 * Supplies the built-in type descriptions and the lookups over class descriptions. A TPropInfoList
 * asks the object's class for its properties, which are collected up the parent chain, then
 * filters them by kind and sorts them by name. Lists hold plain pointers into the class
 * descriptions, so those must outlive the lists.
 */
#include "base/streams/PropertyReflection.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <algorithm>

namespace ovl {

bool IsStringKind(TTypeKind kind)
{
    return kind == tkString || kind == tkLString || kind == tkWString || kind == tkUString;
}

namespace {

TTypeInfo MakeType(TTypeKind kind, std::string name, TFloatType floatType = ftDouble)
{
    TTypeInfo t;
    t.Kind = kind;
    t.Name = std::move(name);
    t.FloatType = floatType;
    return t;
}

} // namespace

// Made on the first call, so initialisers of other statics may use it; later calls return the same
// address, which lets types be compared by pointer.
const TTypeInfo* TypeInfoInteger()
{
    static const TTypeInfo t = MakeType(tkInteger, "Integer");
    return &t;
}

const TTypeInfo* TypeInfoChar()
{
    static const TTypeInfo t = MakeType(tkWChar, "Char");
    return &t;
}

const TTypeInfo* TypeInfoBoolean()
{
    static const TTypeInfo t = [] {
        TTypeInfo b = MakeType(tkEnumeration, "Boolean");
        b.Names = {"False", "True"};
        return b;
    }();
    return &t;
}

const TTypeInfo* TypeInfoSingle()
{
    static const TTypeInfo t = MakeType(tkFloat, "Single", ftSingle);
    return &t;
}

const TTypeInfo* TypeInfoDouble()
{
    static const TTypeInfo t = MakeType(tkFloat, "Double", ftDouble);
    return &t;
}

const TTypeInfo* TypeInfoExtended()
{
    static const TTypeInfo t = MakeType(tkFloat, "Extended", ftExtended);
    return &t;
}

const TTypeInfo* TypeInfoString()
{
    static const TTypeInfo t = MakeType(tkUString, "string");
    return &t;
}

const TTypeInfo* TypeInfoInt64()
{
    static const TTypeInfo t = MakeType(tkInt64, "Int64");
    return &t;
}

// ---------------------------------------------------------------------------

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent)
    : FName(std::move(name)), FParent(parent)
{
}

// Recurses to the root class, so the oldest ancestor's properties come first; a name declared
// again lower down is listed twice.
std::vector<const TPropInfo*> TClassInfo::Properties() const
{
    std::vector<const TPropInfo*> props =
        FParent ? FParent->Properties() : std::vector<const TPropInfo*>{};
    for (const auto& p : FProps)
        props.push_back(p.get());
    return props;
}

TPropInfo& TClassInfo::Add(TPropInfo prop)
{
    // Each description has its own heap allocation, so the returned reference and pointers from
    // Properties stay valid when FProps grows.
    FProps.push_back(std::make_unique<TPropInfo>(std::move(prop)));
    return *FProps.back();
}

// ---------------------------------------------------------------------------

TPropInfoList::TPropInfoList(const TReflected& object, TTypeKinds filter)
{
    if (!object.Class)
        return;
    for (const TPropInfo* p : object.Class->Properties())
        if (filter & TypeKindBit(p->Kind()))
            FList.push_back(p);
    // Stable, so of two properties with one name the ancestor's stays first and is the one Find
    // returns. Order is by byte: "Zoom" precedes "alpha".
    std::stable_sort(FList.begin(), FList.end(),
                     [](const TPropInfo* a, const TPropInfo* b) { return a->Name < b->Name; });
}

bool TPropInfoList::Contains(const TPropInfo* prop) const
{
    // Types made separately still match by name when their addresses differ.
    return std::any_of(FList.begin(), FList.end(), [prop](const TPropInfo* p) {
        return p->Name == prop->Name && p->Kind() == prop->Kind() &&
               (p->Type == prop->Type ||
                (p->Type && prop->Type && p->Type->Name == prop->Type->Name));
    });
}

const TPropInfo* TPropInfoList::Find(const std::string& name) const
{
    auto it = std::find_if(FList.begin(), FList.end(),
                           [&](const TPropInfo* p) { return p->Name == name; });
    return it != FList.end() ? *it : nullptr;
}

void TPropInfoList::Delete(int index)
{
    // Checked first because erasing outside the vector is undefined; an empty list refuses every
    // index.
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", index));
    FList.erase(FList.begin() + index);
}

void TPropInfoList::Intersect(const TPropInfoList& list)
{
    std::erase_if(FList, [&](const TPropInfo* p) { return !list.Contains(p); });
}

} // namespace ovl
