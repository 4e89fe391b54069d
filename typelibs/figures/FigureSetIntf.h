#pragma once
// The automation interfaces of figure sets and figure bases.

#include "typelibs/figures/FigureIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A figure base (a document of figure sets) seen by automation clients.
/// Once the base is gone every member answers a neutral value.
class IFigureBase : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60090006, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetFigureSetCount() = 0;
    /// The IFigureSet of set Index; null when there is none.
    virtual ComResult<ComPtr<IDispatch>> GetFigureSet(std::int32_t Index) = 0;
    /// A detached copy of the bounds of the visible sets.
    virtual ComResult<ComPtr<IModelRect>> GetBounds() = 0;
    virtual ComResult<bool> GetModified() = 0;
    virtual ComResult<void> SetModified(bool Value) = 0;
    virtual ComResult<std::string> GetCaption() = 0;
};

/// A figure set seen by automation clients. Once the set is gone every
/// member answers a neutral value.
class IFigureSet : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60090004, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// The base of the set; null without one.
    virtual ComResult<ComPtr<IFigureBase>> GetFigureBase() = 0;
    virtual ComResult<std::int32_t> GetCount() = 0;
    /// The figure at Index; an index out of range fails.
    virtual ComResult<ComPtr<IFigure>> GetItem(std::int32_t Index) = 0;
    /// A detached copy of the bounds of every figure.
    virtual ComResult<ComPtr<IModelRect>> GetBounds() = 0;
    virtual ComResult<bool> GetVisible() = 0;
    virtual ComResult<void> SetVisible(bool Value) = 0;
    virtual ComResult<std::string> GetCaption() = 0;
    virtual ComResult<std::string> GetFigureName() = 0;
};

} // namespace ovl
