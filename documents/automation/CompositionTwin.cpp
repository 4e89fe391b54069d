#include "documents/automation/CompositionTwin.h"

#include "base/automation/DepositoryTwin.h"
#include "documents/Composition.h"
#include "documents/automation/ContainerBookmarkTwin.h"
#include "documents/automation/StandardScaleTwin.h"
#include "platform/gdi/Printer.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

/// Value as an enumeration up to last; a clear error for any other ordinal,
/// which the document would otherwise keep and fail on later.
template <class T> T Ordinal(std::int32_t value, T last, const char* name)
{
    if (value < 0 || value > std::int32_t(last))
        throw Exception(Format(SDocumentBadValue, name));
    return T(value);
}

/// The flat rectangle of the print members' edges.
TFlatRect EdgesRect(double top, double bottom, double right, double left)
{
    return {left, top, right, bottom};
}

} // namespace

TCComposition::TCComposition(TComposition* AComposition)
{
    FComposition.Attach(AComposition, false);
}

ComPtr<IComposition> Com(TComposition& composition)
{
    return TwinOf<TCComposition, IComposition>(composition);
}

// Each member forwards to the document; the first argument of Call is the
// answer without one.

ComResult<std::string> TCComposition::Caption()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.Caption(); });
}

ComResult<void> TCComposition::SetCaption(const std::string& Value)
{
    return FComposition.Do([&](auto& c) { c.SetCaption(Value); });
}

ComResult<std::string> TCComposition::DisplayCaption()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.DisplayCaption(); });
}

ComResult<std::string> TCComposition::Author()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.Author(); });
}

ComResult<void> TCComposition::SetAuthor(const std::string& Value)
{
    return FComposition.Do([&](auto& c) { c.SetAuthor(Value); });
}

ComResult<std::string> TCComposition::Company()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.Company(); });
}

ComResult<void> TCComposition::SetCompany(const std::string& Value)
{
    return FComposition.Do([&](auto& c) { c.SetCompany(Value); });
}

ComResult<std::string> TCComposition::Description()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.Description(); });
}

ComResult<void> TCComposition::SetDescription(const std::string& Value)
{
    return FComposition.Do([&](auto& c) { c.SetDescription(Value); });
}

ComResult<std::string> TCComposition::FileName()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.FileName(); });
}

ComResult<std::string> TCComposition::RootPath()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.RootPath(); });
}

ComResult<bool> TCComposition::Modified()
{
    return FComposition.Call(false, [](auto& c) { return c.Modified(); });
}

ComResult<void> TCComposition::SetModified(bool Value)
{
    return FComposition.Do([&](auto& c) { c.SetModified(Value); });
}

ComResult<void> TCComposition::InvalidateContainers()
{
    return FComposition.Do([](auto& c) { c.InvalidateContainers(); });
}

ComResult<void> TCComposition::RefreshContainers()
{
    return FComposition.Do([](auto& c) { c.RefreshContainers(); });
}

ComResult<std::int32_t> TCComposition::ContainerCount()
{
    return FComposition.Call(std::int32_t{0},
                             [](auto& c) { return std::int32_t{c.ContainerCount()}; });
}

ComResult<ComPtr<IDispatch>> TCComposition::Containers(std::int32_t Index)
{
    return FComposition.Call(ComPtr<IDispatch>(), [&](auto& c) -> ComPtr<IDispatch> {
        c.Containers(Index); // an index outside the list fails as such
        throw Exception(SContainerWithoutTwin);
    });
}

ComResult<std::int32_t> TCComposition::DistanceUnit()
{
    return FComposition.Call(std::int32_t{0},
                             [](auto& c) { return std::int32_t{c.DistanceUnit()}; });
}

ComResult<void> TCComposition::SetDistanceUnit(std::int32_t Value)
{
    return FComposition.Do(
        [&](auto& c) { c.SetDistanceUnit(Ordinal(Value, muNautMiles, "DistanceUnit")); });
}

ComResult<std::int32_t> TCComposition::SourceUnit()
{
    return FComposition.Call(std::int32_t{0}, [](auto& c) { return std::int32_t{c.SourceUnit()}; });
}

ComResult<void> TCComposition::SetSourceUnit(std::int32_t Value)
{
    return FComposition.Do(
        [&](auto& c) { c.SetSourceUnit(Ordinal(Value, muNautMiles, "SourceUnit")); });
}

ComResult<std::int32_t> TCComposition::SystemAxes()
{
    return FComposition.Call(std::int32_t{0}, [](auto& c) { return std::int32_t{c.SystemAxes()}; });
}

ComResult<void> TCComposition::SetSystemAxes(std::int32_t Value)
{
    return FComposition.Do(
        [&](auto& c) { c.SetSystemAxes(Ordinal(Value, saXdown_Yleft, "SystemAxes")); });
}

ComResult<double> TCComposition::SystemAxesRotation()
{
    return FComposition.Call(0.0, [](auto& c) { return c.SystemAxesRotation(); });
}

ComResult<void> TCComposition::SetSystemAxesRotation(double Value)
{
    return FComposition.Do([&](auto& c) { c.SetSystemAxesRotation(Value); });
}

ComResult<ComPtr<IDispatch>> TCComposition::Container()
{
    return FComposition.Call(ComPtr<IDispatch>(), [](auto& c) -> ComPtr<IDispatch> {
        throw Exception(c.ContainerCount() == 0 ? SNoContainer : SContainerWithoutTwin);
    });
}

ComResult<double> TCComposition::MinScale()
{
    return FComposition.Call(0.0, [](auto& c) { return c.MinScale(); });
}

ComResult<void> TCComposition::SetMinScale(double Value)
{
    return FComposition.Do([&](auto& c) { c.SetScaleRange(Value, c.MaxScale()); });
}

ComResult<double> TCComposition::MaxScale()
{
    return FComposition.Call(0.0, [](auto& c) { return c.MaxScale(); });
}

ComResult<void> TCComposition::SetMaxScale(double Value)
{
    return FComposition.Do([&](auto& c) { c.SetScaleRange(c.MinScale(), Value); });
}

ComResult<bool> TCComposition::ShowScrollBars()
{
    return FComposition.Call(false, [](auto& c) { return c.ShowScrollBars(); });
}

ComResult<void> TCComposition::SetShowScrollBars(bool Value)
{
    return FComposition.Do([&](auto& c) { c.SetShowScrollBars(Value); });
}

ComResult<ComPtr<IContainerBookmark>> TCComposition::AddBookmark(const ComPtr<IDispatch>&)
{
    // No argument can be a map view's automation object yet.
    return ComPtr<IContainerBookmark>();
}

ComResult<void> TCComposition::DeleteBookmark(std::int32_t Index)
{
    return FComposition.Do([&](auto& c) {
        c.Bookmarks().Items(Index); // an index outside the list fails as such
        c.Bookmarks().Delete(Index);
    });
}

ComResult<void> TCComposition::GoToBookmark(const ComPtr<IDispatch>&, std::int32_t)
{
    // As AddBookmark: no argument is a map view's automation object.
    return {};
}

ComResult<void> TCComposition::ClearBookmarks()
{
    return FComposition.Do([](auto& c) { c.Bookmarks().Clear(); });
}

ComResult<std::int32_t> TCComposition::BookmarkCount()
{
    return FComposition.Call(std::int32_t{0},
                             [](auto& c) { return std::int32_t{c.Bookmarks().Count()}; });
}

ComResult<ComPtr<IContainerBookmark>> TCComposition::Bookmarks(std::int32_t Index)
{
    return FComposition.Call(ComPtr<IContainerBookmark>(),
                             [&](auto& c) { return Com(c.Bookmarks().Items(Index)); });
}

ComResult<ComPtr<IDepository>> TCComposition::Depository()
{
    return FComposition.Call(ComPtr<IDepository>(), [](auto& c) { return Com(c.Depository()); });
}

ComResult<std::int32_t> TCComposition::StandardScaleCount()
{
    return FComposition.Call(std::int32_t{0},
                             [](auto& c) { return std::int32_t{c.StandardScaleCount()}; });
}

ComResult<ComPtr<IStandardScale>> TCComposition::StandardScales(std::int32_t Index)
{
    return FComposition.Call(ComPtr<IStandardScale>(),
                             [&](auto& c) { return Com(c.StandardScales(Index)); });
}

ComResult<ComPtr<IStandardScale>> TCComposition::AddStandardScale()
{
    return FComposition.Call(ComPtr<IStandardScale>(),
                             [](auto& c) { return Com(c.AddStandardScale(1.0, 0)); });
}

ComResult<void> TCComposition::DeleteStandardScale(std::int32_t Index)
{
    return FComposition.Do([&](auto& c) { c.DeleteStandardScale(Index); });
}

ComResult<std::int32_t> TCComposition::BackColor()
{
    return FComposition.Call(std::int32_t{0xFFFFFF},
                             [](auto& c) { return std::int32_t(c.BackColor()); });
}

ComResult<void> TCComposition::SetBackColor(std::int32_t Value)
{
    return FComposition.Do([&](auto& c) { c.SetBackColor(TColor(Value)); });
}

ComResult<std::int32_t> TCComposition::SquareUnit()
{
    return FComposition.Call(std::int32_t{0}, [](auto& c) { return std::int32_t{c.SquareUnit()}; });
}

ComResult<void> TCComposition::SetSquareUnit(std::int32_t Value)
{
    return FComposition.Do(
        [&](auto& c) { c.SetSquareUnit(Ordinal(Value, muNautMiles, "SquareUnit")); });
}

ComResult<void> TCComposition::Print(const std::string& Title)
{
    return FComposition.Do([&](auto& c) { c.Print(*DefaultPrinter(), Title); });
}

ComResult<void> TCComposition::PrintRect(const std::string& Title, double Top, double Bottom,
                                         double Right, double Left)
{
    return FComposition.Do([&](auto& c) {
        c.Print(*DefaultPrinter(), Title, EdgesRect(Top, Bottom, Right, Left), muUnknown);
    });
}

ComResult<void> TCComposition::PrintScaled(const std::string& Title, double Top, double Bottom,
                                           double Right, double Left, double Scale)
{
    return FComposition.Do([&](auto& c) {
        c.Print(*DefaultPrinter(), Title, EdgesRect(Top, Bottom, Right, Left), Scale, 1.0,
                muUnknown);
    });
}

} // namespace ovl
