#pragma once
// A plug-in object that a host system attaches to the compositions of a
// class; it stores its own data in the document under its name.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace ovl {

class TComposition;
class TPropertyStream;

class TCompositionExtender {
public:
    /// composition: the document it serves (outlives the extender).
    explicit TCompositionExtender(TComposition& composition) : FComposition(composition) {}
    virtual ~TCompositionExtender();
    TCompositionExtender(const TCompositionExtender&) = delete;
    TCompositionExtender& operator=(const TCompositionExtender&) = delete;

    TComposition& Composition() const { return FComposition; }
    /// The name it is kept and stored under.
    virtual std::string ExtenderName() const = 0;
    /// Writes its data into the stream's current directory (nothing here).
    virtual void SaveTo(TPropertyStream& stream);
    /// Reads what SaveTo wrote (nothing here).
    virtual void LoadFrom(TPropertyStream& stream);
    /// Runs before the document's extenders read their data (nothing here).
    virtual void BeforeLoad(TPropertyStream& stream);
    TCompositionExtender* it() { return this; }

private:
    TComposition& FComposition;
};

/// One registered (composition class, extender class) pair.
struct TCompositionExtenderClass {
    /// True when the composition is of the pair's class or a descendant.
    std::function<bool(const TComposition&)> AppliesTo;
    /// The extender to attach, or null to attach none.
    std::function<std::unique_ptr<TCompositionExtender>(TComposition&)> CreateExtenderInstance;
};

/// The pair of TCompositionClass and TExtender, which attaches a new
/// TExtender(composition) to every composition of that class.
template <class TCompositionClass, class TExtender>
TCompositionExtenderClass MakeCompositionExtenderClass()
{
    return {[](const TComposition& composition) {
                if constexpr (std::is_same_v<TCompositionClass, TComposition>)
                    return true;
                else
                    return dynamic_cast<const TCompositionClass*>(&composition) != nullptr;
            },
            [](TComposition& composition) -> std::unique_ptr<TCompositionExtender> {
                return std::make_unique<TExtender>(composition);
            }};
}

} // namespace ovl
