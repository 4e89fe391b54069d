#pragma once
// Class references of figures: a descriptor per figure class with its name,
// its parent class and its virtual constructor, and a map from figure
// classes to values that answers for a class the value of its nearest
// registered ancestor.

#include "platform/rtl/AddressMap.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ovl {

class IFigureEvents;
class TFigure;
class TFigureClassInfo;

/// A figure class; descriptors compare by identity. nullptr is no class.
using TFigureClass = const TFigureClassInfo*;

/// The descriptor of one figure class. Every figure class keeps one for the
/// life of the program (a function-local constant) and answers it from
/// ClassType.
class TFigureClassInfo {
public:
    /// Makes a free figure of the class with the owner AEvents (may be
    /// nullptr); the caller owns it.
    using TConstructor = std::function<std::unique_ptr<TFigure>(IFigureEvents* AEvents)>;

    /// AParent: the class it derives from (nullptr only for TFigure);
    /// AConstructor: empty for an abstract class; AInstanceSize: the bytes of
    /// one object of the class (its sizeof).
    TFigureClassInfo(std::string AClassName, TFigureClass AParent, TConstructor AConstructor,
                     std::size_t AInstanceSize)
        : FClassName(std::move(AClassName)), FParent(AParent),
          FConstructor(std::move(AConstructor)), FInstanceSize(AInstanceSize)
    {
    }
    TFigureClassInfo(const TFigureClassInfo&) = delete;
    TFigureClassInfo& operator=(const TFigureClassInfo&) = delete;

    /// The class name, with its T prefix.
    const std::string& ClassName() const { return FClassName; }
    /// The parent class; nullptr for TFigure itself.
    TFigureClass ClassParent() const { return FParent; }
    /// True when the class is AClass or derives from it.
    bool InheritsFrom(TFigureClass AClass) const
    {
        for (TFigureClass c = this; c; c = c->FParent)
            if (c == AClass)
                return true;
        return false;
    }
    /// The bytes of one object of the class.
    std::size_t InstanceSize() const { return FInstanceSize; }
    /// True when Create can make figures of the class.
    bool IsCreatable() const { return static_cast<bool>(FConstructor); }
    /// A new free figure of the class; raises Exception for an abstract class.
    std::unique_ptr<TFigure> Create(IFigureEvents* AEvents) const;

private:
    std::string FClassName;
    TFigureClass FParent;
    TConstructor FConstructor;
    std::size_t FInstanceSize;
};

/// Values registered per figure class. Find answers, for a class, the value
/// of the first registration of the class itself, else of its parent, and
/// so on up the chain.
template <class TValue> class TFigureClassMap {
public:
    /// Appends a registration; a null class is ignored.
    void Register(TFigureClass FigureClass, TValue Value)
    {
        if (!FigureClass)
            return;
        // A class registered again keeps its first value: only the first
        // registration gets a place.
        FFirst.Add(FigureClass, FEntries.size());
        FEntries.emplace_back(FigureClass, std::move(Value));
    }
    /// The value of the nearest registered class on FigureClass's chain, or
    /// nullptr when none is registered.
    const TValue* Find(TFigureClass FigureClass) const
    {
        // Twins and user interfaces are looked up for every figure handed
        // out: one lookup per class of the chain, not a scan of every
        // registration.
        for (TFigureClass c = FigureClass; c; c = c->ClassParent())
            if (const std::size_t* at = FFirst.Find(c))
                return &FEntries[*at].second;
        return nullptr;
    }

private:
    std::vector<std::pair<TFigureClass, TValue>> FEntries;
    /// The place in FEntries of each class's first registration.
    TAddressMap<std::size_t> FFirst;
};

} // namespace ovl
