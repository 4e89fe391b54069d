#pragma once
// The link between a model object and its automation twins. The model object
// keeps a TTwinSlot (its FCom): it never owns a twin, and when the object is
// destroyed every twin linked to it is told, so that no twin keeps a dangling
// pointer. Header-only, so that core libraries can hold a slot without
// linking the automation layer.

#include <cstddef>

namespace ovl {

class IUnknown;
class TTwinSlot;

/// The part of a twin that its model object's slot sees.
class TTwinLink {
public:
    TTwinLink(const TTwinLink&) = delete;
    TTwinLink& operator=(const TTwinLink&) = delete;

    /// The twin's identity (its IUnknown), without a new reference.
    virtual IUnknown* Twin() = 0;
    /// The bytes of the twin; 0 when they are not known.
    virtual std::size_t TwinInstanceSize() { return 0; }
    /// The model object is being destroyed: forget it.
    virtual void ObjectGone() noexcept = 0;

protected:
    TTwinLink() = default;
    ~TTwinLink() = default;

private:
    friend class TTwinSlot;
    TTwinLink* FNextLink = nullptr;
};

/// A model object's list of twins (usually one); the first one linked is
/// the object's own twin, the one its `Com` answers.
class TTwinSlot {
public:
    TTwinSlot() = default;
    /// A copy of an object starts without a twin.
    TTwinSlot(const TTwinSlot&) noexcept {}
    TTwinSlot& operator=(const TTwinSlot&) noexcept { return *this; }
    ~TTwinSlot()
    {
        while (FHead) {
            TTwinLink* link = FHead;
            FHead = link->FNextLink;
            link->FNextLink = nullptr;
            link->ObjectGone();
        }
    }

    /// The object's own twin, or nullptr.
    TTwinLink* First() const noexcept { return FHead; }
    void Add(TTwinLink* link) noexcept
    {
        TTwinLink** at = &FHead;
        while (*at)
            at = &(*at)->FNextLink;
        *at = link;
        link->FNextLink = nullptr;
    }
    void Remove(TTwinLink* link) noexcept
    {
        for (TTwinLink** at = &FHead; *at; at = &(*at)->FNextLink) {
            if (*at == link) {
                *at = link->FNextLink;
                link->FNextLink = nullptr;
                return;
            }
        }
    }

private:
    TTwinLink* FHead = nullptr;
};

} // namespace ovl
