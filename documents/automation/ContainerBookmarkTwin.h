#pragma once
// The automation twin of a document's bookmark.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/CompositionIntf.h"

namespace ovl {

class TContainerBookmark;

/// IContainerBookmark over a bookmark it does not own; once the bookmark is
/// gone, getters answer neutral values and setters do nothing.
class TCContainerBookmark final : public TAutoImpl<TComAutoObject, IContainerBookmark> {
public:
    explicit TCContainerBookmark(TContainerBookmark* ABookmark);
    /// The bookmark, or nullptr once it is gone.
    TContainerBookmark* Bookmark() const { return FBookmark.get(); }

    ComResult<std::string> Description() override;
    ComResult<void> SetDescription(const std::string& Value) override;
    ComResult<ComPtr<IModelPoint>> ViewCenter() override;
    ComResult<void> SetViewCenter(const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetViewCenterRef(const ComPtr<IModelPoint>& Value) override;
    ComResult<double> ViewScale() override;
    ComResult<void> SetViewScale(double Value) override;
    ComResult<double> ScaleXY() override;
    ComResult<void> SetScaleXY(double Value) override;
    ComResult<std::int32_t> Id() override;

private:
    TTwinRef<TContainerBookmark> FBookmark{*this};
};

/// The bookmark's twin, made on the first request.
ComPtr<IContainerBookmark> Com(TContainerBookmark& bookmark);

} // namespace ovl
