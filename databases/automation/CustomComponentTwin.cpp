/*
 * Ties a twin to the component or field it wraps and keeps the program's registry in step.
 * SetComponent is the path for attaching and letting go, whereas Detach is the registry's own way
 * to clear a twin it has already unlisted. GetComponentTwin looks for a listed twin before making
 * one.
 */
#include "databases/automation/CustomComponentTwin.h"

#include "databases/automation/ComponentOwner.h"
#include "databases/automation/ComponentTwinClass.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Exception.h"

#include <memory>

namespace ovl {

TCCustomComponent::TCCustomComponent(TComponentRef AComponent)
{
    SetComponent(AComponent);
}

TCCustomComponent::~TCCustomComponent()
{
    // Copied first because SetComponent clears FComponent. Unlisting the twin before the delete
    // keeps the registry from calling Detach on it while it is being destroyed.
    const TComponentRef component = FComponent;
    SetComponent(nullptr);
    if (!FOwnComponent || !component)
        return;
    // What the owned object raises while it goes cannot be reported from
    // here: the client has already let the twin go.
    try {
        if (TField* field = component.Field()) {
            // A field in a dataset is first taken out of it, and the reset then frees it, so the
            // dataset does not keep a field that is gone.
            if (TDataSet* dataSet = field->DataSet())
                dataSet->RemoveField(*field).reset();
            else
                delete field;
        } else {
            delete component.Component();
        }
    } catch (...) {
        // Swallowed: see above: nobody is left to tell.
    }
}

void TCCustomComponent::SetComponent(TComponentRef Value)
{
    TComponentOwner* owner = TComponentOwner::Instance();
    if (!owner) {
        // Without a registry nobody would report the object's end, so the twin stays empty even
        // when Value names an object.
        FComponent = nullptr;
        return;
    }
    if (FComponent)
        owner->Remove(*this, FComponent);
    FComponent = nullptr;
    if (Value) {
        FComponent = Value;
        owner->Add(*this, Value);
    }
}

ComPtr<IUnknown> GetComponentTwin(const TComponentTwinClass& TwinClass, TComponentRef Component,
                                  bool OwnComponent)
{
    TComponentOwner* owner = TComponentOwner::Instance();
    if (!owner || !Component)
        throw Exception(SNoComponentTwin);
    if (TCCustomComponent* found = owner->Find(Component)) {
        if (!TwinClass.IsClass(*found))
            throw EInvalidCast();
        return ComPtr<IUnknown>(found->Unknown());
    }
    return TwinClass.Create(Component, OwnComponent);
}

void TCCustomComponent::Detach() noexcept
{
    // FComponent is now empty, so the destructor deletes nothing, even for a twin that owned its
    // object.
    FComponent = nullptr;
}

} // namespace ovl
