/*
 * Gives the automation tests an object to call and a sink to connect. TCounter serves ICounter and
 * INamed from one object around a single integer, and reports its birth and death through a
 * pointer to the test's own int. Its methods answer with ComResult, so failures leave as results
 * and not as exceptions. TSink stands at the other end of a connection point and counts its
 * references by hand.
 */
#pragma once
// A small dual interface and its object for the automation layer's tests.

#include "platform/automation/AutoObject.h"
#include "platform/automation/ConnectionPoints.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

// Comes first in TCounter's list of interfaces and is its default one: names asked for through the
// object's IDispatch are looked up in this table, not in that of INamed.
class ICounter : public IDispatch {
public:
    // The three ids in this header differ in their last byte alone, 8, 9 and 10. They must stay
    // distinct, since QueryInterface picks the interface by them.
    static constexpr TGUID IID{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> Value() = 0;
    virtual ComResult<void> SetValue(std::int32_t v) = 0;
    virtual ComResult<double> Scaled(double factor) = 0;
    // The non-const references are out parameters: a call by name writes them back into the
    // caller's arguments.
    virtual ComResult<bool> Split(std::int32_t& tens, std::int32_t& ones) = 0;
    virtual ComResult<std::string> Describe(const std::string& prefix) = 0;
    virtual ComResult<void> Fail(const std::string& message) = 0;
    virtual ComResult<ComPtr<ICounter>> Clone() = 0;
    /// Adds the other counter's value to this one's; nil adds nothing.
    virtual ComResult<void> Add(const ComPtr<ICounter>& other) = 0;
};

/// A second interface of the same object.
class INamed : public IDispatch {
public:
    static constexpr TGUID IID{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();
    virtual ComResult<std::string> Name() = 0;
};

/// An event interface.
class ICounterEvents : public IUnknown {
public:
    static constexpr TGUID IID{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 10}};
    using TParent = IUnknown;
};

/// The object; counts live instances in *alive.
class TCounter final : public TAutoImpl<TAutoObject, ICounter, INamed> {
public:
    // alive is kept as a pointer and written again by the destructor, so it must not be null and
    // must outlive the object.
    explicit TCounter(int* alive) : FAlive(alive) { ++*FAlive; }
    ~TCounter() override { --*FAlive; }

    ComResult<std::int32_t> Value() override { return FValue; }
    ComResult<void> SetValue(std::int32_t v) override
    {
        return SafeCall([&] { FValue = v; });
    }
    ComResult<double> Scaled(double factor) override { return FValue * factor; }
    ComResult<bool> Split(std::int32_t& tens, std::int32_t& ones) override
    {
        // Division truncates toward zero and the remainder keeps the sign: 42 gives 4 and 2, -42
        // gives -4 and -2.
        tens = FValue / 10;
        ones = FValue % 10;
        return true;
    }
    ComResult<std::string> Describe(const std::string& prefix) override
    {
        return prefix + std::to_string(FValue);
    }
    ComResult<void> Fail(const std::string& message) override
    {
        // Thrown and caught within the method, so that the message crosses the interface as a
        // failed result.
        return SafeCall([&] { throw Exception(message); });
    }
    ComResult<ComPtr<ICounter>> Clone() override
    {
        // Typed as TCounter, not ICounter, so that FValue can be set directly. The copy shares
        // FAlive and is counted together with its original.
        auto copy = CreateComObject<TCounter>(FAlive);
        copy->FValue = FValue;
        return ComPtr<ICounter>(copy);
    }
    ComResult<void> Add(const ComPtr<ICounter>& other) override
    {
        return SafeCall([&] {
            // Value() raises if the other counter failed, and SafeCall turns that into this
            // method's result before FValue has changed.
            if (other)
                FValue += other->Value().Value();
        });
    }
    ComResult<std::string> Name() override { return std::string("counter"); }

private:
    int* FAlive;
    std::int32_t FValue = 0;
};

/// A sink of ICounterEvents (or, with `events` false, of nothing).
class TSink final : public IUnknown {
public:
    explicit TSink(bool events) : FEvents(events) {}
    HRESULT QueryInterface(const TGUID& iid, void** object) override
    {
        *object = nullptr;
        // With FEvents false the sink answers to IUnknown alone, which is how a test gets a sink
        // that Advise has to refuse.
        if (iid == IUnknown::IID || (FEvents && iid == ICounterEvents::IID)) {
            *object = this;
            // The pointer handed out carries a reference that the caller must release.
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++FRefCount; }
    std::uint32_t Release() override
    {
        // Taken into a local because FRefCount no longer exists after delete this.
        const std::uint32_t n = --FRefCount;
        if (n == 0)
            delete this;
        return n;
    }

private:
    bool FEvents;
    // A new sink has no references. The pointer that first takes it must add one, and the last
    // Release deletes it.
    std::uint32_t FRefCount = 0;
};

} // namespace ovl::test
