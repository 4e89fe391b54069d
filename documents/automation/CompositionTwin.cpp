/*
 * Exposes a map document to automation clients by translating between the plain values of the COM
 * interface and the document's own types. Members that return a value go through FComposition.Call
 * and the rest through FComposition.Do, with the work in a lambda that receives the document. Unit
 * and axis numbers are checked by Ordinal on the way in, and views are translated by ViewOf on the
 * way in and ViewTwin on the way out. Bookmarks, scales and the depository leave as twins made by
 * their own Com overloads. The same member bodies serve plain and layered documents through the
 * two instantiations that close the file.
 */
#include "documents/automation/CompositionTwin.h"

#include "base/automation/DepositoryTwin.h"
#include "documents/automation/ContainerBookmarkTwin.h"
#include "documents/automation/LayeredCompositionTwin.h"
#include "documents/automation/StandardScaleTwin.h"
#include "documents/composition/Composition.h"
#include "documents/composition/LayeredComposition.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Printer.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

/// Value as an enumeration up to last; a clear error for any other ordinal,
/// which the document would otherwise keep and fail on later.
template <class T> T Ordinal(std::int32_t value, T last, const char* name)
{
    // Both ends are inclusive: with last at muNautMiles, 0 and the ordinal of muNautMiles pass,
    // while -1 and the ordinal one higher throw. T is deduced from last, so the bound picks the
    // enumeration as well as its limit. An enumerator added after last stays refused until the
    // callers pass the new bound.
    if (value < 0 || value > std::int32_t(last))
        throw Exception(Format(SDocumentBadValue, name));
    return T(value);
}

/// The view behind a map view object of this program; null for anything
/// else, a foreign object that answers the view's interface included.
TCustomContainer* ViewOf(const ComPtr<IDispatch>& object)
{
    // Callers must test the result, since null here is an ordinary answer and not an error:
    // AddBookmark then returns a null bookmark and GoToBookmark does nothing.
    return object ? ContainerOfIntf(object.As<ICustomContainer>()) : nullptr;
}

/// The twin of a view of the document; SNoContainer when it is no map view
/// control of this program.
ComPtr<IDispatch> ViewTwin(TMapView* view)
{
    // Of can answer null for a view, so the pointer is tested before it is dereferenced for Com.
    // Throwing makes the failure reach the caller as an error instead of as a null object.
    TCustomContainer* container = TCustomContainer::Of(view);
    if (container == nullptr)
        throw Exception(SNoContainer);
    return ComPtr<IDispatch>(Com(*container));
}

/// The flat rectangle of the print members' edges.
TFlatRect EdgesRect(double top, double bottom, double right, double left)
{
    // The parameters follow the interface's order (top, bottom, right, left), but the braces take
    // left, top, right, bottom. EdgesRect(10, 0, 20, 5) therefore gives {5, 10, 20, 0}. All four
    // are doubles, so a swapped pair would compile without complaint.
    return {left, top, right, bottom};
}

} // namespace

template <class I> TCCompositionImpl<I>::TCCompositionImpl(TComposition* AComposition)
{
    // The class initialiser has already bound FComposition to this twin, so the body has only the
    // document left to link.
    FComposition.Attach(AComposition, false);
}

ComPtr<IComposition> Com(TComposition& composition)
{
    // The test looks at the object's real type, so a layered document gets its richer twin even
    // through a plain TComposition reference. It must come before TwinOf, which would make a
    // TCComposition, a twin without ILayeredComposition. The overload for TLayeredComposition has
    // to be visible here; otherwise Com(*layered) would choose this function and call itself
    // without end.
    if (auto* layered = dynamic_cast<TLayeredComposition*>(&composition))
        return ComPtr<IComposition>(Com(*layered));
    return TwinOf<TCComposition, IComposition>(composition);
}

// Each member forwards to the document; the first argument of Call is the
// answer without one.

template <class I> ComResult<std::string> TCCompositionImpl<I>::Caption()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.Caption(); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetCaption(const std::string& Value)
{
    return FComposition.Do([&](auto& c) { c.SetCaption(Value); });
}

template <class I> ComResult<std::string> TCCompositionImpl<I>::DisplayCaption()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.DisplayCaption(); });
}

template <class I> ComResult<std::string> TCCompositionImpl<I>::Author()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.Author(); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetAuthor(const std::string& Value)
{
    return FComposition.Do([&](auto& c) { c.SetAuthor(Value); });
}

template <class I> ComResult<std::string> TCCompositionImpl<I>::Company()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.Company(); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetCompany(const std::string& Value)
{
    return FComposition.Do([&](auto& c) { c.SetCompany(Value); });
}

template <class I> ComResult<std::string> TCCompositionImpl<I>::Description()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.Description(); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetDescription(const std::string& Value)
{
    return FComposition.Do([&](auto& c) { c.SetDescription(Value); });
}

template <class I> ComResult<std::string> TCCompositionImpl<I>::FileName()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.FileName(); });
}

template <class I> ComResult<std::string> TCCompositionImpl<I>::RootPath()
{
    return FComposition.Call(std::string(), [](auto& c) { return c.RootPath(); });
}

template <class I> ComResult<bool> TCCompositionImpl<I>::Modified()
{
    // A document that is gone counts as unmodified, so a client that asks before saving is told
    // there is nothing to save.
    return FComposition.Call(false, [](auto& c) { return c.Modified(); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetModified(bool Value)
{
    return FComposition.Do([&](auto& c) { c.SetModified(Value); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::InvalidateContainers()
{
    return FComposition.Do([](auto& c) { c.InvalidateContainers(); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::RefreshContainers()
{
    return FComposition.Do([](auto& c) { c.RefreshContainers(); });
}

template <class I> ComResult<std::int32_t> TCCompositionImpl<I>::ContainerCount()
{
    // The braces refuse a narrowing conversion at compile time, so a count widened beyond 32 bits
    // would stop the build and not be cut short.
    return FComposition.Call(std::int32_t{0},
                             [](auto& c) { return std::int32_t{c.ContainerCount()}; });
}

template <class I> ComResult<ComPtr<IDispatch>> TCCompositionImpl<I>::Containers(std::int32_t Index)
{
    // ViewTwin throws for a view that is no map view control, so a client walking the indexes up
    // to ContainerCount can get an error for one entry and must not expect null there.
    return FComposition.Call(ComPtr<IDispatch>(),
                             [&](auto& c) { return ViewTwin(c.Containers(Index)); });
}

template <class I> ComResult<std::int32_t> TCCompositionImpl<I>::DistanceUnit()
{
    // The unit travels as its ordinal. The neutral 0 is also an ordinal the setter accepts, so a
    // client cannot tell a missing document from that unit.
    return FComposition.Call(std::int32_t{0},
                             [](auto& c) { return std::int32_t{c.DistanceUnit()}; });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetDistanceUnit(std::int32_t Value)
{
    // Ordinal runs before SetDistanceUnit is entered, so a refused number leaves the document's
    // unit as it was. The string names the property in the error message.
    return FComposition.Do(
        [&](auto& c) { c.SetDistanceUnit(Ordinal(Value, muNautMiles, "DistanceUnit")); });
}

template <class I> ComResult<std::int32_t> TCCompositionImpl<I>::SourceUnit()
{
    return FComposition.Call(std::int32_t{0}, [](auto& c) { return std::int32_t{c.SourceUnit()}; });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetSourceUnit(std::int32_t Value)
{
    return FComposition.Do(
        [&](auto& c) { c.SetSourceUnit(Ordinal(Value, muNautMiles, "SourceUnit")); });
}

template <class I> ComResult<std::int32_t> TCCompositionImpl<I>::SystemAxes()
{
    return FComposition.Call(std::int32_t{0}, [](auto& c) { return std::int32_t{c.SystemAxes()}; });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetSystemAxes(std::int32_t Value)
{
    // The axes have their own enumeration, and saXdown_Yleft is its upper bound here.
    return FComposition.Do(
        [&](auto& c) { c.SetSystemAxes(Ordinal(Value, saXdown_Yleft, "SystemAxes")); });
}

template <class I> ComResult<double> TCCompositionImpl<I>::SystemAxesRotation()
{
    return FComposition.Call(0.0, [](auto& c) { return c.SystemAxesRotation(); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetSystemAxesRotation(double Value)
{
    return FComposition.Do([&](auto& c) { c.SetSystemAxesRotation(Value); });
}

template <class I> ComResult<ComPtr<IDispatch>> TCCompositionImpl<I>::Container()
{
    return FComposition.Call(ComPtr<IDispatch>(), [](auto& c) {
        // A missing view is caught before ViewTwin, so Of is not handed null from here. No view
        // and a view that is no map view control both end in the same SNoContainer message.
        if (!c.GetContainer())
            throw Exception(SNoContainer);
        return ViewTwin(c.GetContainer());
    });
}

template <class I> ComResult<double> TCCompositionImpl<I>::MinScale()
{
    return FComposition.Call(0.0, [](auto& c) { return c.MinScale(); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetMinScale(double Value)
{
    // Through the document's range check: a range no view can show is
    // refused here as anywhere else, not stored for the views to fail on.
    return FComposition.Do([&](auto& c) { c.SetScaleRange(Value, c.MaxScale()); });
}

template <class I> ComResult<double> TCCompositionImpl<I>::MaxScale()
{
    return FComposition.Call(0.0, [](auto& c) { return c.MaxScale(); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetMaxScale(double Value)
{
    // The other end is read back from the document and the pair is checked as a whole, so the
    // order of two calls matters. Moving 100..500 to 1000..5000 by setting MinScale first submits
    // (1000, 500); setting MaxScale first submits (100, 5000) and then (1000, 5000).
    return FComposition.Do([&](auto& c) { c.SetScaleRange(c.MinScale(), Value); });
}

template <class I> ComResult<bool> TCCompositionImpl<I>::ShowScrollBars()
{
    return FComposition.Call(false, [](auto& c) { return c.ShowScrollBars(); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetShowScrollBars(bool Value)
{
    return FComposition.Do([&](auto& c) { c.SetShowScrollBars(Value); });
}

template <class I>
ComResult<ComPtr<IContainerBookmark>>
TCCompositionImpl<I>::AddBookmark(const ComPtr<IDispatch>& AContainer)
{
    return FComposition.Call(ComPtr<IContainerBookmark>(), [&](auto& c) {
        TCustomContainer* view = ViewOf(AContainer);
        // Without a view the bookmark list is left untouched and the client gets a null bookmark,
        // not an error. The null is spelled with its type so that both branches agree.
        return view ? Com(c.Bookmarks().Add(view)) : ComPtr<IContainerBookmark>();
    });
}

template <class I> ComResult<void> TCCompositionImpl<I>::DeleteBookmark(std::int32_t Index)
{
    return FComposition.Do([&](auto& c) {
        c.Bookmarks().Items(Index); // an index outside the list fails as such
        c.Bookmarks().Delete(Index);
    });
}

template <class I>
ComResult<void> TCCompositionImpl<I>::GoToBookmark(const ComPtr<IDispatch>& AContainer,
                                                   std::int32_t Index)
{
    return FComposition.Do([&](auto& c) {
        // The view is resolved first, so with an argument that is no view the call ends quietly
        // and Index is not even looked at.
        if (TCustomContainer* view = ViewOf(AContainer))
            c.Bookmarks().Go(view, Index);
    });
}

template <class I> ComResult<void> TCCompositionImpl<I>::ClearBookmarks()
{
    return FComposition.Do([](auto& c) { c.Bookmarks().Clear(); });
}

template <class I> ComResult<std::int32_t> TCCompositionImpl<I>::BookmarkCount()
{
    return FComposition.Call(std::int32_t{0},
                             [](auto& c) { return std::int32_t{c.Bookmarks().Count()}; });
}

template <class I>
ComResult<ComPtr<IContainerBookmark>> TCCompositionImpl<I>::Bookmarks(std::int32_t Index)
{
    return FComposition.Call(ComPtr<IContainerBookmark>(),
                             [&](auto& c) { return Com(c.Bookmarks().Items(Index)); });
}

template <class I> ComResult<ComPtr<IDepository>> TCCompositionImpl<I>::Depository()
{
    return FComposition.Call(ComPtr<IDepository>(), [](auto& c) { return Com(c.Depository()); });
}

template <class I> ComResult<std::int32_t> TCCompositionImpl<I>::StandardScaleCount()
{
    return FComposition.Call(std::int32_t{0},
                             [](auto& c) { return std::int32_t{c.StandardScaleCount()}; });
}

template <class I>
ComResult<ComPtr<IStandardScale>> TCCompositionImpl<I>::StandardScales(std::int32_t Index)
{
    return FComposition.Call(ComPtr<IStandardScale>(),
                             [&](auto& c) { return Com(c.StandardScales(Index)); });
}

template <class I> ComResult<ComPtr<IStandardScale>> TCCompositionImpl<I>::AddStandardScale()
{
    // The interface passes no values, so the scale is created with the fixed arguments 1.0 and 0
    // and its twin is returned to the client.
    return FComposition.Call(ComPtr<IStandardScale>(),
                             [](auto& c) { return Com(c.AddStandardScale(1.0, 0)); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::DeleteStandardScale(std::int32_t Index)
{
    return FComposition.Do([&](auto& c) { c.DeleteStandardScale(Index); });
}

template <class I> ComResult<std::int32_t> TCCompositionImpl<I>::BackColor()
{
    // The neutral answer is white, where a plain 0 would read as black. The parentheses allow a
    // conversion from TColor that braces could reject as narrowing.
    return FComposition.Call(std::int32_t{0xFFFFFF},
                             [](auto& c) { return std::int32_t(c.BackColor()); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetBackColor(std::int32_t Value)
{
    return FComposition.Do([&](auto& c) { c.SetBackColor(TColor(Value)); });
}

template <class I> ComResult<std::int32_t> TCCompositionImpl<I>::SquareUnit()
{
    return FComposition.Call(std::int32_t{0}, [](auto& c) { return std::int32_t{c.SquareUnit()}; });
}

template <class I> ComResult<void> TCCompositionImpl<I>::SetSquareUnit(std::int32_t Value)
{
    // Areas use the same enumeration as distances, hence the same upper bound.
    return FComposition.Do(
        [&](auto& c) { c.SetSquareUnit(Ordinal(Value, muNautMiles, "SquareUnit")); });
}

template <class I> ComResult<void> TCCompositionImpl<I>::Print(const std::string& Title)
{
    // The default printer is looked up inside the lambda at every call, so it is not remembered
    // between print jobs.
    return FComposition.Do([&](auto& c) { c.Print(*DefaultPrinter(), Title); });
}

template <class I>
ComResult<void> TCCompositionImpl<I>::PrintRect(const std::string& Title, double Top, double Bottom,
                                                double Right, double Left)
{
    return FComposition.Do([&](auto& c) {
        c.Print(*DefaultPrinter(), Title, EdgesRect(Top, Bottom, Right, Left), muUnknown);
    });
}

template <class I>
ComResult<void> TCCompositionImpl<I>::PrintScaled(const std::string& Title, double Top,
                                                  double Bottom, double Right, double Left,
                                                  double Scale)
{
    return FComposition.Do([&](auto& c) {
        // Scale comes before the fixed 1.0, and these two extra arguments separate this call from
        // the one in PrintRect. Both are doubles, so exchanging them would still compile.
        c.Print(*DefaultPrinter(), Title, EdgesRect(Top, Bottom, Right, Left), Scale, 1.0,
                muUnknown);
    });
}

// The member bodies exist only in this file, and the header's extern template declaration relies
// on this line to supply them. It must stay below the definitions, because an explicit
// instantiation covers just the members defined before it.
template class TCCompositionImpl<IComposition>;
// A twin built on ILayeredComposition takes these members from here and would fail to link without
// this line. A further interface derived from IComposition needs an instantiation of its own.
template class TCCompositionImpl<ILayeredComposition>;

} // namespace ovl
