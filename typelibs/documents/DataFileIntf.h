#pragma once
// The interfaces the file manager looks up on the data object of a data
// client. Data objects answer them without reference counting: their life is
// the client's.

#include "platform/automation/Unknown.h"
#include "platform/rtl/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

class TPropertyStream;
class TStream;

/// Data kept in a file of its own. Failures raise the data's exceptions.
class IDataFile : public IUnknown {
public:
    static constexpr TGUID IID{
        0x5418422B, 0x8237, 0x492B, {0x9C, 0x39, 0x56, 0x75, 0x30, 0xE5, 0x1E, 0x2F}};

    /// Writes the data to its own file.
    virtual void Save() = 0;
    /// Writes the data to AFileName, which becomes its file.
    virtual void SaveAsToFile(const std::string& AFileName) = 0;
    /// Writes a copy to AFileName; the data keep their file.
    virtual void SaveCopyTo(const std::string& AFileName) = 0;
    /// Writes the whole data into Stream at its position.
    virtual void SaveToStream(TStream& Stream) = 0;
    /// The image of the data kind in the standard image list.
    virtual std::int32_t ImageIndex() = 0;
    /// The data's file; empty for data without one.
    virtual std::string GetFileName() = 0;
    /// Changed since the last save.
    virtual bool GetModified() = 0;
    virtual void SetModified(bool Value) = 0;
    /// The data were replaced: the views and layers that show them refresh.
    virtual void NotifyChanged() = 0;
};

/// A marker of data that map layers show: messages about such data name the
/// layers that use them.
class ILayerData : public IUnknown {
public:
    static constexpr TGUID IID{
        0x03D9294B, 0xF953, 0x40FA, {0xBA, 0x92, 0x95, 0xE7, 0xAF, 0xD8, 0x56, 0x8B}};
};

/// Data whose creator needs a creation parameter stored beside the client
/// reference.
class IDataClientVariant : public IUnknown {
public:
    static constexpr TGUID IID{
        0xAA734987, 0xBC5E, 0x41A8, {0x8A, 0xD7, 0x31, 0xF3, 0xF5, 0x21, 0x48, 0x5E}};
    /// Writes the creation parameter into Stream's open directory; RootPath
    /// is the folder of the owning document.
    virtual void SaveClientVariantTo(TPropertyStream& Stream, const std::string& RootPath) = 0;
};

/// Data that say where else they are used, for the question asked when a
/// shared client is saved under a new name.
class IMultipleUseMessage : public IUnknown {
public:
    static constexpr TGUID IID{
        0x7C1E52A4, 0x3D0B, 0x4F6E, {0x9A, 0x51, 0x2B, 0x84, 0xC6, 0x0D, 0x73, 0xE9}};
    /// The format of the question's first line: one %s, the type's name of
    /// one file.
    virtual std::string GetMultipleUseMessage() const = 0;
};

/// Data that tell what their last load from a file left out or made up for
/// (a part of the file missing, records cut short): the owner that loaded
/// them passes it on to the user.
class IDataLoadNotes : public IUnknown {
public:
    static constexpr TGUID IID{
        0x2F6B8C41, 0x9D3E, 0x4A57, {0xB1, 0x0C, 0x6E, 0x4D, 0x92, 0x7A, 0x35, 0xC8}};
    /// One text for the user per thing the last load left out or made up
    /// for; empty when it read everything.
    virtual std::vector<std::string> GetLoadNotes() = 0;
};

/// Interface I of the data object Data; nullptr for nullptr or data without
/// it. No reference is taken.
template <class I> I* DataInterface(TObject* Data)
{
    return dynamic_cast<I*>(Data);
}

} // namespace ovl
