/*
 * Finds or makes the automation twin of a map view and leads from a twin back to its view. Com
 * first reuses a twin linked in the view's slot, and otherwise calls the factory that GetComClass
 * picks by class name, with a plain TCCustomContainer as the fallback. RunSynchronized carries a
 * call from another thread to the GUI thread.
 */
#include "mapview/automation/CustomContainerTwin.h"

#include "mapview/automation/CustomContainerTwinImpl.h"
#include "platform/rtl/ProgramUnits.h"

#include <QCoreApplication>
#include <QThread>

#include <map>

namespace ovl {

namespace {

ComPtr<ICustomContainer> MakeContainerTwin(TCustomContainer* AView)
{
    return ComPtr<ICustomContainer>(CreateComObject<TCCustomContainer>(AView));
}

constexpr const char* SContainerTwinsUnit = "ContainerTwins";

// The twin classes of views as the program keeps them.
struct TContainerTwinClasses {
    std::map<std::string, TContainerTwinClass> Classes;
};

} // namespace

ComResult<bool> container_twin::RunSynchronized(const std::function<bool()>& Run)
{
    QCoreApplication* app = QCoreApplication::instance();
    // On the GUI thread the call must be direct, since a blocking queued call to one's own thread
    // would deadlock.
    if (!app || QThread::currentThread() == app->thread())
        return SafeCall(Run);
    // The answer lives on this caller's stack until the GUI thread has
    // filled it: the blocking call returns only then.
    ComResult<bool> result;
    // Waits until the GUI thread's event loop gets to the call, so the caller must hold no lock
    // that thread needs.
    const bool queued = QMetaObject::invokeMethod(
        app, [&] { result = SafeCall(Run); }, Qt::BlockingQueuedConnection);
    if (!queued)
        return TComError{E_UNEXPECTED, SContainerNoGuiThread};
    return result;
}

template class TCCustomContainerImpl<ICustomContainer>;

void RegisterContainerTwinClass(const std::string& ViewClassName, TContainerTwinClass TwinClass)
{
    // A null factory is ignored; a second one for the same name replaces the first.
    if (TwinClass)
        TProgramUnits::Running<TContainerTwinClasses>(SContainerTwinsUnit).Classes[ViewClassName] =
            TwinClass;
}

TContainerTwinClass GetComClass(const TCustomContainer& View)
{
    // Where no program runs, no class was registered.
    const auto* registered = TProgramUnits::FindRunning<TContainerTwinClasses>();
    if (!registered)
        return &MakeContainerTwin;
    // The match is by exact name: a derived view class with a name of its own doesn't inherit its
    // base's twin class.
    auto found = registered->Classes.find(View.ClassName());
    return found != registered->Classes.end() ? found->second : &MakeContainerTwin;
}

ComPtr<ICustomContainer> Com(TCustomContainer& View)
{
    if (TTwinLink* link = View.ComSlot().First()) {
        if (ComPtr<ICustomContainer> twin = ComPtr<IUnknown>(link->Twin()).As<ICustomContainer>())
            return twin;
    }
    return GetComClass(View)(&View);
}

TCustomContainer* ContainerOfIntf(const ComPtr<ICustomContainer>& Intf)
{
    // An object without this link class gives null, as does a null Intf.
    auto* link = dynamic_cast<TContainerTwinLink*>(Intf.get());
    return link ? link->CustomContainer() : nullptr;
}

void AddContainerTwinsUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(SContainerTwinsUnit,
                           [&Program] { Program.Object<TContainerTwinClasses>(); });
}

} // namespace ovl
