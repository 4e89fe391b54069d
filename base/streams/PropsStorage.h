#pragma once
// Saving and loading chosen properties of objects as named texts through two
// events that do the actual reading and writing (the settings storage
// connects them to the registry).

#include "base/streams/PropertyReflection.h"

#include <functional>
#include <memory>
#include <string>

namespace ovl {

class TStrings;

/// Reads a value: section, item name, default text; returns the text.
using TReadStrEvent = std::function<std::string(const std::string& section, const std::string& item,
                                                const std::string& def)>;
/// Writes a value: section, item name, text.
using TWriteStrEvent = std::function<void(const std::string& section, const std::string& item,
                                          const std::string& value)>;

/// The stored text of a property of `object`: integers in decimal, a
/// character as itself, an enumeration value by name, floats in the general
/// format with "." (7, 15 or 18 digits for single, double and extended),
/// strings as they are, sets as "[a,c]" with all 32 possible members, and
/// "" for a class-type property. Not trimmed. Raises Exception for a
/// property whose value cannot be read.
std::string PropertyValueText(const TReflected& object, const TPropInfo& prop);
/// Applies a stored text to a property; false when the text does not fit
/// (not a number, no value of the enumeration, empty for a character), the
/// property being left as it was. Floats read with "." and, for texts stored
/// under the Russian locale, with ",". A set becomes exactly the members
/// named. Does nothing for class-type and read-only properties.
bool ApplyPropertyValueText(const TReflected& object, const TPropInfo& prop,
                            const std::string& text);

/// Stores and loads properties of one object as "prefix + property name"
/// items of a section.
class TPropsStorage {
public:
    TPropsStorage() = default;
    virtual ~TPropsStorage();
    TPropsStorage(const TPropsStorage&) = delete;
    TPropsStorage& operator=(const TPropsStorage&) = delete;

    /// Whose properties are read or written.
    const TReflected& Object() const { return FObject; }
    void SetObject(const TReflected& object) { FObject = object; }
    /// Put before every property name to form the item name.
    const std::string& Prefix() const { return FPrefix; }
    void SetPrefix(std::string prefix) { FPrefix = std::move(prefix); }
    /// Section handed to the events.
    const std::string& Section() const { return FSection; }
    void SetSection(std::string section) { FSection = std::move(section); }
    /// Reader; none means every read yields "".
    void SetOnReadString(TReadStrEvent handler) { FOnReadString = std::move(handler); }
    /// Writer; none means writes are dropped.
    void SetOnWriteString(TWriteStrEvent handler) { FOnWriteString = std::move(handler); }

    /// Writes one property of Object() (a class-type one with its
    /// sub-properties first). Raises when a value cannot be read, e.g. a
    /// class-type property without object.
    void StoreAnyProperty(const TPropInfo* prop);
    /// Reads one property back; a failure leaves it as it had got and is
    /// swallowed.
    void LoadAnyProperty(const TPropInfo* prop);
    /// StoreAnyProperty for each property named in `names` (names not found
    /// do nothing). A failing property does not stop the others; the first
    /// failure is raised after the pass.
    void StoreProperties(const TStrings& names);
    /// LoadAnyProperty for each property named in `names`.
    void LoadProperties(const TStrings& names);

protected:
    virtual std::string ReadString(const std::string& section, const std::string& item,
                                   const std::string& def);
    virtual void WriteString(const std::string& section, const std::string& item,
                             const std::string& value);
    /// Prefix() + the property's name.
    virtual std::string GetItemName(const std::string& propName);
    /// A storage for a sub-object, with the same two events.
    virtual std::unique_ptr<TPropsStorage> CreateStorage();

private:
    std::unique_ptr<TPropsStorage> SubStorage(const TPropInfo& prop);

    TReflected FObject;
    std::string FPrefix;
    std::string FSection;
    TReadStrEvent FOnReadString;
    TWriteStrEvent FOnWriteString;
};

} // namespace ovl
