/*
 * Moves property values of a reflected object to and from text entries, each addressed by section
 * and item name and kept by the handlers of a TPropsStorage. StoreProperties looks up each name,
 * and StoreAnyProperty turns the value into text with PropertyValueText and writes it; loading
 * runs the other way through ApplyPropertyValueText, with the current value as the default. A
 * property that is itself an object is handled by a sub-storage on that object, which shares the
 * handlers and section and has a longer prefix. Storing carries on after an error and rethrows the
 * first one at the end, whereas loading swallows errors property by property.
 */
#include "base/streams/PropsStorage.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <exception>

namespace ovl {

namespace {

constexpr const char* SPropHasNoObject = "Свойство %s не имеет объекта";
constexpr const char* SPropNotReadable = "Свойство %s нельзя прочитать";

// Sets hold at most 32 members: every one of them is written.
constexpr int kSetBits = 32;

// Strips blanks and control characters at both ends. The cast matters: with a signed char, UTF-8
// bytes from 0x80 on would be negative and be trimmed as well. Entries are trimmed both when
// stored and when loaded, so outer blanks of a string property are not kept.
std::string TrimmedEntry(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// The number of significant digits written; ftDouble falls under the default of 15.
int FloatDigits(TFloatType type)
{
    switch (type) {
    case ftSingle:
        return 7;
    case ftExtended:
    case ftComp:
        return 18;
    default:
        return 15;
    }
}

// The kinds whose values go through GetOrd and SetOrd.
bool IsOrdinalKind(TTypeKind kind)
{
    return kind == tkInteger || kind == tkChar || kind == tkWChar || kind == tkEnumeration ||
           kind == tkSet;
}

// Bit i stands for member i: with the names A, B, C, the bits 5 (binary 101) give "[A,C]", and no
// bits give "[]".
std::string SetText(const TTypeInfo& type, std::int64_t bits)
{
    const TTypeInfo* comp = type.CompType;
    std::string text = "[";
    bool first = true;
    for (int i = 0; i < kSetBits; ++i) {
        if (!(bits & (std::int64_t(1) << i)))
            continue;
        if (!first)
            text += ',';
        first = false;
        text += comp && i < static_cast<int>(comp->Names.size()) ? comp->Names[i] : IntToStr(i);
    }
    return text + "]";
}

// Splits at blanks, commas and brackets and skips the empty words between them. "[A, C]" gives "",
// "A", "", "C", so bits 0 and 2 are set, which makes 5. Words that name no member are ignored.
std::int64_t SetFromText(const TTypeInfo& type, std::string_view text)
{
    std::int64_t bits = 0;
    const TTypeInfo* comp = type.CompType;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(" ,[]", at);
        const std::string_view word =
            text.substr(at, end == std::string_view::npos ? end : end - at);
        if (comp && !word.empty())
            for (std::size_t i = 0; i < comp->Names.size() && i < kSetBits; ++i)
                if (SameText(comp->Names[i], word)) {
                    bits |= std::int64_t(1) << i;
                    break;
                }
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return bits;
}

} // namespace

// Throws when there is no object, no type or no getter for the kind. Kinds without a text form
// give an empty string instead.
std::string PropertyValueText(const TReflected& object, const TPropInfo& prop)
{
    void* o = object.Object;
    const TTypeInfo* type = prop.Type;
    if (!o || !type)
        throw Exception(Format(SPropHasNoObject, prop.Name));
    // One check for all ordinal kinds, so the cases below may call GetOrd at once; floats and
    // strings check their own getters.
    if (IsOrdinalKind(type->Kind) && !prop.GetOrd)
        throw Exception(Format(SPropNotReadable, prop.Name));
    switch (type->Kind) {
    case tkInteger:
        return IntToStr(prop.GetOrd(o));
    case tkChar:
    case tkWChar: {
        std::string s;
        AppendUtf8(s, static_cast<char32_t>(prop.GetOrd(o)));
        return s;
    }
    case tkEnumeration: {
        const std::int64_t v = prop.GetOrd(o);
        // Checked before Names is indexed; a value outside the names is written as its number.
        if (v >= 0 && v < static_cast<std::int64_t>(type->Names.size()))
            return type->Names[static_cast<std::size_t>(v)];
        return IntToStr(v);
    }
    case tkSet:
        return SetText(*type, prop.GetOrd(o));
    case tkFloat:
        if (!prop.GetFloat)
            throw Exception(Format(SPropNotReadable, prop.Name));
        // Invariant settings keep the stored text independent of the user's decimal separator.
        return FloatToStrF(prop.GetFloat(o), ffGeneral, FloatDigits(type->FloatType), 0,
                           FormatSettingsInvariant());
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        if (!prop.GetStr)
            throw Exception(Format(SPropNotReadable, prop.Name));
        return prop.GetStr(o);
    default:
        return {};
    }
}

// False means that no setter was called and the property keeps its value: in each case the text is
// converted, and the setter checked, before anything is assigned.
bool ApplyPropertyValueText(const TReflected& object, const TPropInfo& prop,
                            const std::string& text)
{
    void* o = object.Object;
    const TTypeInfo* type = prop.Type;
    if (!o || !type)
        return false;
    switch (type->Kind) {
    case tkInteger: {
        int v = 0;
        if (!prop.SetOrd || !TryStrToInt(text, v))
            return false;
        prop.SetOrd(o, v);
        return true;
    }
    case tkChar:
    case tkWChar: {
        std::size_t pos = 0;
        char32_t c = 0;
        // Only the first character counts. A stored blank is empty after trimming and ends here,
        // leaving the property as it was.
        if (!prop.SetOrd || text.empty() || !NextUtf8CodePoint(text, pos, c))
            return false;
        prop.SetOrd(o, c);
        return true;
    }
    case tkEnumeration:
        if (!prop.SetOrd)
            return false;
        // Names are compared without regard to case, and the first match wins.
        for (std::size_t i = 0; i < type->Names.size(); ++i)
            if (SameText(type->Names[i], text)) {
                prop.SetOrd(o, static_cast<std::int64_t>(i));
                return true;
            }
        return false;
    case tkSet:
        if (!prop.SetOrd)
            return false;
        // Does not fail on any text: one without a known member name assigns the empty set.
        prop.SetOrd(o, SetFromText(*type, text));
        return true;
    case tkFloat: {
        // Older settings were written with the user's (Russian) separator. A double
        // is read as a double, so that the text is rounded once.
        auto parse = [&text](auto& v) {
            // The invariant form is tried first, as it is the one PropertyValueText writes.
            return TryStrToFloat(text, v, FormatSettingsInvariant()) ||
                   TryStrToFloat(text, v, FormatSettingsRussian());
        };
        if (!prop.SetFloat)
            return false;
        if (type->FloatType == ftDouble) {
            double v = 0;
            if (!parse(v))
                return false;
            prop.SetFloat(o, v);
            return true;
        }
        long double v = 0;
        if (!parse(v))
            return false;
        prop.SetFloat(o, v);
        return true;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        if (!prop.SetStr)
            return false;
        prop.SetStr(o, text);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------

TPropsStorage::~TPropsStorage() = default;

std::string TPropsStorage::ReadString(const std::string& section, const std::string& item,
                                      const std::string& def)
{
    return FOnReadString ? FOnReadString(section, item, def) : std::string();
}

// Without a handler the value is dropped silently.
void TPropsStorage::WriteString(const std::string& section, const std::string& item,
                                const std::string& value)
{
    if (FOnWriteString)
        FOnWriteString(section, item, value);
}

// Prefix and name are joined without a separator.
std::string TPropsStorage::GetItemName(const std::string& propName)
{
    return FPrefix + propName;
}

// Passes on the handlers only; object, prefix and section are for the caller to set, as SubStorage
// does.
std::unique_ptr<TPropsStorage> TPropsStorage::CreateStorage()
{
    auto storage = std::make_unique<TPropsStorage>();
    storage->SetOnReadString(FOnReadString);
    storage->SetOnWriteString(FOnWriteString);
    return storage;
}

std::unique_ptr<TPropsStorage> TPropsStorage::SubStorage(const TPropInfo& prop)
{
    // A missing getter and a property that holds no object end in the same exception.
    const TReflected sub = prop.GetObject ? prop.GetObject(FObject.Object) : TReflected{};
    if (!sub)
        throw Exception(Format(SPropHasNoObject, prop.Name));
    std::unique_ptr<TPropsStorage> storage = CreateStorage();
    storage->SetObject(sub);
    // The prefix grows with each level: property Size of an object property Font is kept as
    // "FontSize", in the same section.
    storage->SetPrefix(FPrefix + prop.Name);
    storage->SetSection(FSection);
    return storage;
}

void TPropsStorage::StoreAnyProperty(const TPropInfo* prop)
{
    // A null property or a storage without an object is passed over without an error.
    if (!prop || !FObject)
        return;
    const TTypeKind kind = prop->Kind();
    std::string text;
    if (kind == tkClass) {
        std::unique_ptr<TPropsStorage> sub = SubStorage(*prop);
        const TPropInfoList list(sub->Object(), tkStoredKinds);
        // One nested property that fails does not keep the others from being stored; the first
        // exception waits until all have been tried.
        std::exception_ptr first;
        for (int i = 0; i < list.Count(); ++i) {
            try {
                sub->StoreAnyProperty(list.Items(i));
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
        if (first)
            std::rethrow_exception(first);
    } else if (IsOrdinalKind(kind) || kind == tkFloat || IsStringKind(kind)) {
        text = PropertyValueText(FObject, *prop);
    } else {
        return; // 64-bit integers, variants, interfaces and the like are not kept
    }
    // An object property gets here too, with empty text, once its own properties are stored: an
    // empty entry is written under its name. LoadAnyProperty does not read that entry back.
    WriteString(FSection, GetItemName(prop->Name), TrimmedEntry(text));
}

void TPropsStorage::LoadAnyProperty(const TPropInfo* prop)
{
    if (!prop || !FObject)
        return;
    try {
        const TTypeKind kind = prop->Kind();
        if (kind == tkClass) {
            std::unique_ptr<TPropsStorage> sub = SubStorage(*prop);
            const TPropInfoList list(sub->Object(), tkStoredKinds);
            // Needs no error handling of its own, since each nested call swallows its exceptions.
            for (int i = 0; i < list.Count(); ++i)
                sub->LoadAnyProperty(list.Items(i));
            return;
        }
        if (!IsOrdinalKind(kind) && kind != tkFloat && !IsStringKind(kind))
            return;
        // The current value is offered to ReadString as the default for a missing entry. A
        // property must therefore be readable to be loaded.
        const std::string current = PropertyValueText(FObject, *prop);
        if (current.empty() && !IsStringKind(kind))
            return;
        const std::string value =
            TrimmedEntry(ReadString(FSection, GetItemName(prop->Name), current));
        // The result is ignored on purpose of the same rule as below: text that does not convert
        // leaves the property unchanged.
        ApplyPropertyValueText(FObject, *prop, value);
    } catch (...) {
        // Swallowed: one property that cannot be loaded keeps what it had.
    }
}

void TPropsStorage::StoreProperties(const TStrings& names)
{
    const TPropInfoList list(FObject, tkStoredKinds);
    // Works as in StoreAnyProperty, but across the names given: all are tried, then the first
    // failure is reported.
    std::exception_ptr first;
    for (int i = 0; i < names.Count(); ++i) {
        try {
            StoreAnyProperty(list.Find(names.Strings(i)));
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void TPropsStorage::LoadProperties(const TStrings& names)
{
    const TPropInfoList list(FObject, tkStoredKinds);
    // Properties are set in the order of names, which matters where one setter affects another
    // property.
    for (int i = 0; i < names.Count(); ++i)
        LoadAnyProperty(list.Find(names.Strings(i)));
}

} // namespace ovl
