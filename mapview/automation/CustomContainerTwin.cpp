#include "mapview/automation/CustomContainerTwin.h"

#include "mapview/automation/CustomContainerTwinImpl.h"

#include <QCoreApplication>
#include <QThread>

#include <map>

namespace ovl {

namespace {

ComPtr<ICustomContainer> MakeContainerTwin(TCustomContainer* AView)
{
    return ComPtr<ICustomContainer>(CreateComObject<TCCustomContainer>(AView));
}

std::map<std::string, TContainerTwinClass>& ContainerTwinClasses()
{
    static std::map<std::string, TContainerTwinClass> Classes;
    return Classes;
}

} // namespace

ComResult<bool> container_twin::RunSynchronized(const std::function<bool()>& Run)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return SafeCall(Run);
    // The answer lives on this caller's stack until the GUI thread has
    // filled it: the blocking call returns only then.
    ComResult<bool> result;
    const bool queued = QMetaObject::invokeMethod(
        app, [&] { result = SafeCall(Run); }, Qt::BlockingQueuedConnection);
    if (!queued)
        return TComError{E_UNEXPECTED, SContainerNoGuiThread};
    return result;
}

template class TCCustomContainerImpl<ICustomContainer>;

void RegisterContainerTwinClass(const std::string& ViewClassName, TContainerTwinClass TwinClass)
{
    if (TwinClass)
        ContainerTwinClasses()[ViewClassName] = TwinClass;
}

TContainerTwinClass GetComClass(const TCustomContainer& View)
{
    const auto& classes = ContainerTwinClasses();
    auto found = classes.find(View.ClassName());
    return found != classes.end() ? found->second : &MakeContainerTwin;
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
    auto* link = dynamic_cast<TContainerTwinLink*>(Intf.get());
    return link ? link->CustomContainer() : nullptr;
}

} // namespace ovl
