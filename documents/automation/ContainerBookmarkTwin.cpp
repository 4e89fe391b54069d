/*
 * Lets automation clients read and change a document's bookmark through IContainerBookmark. Com
 * hands out the twin; from then on getters go through FBookmark.Call, whose first argument is the
 * answer for a bookmark that is gone, and setters go through FBookmark.Do. The class adds no field
 * besides that link, so values come straight from the bookmark.
 */
#include "documents/automation/ContainerBookmarkTwin.h"

#include "documents/states/ContainerBookmark.h"
#include "geometry/automation/ValueWrappers.h"

namespace ovl {

TCContainerBookmark::TCContainerBookmark(TContainerBookmark* ABookmark)
{
    FBookmark.Attach(ABookmark, false);
}

ComPtr<IContainerBookmark> Com(TContainerBookmark& bookmark)
{
    return TwinOf<TCContainerBookmark, IContainerBookmark>(bookmark);
}

ComResult<std::string> TCContainerBookmark::Description()
{
    return FBookmark.Call(std::string(), [](auto& b) { return b.Description(); });
}

ComResult<void> TCContainerBookmark::SetDescription(const std::string& Value)
{
    return FBookmark.Do([&](auto& b) { b.SetDescription(Value); });
}

ComResult<ComPtr<IModelPoint>> TCContainerBookmark::ViewCenter()
{
    return FBookmark.Call(ComPtr<IModelPoint>(), [](auto& b) {
        return MakeModelPointIntf({b.ViewCenter().X, b.ViewCenter().Y});
    });
}

ComResult<void> TCContainerBookmark::SetViewCenter(const ComPtr<IModelPoint>& Value)
{
    return FBookmark.Do([&](auto& b) {
        // The point is unpacked inside the call, so Value is not even looked at once the bookmark
        // is gone.
        const TModelPoint p = IntfToModelPoint(Value);
        b.SetViewCenter({p.X, p.Y});
    });
}

ComResult<void> TCContainerBookmark::SetViewCenterRef(const ComPtr<IModelPoint>& Value)
{
    return SetViewCenter(Value);
}

ComResult<double> TCContainerBookmark::ViewScale()
{
    // The neutral scale is 1.0 rather than 0, so a client that multiplies or divides by it still
    // gets a usable number.
    return FBookmark.Call(1.0, [](auto& b) { return b.ViewScale(); });
}

ComResult<void> TCContainerBookmark::SetViewScale(double Value)
{
    return FBookmark.Do([&](auto& b) { b.SetViewScale(Value); });
}

ComResult<double> TCContainerBookmark::ScaleXY()
{
    return FBookmark.Call(1.0, [](auto& b) { return b.ScaleXY(); });
}

ComResult<void> TCContainerBookmark::SetScaleXY(double Value)
{
    return FBookmark.Do([&](auto& b) { b.SetScaleXY(Value); });
}

ComResult<std::int32_t> TCContainerBookmark::Id()
{
    return FBookmark.Call(std::int32_t{0}, [](auto& b) { return std::int32_t{b.Id()}; });
}

} // namespace ovl
