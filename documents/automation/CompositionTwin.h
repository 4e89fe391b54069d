#pragma once
// The automation twin of the map document.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/CompositionIntf.h"

namespace ovl {

class TComposition;

/// Message of Container when no map view shows the document.
inline constexpr const char* SNoContainer = "Документ не показан ни в одном окне карты";

/// The members of IComposition for a twin whose interface I is IComposition
/// or derives from it, over a document it does not own; once the document is
/// gone, getters answer neutral values and setters and actions do nothing.
/// Map views travel as their automation objects; an argument that is no
/// map view object of this program is no map view.
template <class I> class TCCompositionImpl : public TAutoImpl<TDocObject, I> {
public:
    /// AComposition: the document (may be null), linked, not owned.
    explicit TCCompositionImpl(TComposition* AComposition);
    /// The document, or nullptr once it is gone.
    TComposition* Composition() const { return FComposition.get(); }

    ComResult<std::string> Caption() override;
    ComResult<void> SetCaption(const std::string& Value) override;
    ComResult<std::string> DisplayCaption() override;
    ComResult<std::string> Author() override;
    ComResult<void> SetAuthor(const std::string& Value) override;
    ComResult<std::string> Company() override;
    ComResult<void> SetCompany(const std::string& Value) override;
    ComResult<std::string> Description() override;
    ComResult<void> SetDescription(const std::string& Value) override;
    ComResult<std::string> FileName() override;
    ComResult<std::string> RootPath() override;
    ComResult<bool> Modified() override;
    ComResult<void> SetModified(bool Value) override;
    ComResult<void> InvalidateContainers() override;
    ComResult<void> RefreshContainers() override;
    ComResult<std::int32_t> ContainerCount() override;
    ComResult<ComPtr<IDispatch>> Containers(std::int32_t Index) override;
    ComResult<std::int32_t> DistanceUnit() override;
    ComResult<void> SetDistanceUnit(std::int32_t Value) override;
    ComResult<std::int32_t> SourceUnit() override;
    ComResult<void> SetSourceUnit(std::int32_t Value) override;
    ComResult<std::int32_t> SystemAxes() override;
    ComResult<void> SetSystemAxes(std::int32_t Value) override;
    ComResult<double> SystemAxesRotation() override;
    ComResult<void> SetSystemAxesRotation(double Value) override;
    ComResult<ComPtr<IDispatch>> Container() override;
    ComResult<double> MinScale() override;
    ComResult<void> SetMinScale(double Value) override;
    ComResult<double> MaxScale() override;
    ComResult<void> SetMaxScale(double Value) override;
    ComResult<bool> ShowScrollBars() override;
    ComResult<void> SetShowScrollBars(bool Value) override;
    ComResult<ComPtr<IContainerBookmark>> AddBookmark(const ComPtr<IDispatch>& AContainer) override;
    ComResult<void> DeleteBookmark(std::int32_t Index) override;
    ComResult<void> GoToBookmark(const ComPtr<IDispatch>& AContainer, std::int32_t Index) override;
    ComResult<void> ClearBookmarks() override;
    ComResult<std::int32_t> BookmarkCount() override;
    ComResult<ComPtr<IContainerBookmark>> Bookmarks(std::int32_t Index) override;
    ComResult<ComPtr<IDepository>> Depository() override;
    ComResult<std::int32_t> StandardScaleCount() override;
    ComResult<ComPtr<IStandardScale>> StandardScales(std::int32_t Index) override;
    ComResult<ComPtr<IStandardScale>> AddStandardScale() override;
    ComResult<void> DeleteStandardScale(std::int32_t Index) override;
    ComResult<std::int32_t> BackColor() override;
    ComResult<void> SetBackColor(std::int32_t Value) override;
    ComResult<std::int32_t> SquareUnit() override;
    ComResult<void> SetSquareUnit(std::int32_t Value) override;
    ComResult<void> Print(const std::string& Title) override;
    ComResult<void> PrintRect(const std::string& Title, double Top, double Bottom, double Right,
                              double Left) override;
    ComResult<void> PrintScaled(const std::string& Title, double Top, double Bottom, double Right,
                                double Left, double Scale) override;

protected:
    TTwinRef<TComposition> FComposition{*this};
};

/// The twin of plain documents.
class TCComposition final : public TCCompositionImpl<IComposition> {
public:
    using TCCompositionImpl::TCCompositionImpl;
};

extern template class TCCompositionImpl<IComposition>;

/// The document's twin, made on the first request: a layered document's
/// answers ILayeredComposition too.
ComPtr<IComposition> Com(TComposition& composition);

} // namespace ovl
