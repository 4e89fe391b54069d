#pragma once
// The automation interfaces of the map document, its bookmarks and its
// standard scales.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

class IDepository;
class IModelPoint;

/// A remembered view of a document.
class IContainerBookmark : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60040024, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> Description() = 0;
    /// Records no undo step.
    virtual ComResult<void> SetDescription(const std::string& Value) = 0;
    /// A new point holding the centre; changing it leaves the bookmark.
    virtual ComResult<ComPtr<IModelPoint>> ViewCenter() = 0;
    /// The point's X and Y; a nil point is an error.
    virtual ComResult<void> SetViewCenter(const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetViewCenterRef(const ComPtr<IModelPoint>& Value) = 0;
    /// Device pixels per flat unit.
    virtual ComResult<double> ViewScale() = 0;
    virtual ComResult<void> SetViewScale(double Value) = 0;
    virtual ComResult<double> ScaleXY() = 0;
    virtual ComResult<void> SetScaleXY(double Value) = 0;
    virtual ComResult<std::int32_t> Id() = 0;
};

/// A scale of the document's list with its optional shortcut.
class IStandardScale : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60040026, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<double> Scale() = 0;
    virtual ComResult<void> SetScale(double Value) = 0;
    /// Index into the key table; any value is stored.
    virtual ComResult<std::int32_t> KeyIndex() = 0;
    virtual ComResult<void> SetKeyIndex(std::int32_t Value) = 0;
    /// The shortcut value; 0 for none.
    virtual ComResult<std::int32_t> Key() = 0;
    virtual ComResult<std::string> Description() = 0;
};

/// The map document. Units and axes are their ordinals; map views are their
/// automation objects.
class IComposition : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6004002E, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> Caption() = 0;
    virtual ComResult<void> SetCaption(const std::string& Value) = 0;
    virtual ComResult<std::string> DisplayCaption() = 0;
    virtual ComResult<std::string> Author() = 0;
    virtual ComResult<void> SetAuthor(const std::string& Value) = 0;
    virtual ComResult<std::string> Company() = 0;
    virtual ComResult<void> SetCompany(const std::string& Value) = 0;
    virtual ComResult<std::string> Description() = 0;
    virtual ComResult<void> SetDescription(const std::string& Value) = 0;
    virtual ComResult<std::string> FileName() = 0;
    virtual ComResult<std::string> RootPath() = 0;
    virtual ComResult<bool> Modified() = 0;
    virtual ComResult<void> SetModified(bool Value) = 0;
    virtual ComResult<void> InvalidateContainers() = 0;
    virtual ComResult<void> RefreshContainers() = 0;
    virtual ComResult<std::int32_t> ContainerCount() = 0;
    /// The automation object of the map view at Index.
    virtual ComResult<ComPtr<IDispatch>> Containers(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> DistanceUnit() = 0;
    virtual ComResult<void> SetDistanceUnit(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> SourceUnit() = 0;
    virtual ComResult<void> SetSourceUnit(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> SystemAxes() = 0;
    virtual ComResult<void> SetSystemAxes(std::int32_t Value) = 0;
    /// Radians.
    virtual ComResult<double> SystemAxesRotation() = 0;
    virtual ComResult<void> SetSystemAxesRotation(double Value) = 0;
    /// The automation object of the first map view; an error without one.
    virtual ComResult<ComPtr<IDispatch>> Container() = 0;
    /// Stored directly: no undo step, no change reported. A range no view
    /// can show (an end not above 0, or the minimum above the maximum) is
    /// refused with an error, the range left as it was.
    virtual ComResult<double> MinScale() = 0;
    virtual ComResult<void> SetMinScale(double Value) = 0;
    virtual ComResult<double> MaxScale() = 0;
    virtual ComResult<void> SetMaxScale(double Value) = 0;
    virtual ComResult<bool> ShowScrollBars() = 0;
    virtual ComResult<void> SetShowScrollBars(bool Value) = 0;
    /// A bookmark of the map view whose automation object Container is;
    /// nil, adding nothing, for any other argument.
    virtual ComResult<ComPtr<IContainerBookmark>>
    AddBookmark(const ComPtr<IDispatch>& Container) = 0;
    virtual ComResult<void> DeleteBookmark(std::int32_t Index) = 0;
    virtual ComResult<void> GoToBookmark(const ComPtr<IDispatch>& Container,
                                         std::int32_t Index) = 0;
    virtual ComResult<void> ClearBookmarks() = 0;
    virtual ComResult<std::int32_t> BookmarkCount() = 0;
    virtual ComResult<ComPtr<IContainerBookmark>> Bookmarks(std::int32_t Index) = 0;
    virtual ComResult<ComPtr<IDepository>> Depository() = 0;
    virtual ComResult<std::int32_t> StandardScaleCount() = 0;
    virtual ComResult<ComPtr<IStandardScale>> StandardScales(std::int32_t Index) = 0;
    /// Appends the scale 1.0 without a shortcut.
    virtual ComResult<ComPtr<IStandardScale>> AddStandardScale() = 0;
    virtual ComResult<void> DeleteStandardScale(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> BackColor() = 0;
    virtual ComResult<void> SetBackColor(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> SquareUnit() = 0;
    virtual ComResult<void> SetSquareUnit(std::int32_t Value) = 0;
    /// On the default printer.
    virtual ComResult<void> Print(const std::string& Title) = 0;
    virtual ComResult<void> PrintRect(const std::string& Title, double Top, double Bottom,
                                      double Right, double Left) = 0;
    virtual ComResult<void> PrintScaled(const std::string& Title, double Top, double Bottom,
                                        double Right, double Left, double Scale) = 0;
};

} // namespace ovl
