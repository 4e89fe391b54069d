/*
 * Gives scripts an object whose calls leave visible traces: a value, a caption, a call counter,
 * arrays, linked objects and a forced failure. ITally declares the operations and its dispatch
 * table ties script names to them, while TTally implements them over a few plain fields. A new
 * member therefore needs a declaration, an implementation and a table row before a script can
 * reach it by name.
 */
#pragma once
// A small automation object that the macro engine's tests call from scripts.

#include "platform/automation/AutoObject.h"
#include "platform/automation/SafeArrays.h"

#include <string>
#include <vector>

namespace ovl::test {

class ITally : public IDispatch {
public:
    static constexpr TGUID IID{0x5A11E001, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> Value() = 0;
    virtual ComResult<void> SetValue(std::int32_t v) = 0;
    virtual ComResult<std::string> Caption() = 0;
    virtual ComResult<void> SetCaption(const std::string& v) = 0;
    virtual ComResult<std::int32_t> Add(std::int32_t n) = 0;
    virtual ComResult<void> Clear() = 0;
    virtual ComResult<std::int32_t> Calls() = 0;
    virtual ComResult<Variant> Numbers(std::int32_t count) = 0;
    virtual ComResult<double> Sum(const Variant& values) = 0;
    virtual ComResult<void> Fail(const std::string& message) = 0;
    virtual ComResult<ComPtr<ITally>> Child() = 0;
    virtual ComResult<ComPtr<ITally>> Parent() = 0;
    virtual ComResult<void> SetParent(const ComPtr<ITally>& v) = 0;
    virtual ComResult<std::string> Kind(const Variant& v) = 0;
    virtual ComResult<std::string> Join(const std::string& a, std::int32_t b, bool c) = 0;
    /// The most arguments a script passes in one call.
    virtual ComResult<std::string>
    Sixteen(const Variant& v1, const Variant& v2, const Variant& v3, const Variant& v4,
            const Variant& v5, const Variant& v6, const Variant& v7, const Variant& v8,
            const Variant& v9, const Variant& v10, const Variant& v11, const Variant& v12,
            const Variant& v13, const Variant& v14, const Variant& v15, const Variant& v16) = 0;
};

/// Counts, keeps a caption, and fails on request.
class TTally final : public TAutoImpl<TAutoObject, ITally> {
public:
    ComResult<std::int32_t> Value() override { return FValue; }
    ComResult<void> SetValue(std::int32_t v) override
    {
        FValue = v;
        return {};
    }
    ComResult<std::string> Caption() override { return FCaption; }
    ComResult<void> SetCaption(const std::string& v) override
    {
        FCaption = v;
        return {};
    }
    // Returns the new total, not the amount added: with a value of 2, Add(3) returns 5. Only Add
    // and Clear raise the counter that Calls reports, so reading a property leaves it unchanged.
    ComResult<std::int32_t> Add(std::int32_t n) override
    {
        ++FCalls;
        return FValue += n;
    }
    ComResult<void> Clear() override
    {
        ++FCalls;
        FValue = 0;
        return {};
    }
    ComResult<std::int32_t> Calls() override { return FCalls; }
    // Builds a zero-based array of variants holding ten times their index: Numbers(3) gives 0, 10,
    // 20.
    ComResult<Variant> Numbers(std::int32_t count) override
    {
        return SafeCall([&] {
            Variant a = VarArrayCreate(0, count - 1, varVariant);
            for (int i = 0; i < count; ++i)
                VarArrayPut(a, Variant(i * 10), i);
            return a;
        });
    }
    ComResult<double> Sum(const Variant& values) override
    {
        return SafeCall([&] {
            double s = 0;
            // Walks the bounds the array itself reports, so an array that does not start at 0 is
            // summed in full. The result of Numbers(3) gives 0 + 10 + 20 = 30.
            for (int i = VarArrayLowBound(values); i <= VarArrayHighBound(values); ++i)
                s += VarArrayGet(values, i).AsDouble();
            return s;
        });
    }
    ComResult<void> Fail(const std::string& message) override
    {
        // The failure is returned as a result, not thrown, and carries the caller's own message so
        // that a test can recognise it.
        return TComError{E_INVALIDARG, message};
    }
    ComResult<ComPtr<ITally>> Child() override
    {
        // Created on first use and then kept, so repeated reads give the same object and changes
        // made through one read show in the next.
        if (!FChild)
            FChild = CreateComObject<TTally>();
        return ComPtr<ITally>(FChild);
    }
    ComResult<ComPtr<ITally>> Parent() override { return FParent; }
    ComResult<void> SetParent(const ComPtr<ITally>& v) override
    {
        // The field holds a reference, so the object put here stays alive at least until another
        // replaces it or this tally goes away.
        FParent = v;
        return {};
    }
    ComResult<std::string> Kind(const Variant& v) override { return VarTypeAsText(v.VarType()); }
    // Takes three different parameter types so that the result shows what each argument became:
    // "a", 2 and true give "a|2|yes".
    ComResult<std::string> Join(const std::string& a, std::int32_t b, bool c) override
    {
        return a + "|" + std::to_string(b) + "|" + (c ? "yes" : "no");
    }
    /// The texts of the values in their order, joined by commas.
    ComResult<std::string> Sixteen(const Variant& v1, const Variant& v2, const Variant& v3,
                                   const Variant& v4, const Variant& v5, const Variant& v6,
                                   const Variant& v7, const Variant& v8, const Variant& v9,
                                   const Variant& v10, const Variant& v11, const Variant& v12,
                                   const Variant& v13, const Variant& v14, const Variant& v15,
                                   const Variant& v16) override
    {
        std::string text;
        for (const Variant* v : {&v1, &v2, &v3, &v4, &v5, &v6, &v7, &v8, &v9, &v10, &v11, &v12,
                                 &v13, &v14, &v15, &v16}) {
            // Testing the text alone would drop a comma whenever the leading values are empty.
            // Comparing the address with the first argument puts a comma before each of the other
            // fifteen, so an empty first value followed by "b" starts the result with ",b" and
            // positions stay countable.
            if (!text.empty() || v != &v1)
                text += ",";
            text += VarToStr(*v);
        }
        return text;
    }

private:
    std::int32_t FValue = 0;
    std::int32_t FCalls = 0;
    std::string FCaption;
    ComPtr<TTally> FChild;
    ComPtr<ITally> FParent;
};

// The table is built on the first call and shared by later ones. Its entries point at ITally's
// virtual methods, so a call through them lands in the implementing class. Calls and Child have no
// setter and are read-only; Parent leaves the plain setter null and passes SetParent in the slot
// after it.
inline const TDispatchTable& ITally::DispatchTable()
{
    static const TDispatchTable table{
        DispProp("Value", &ITally::Value, &ITally::SetValue),
        DispProp("Caption", &ITally::Caption, &ITally::SetCaption),
        DispMethod("Add", &ITally::Add),
        DispMethod("Clear", &ITally::Clear),
        DispProp("Calls", &ITally::Calls),
        DispMethod("Numbers", &ITally::Numbers),
        DispMethod("Sum", &ITally::Sum),
        DispMethod("Fail", &ITally::Fail),
        DispProp("Child", &ITally::Child),
        DispProp("Parent", &ITally::Parent, nullptr, &ITally::SetParent),
        DispMethod("Kind", &ITally::Kind),
        DispMethod("Join", &ITally::Join),
        DispMethod("Sixteen", &ITally::Sixteen),
    };
    return table;
}

} // namespace ovl::test
