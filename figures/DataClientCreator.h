#pragma once
// The seam between the kinds of data files and the file manager of the
// documents: each kind registers a creator (its factory) with its names and
// extension at start-up and keeps the index it is given.

#include "platform/rtl/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TProgramUnits;
class TPropertyStream;
class TStream;

/// The factory of one kind of data client; one object per kind, living for
/// the whole run. Every method returns a new data object that the caller
/// owns. ClientVariant is an opaque creation parameter only the creator
/// understands; RootPath is the folder of the owning document.
class TDataClientCreator {
public:
    virtual ~TDataClientCreator() = default;
    /// The data of the existing file FileName.
    virtual std::unique_ptr<TObject> CreateFromFile(const std::string& FileName,
                                                    const std::string& RootPath) const = 0;
    /// Data kept inside a document, read from Stream at position 0.
    virtual std::unique_ptr<TObject> CreateFromStream(TStream& Stream,
                                                      const std::string& RootPath) const = 0;
    /// New, empty data bound to the file FileName.
    virtual std::unique_ptr<TObject> CreateNewFile(const std::string& FileName,
                                                   void* ClientVariant) const = 0;
    /// New, empty data without a file.
    virtual std::unique_ptr<TObject> CreateInMemory(void* ClientVariant) const = 0;
    /// An independent copy of Data.
    virtual std::unique_ptr<TObject> CreateCopy(TObject* Data,
                                                const std::string& RootPath) const = 0;
    /// The creation parameter read from the compact form of a client
    /// reference; base: nullptr.
    virtual void* LoadClientVariantFromStream(TStream& Stream, const std::string& RootPath) const;
    /// The creation parameter read from a property-stream client reference;
    /// base: nullptr.
    virtual void* LoadClientVariantFrom(TPropertyStream& Stream, const std::string& RootPath) const;
};

/// The factory of a kind: the one creator object (never owned by users).
using TDataClientCreatorClass = const TDataClientCreator*;

/// Index of a registered file type, counted from 0 in the order of
/// registration; valid only while the program runs, never stored.
using TFileType = int;

/// One registered file type.
struct TFileTypeRegistration {
    /// The factory; nullptr for types used only for dialogs and names.
    TDataClientCreatorClass ClientCreator = nullptr;
    /// The name of one file of the type.
    std::string FileName;
    /// The plural name, the description of a filter.
    std::string FileNames;
    /// The title of the open and save dialogs.
    std::string DialogTitle;
    /// The extension with its dot.
    std::string FileExt;
    /// The base name proposed for a new file.
    std::string FileSavePrefix;
};

/// The registered file types of the process, in registration order.
class TFileTypeRegistry {
public:
    /// Appends a registration and returns its index (the count before).
    /// The arguments come in exactly this order.
    TFileType RegisterFileType(TDataClientCreatorClass ClientCreator, const std::string& FileName,
                               const std::string& FileNames, const std::string& DialogTitle,
                               const std::string& FileSavePrefix, const std::string& FileExt);
    /// The registration AFileType; nullptr for an index out of range.
    const TFileTypeRegistration* Registration(TFileType AFileType) const;
    /// Number of registered types.
    int Count() const { return static_cast<int>(FFileTypes.size()); }

private:
    std::vector<TFileTypeRegistration> FFileTypes;
};

/// The registry of the running program (its "FileTypes" unit's); raises
/// EUnitNotStarted when no program runs.
TFileTypeRegistry& FileTypeRegistry();

/// RegisterFileType of the process's registry.
TFileType RegisterFileType(TDataClientCreatorClass ClientCreator, const std::string& FileName,
                           const std::string& FileNames, const std::string& DialogTitle,
                           const std::string& FileSavePrefix, const std::string& FileExt);
/// The creator of AFileType; nullptr for an index out of range.
TDataClientCreatorClass FileTypeClientCreator(TFileType AFileType);
/// The extension of AFileType; empty for an index out of range.
std::string FileTypeExtension(TFileType AFileType);

/// What runs when the data of a client were replaced or reloaded.
using TDataClientChangedHook = std::function<void(TObject* Data)>;
/// Tells the views and layers that show Data to refresh: runs the running
/// program's hook the documents set; nothing until they do, nor where no
/// program runs.
void NotifyDataClientChanged(TObject* Data);
/// Sets the hook (an empty one switches it off); the documents do at start-up.
void SetNotifyDataClientChangedHook(TDataClientChangedHook Hook);

/// Adds the unit "FileTypes", which gives the program its file type registry
/// and its (empty) data-client hook.
void AddFileTypesUnit(TProgramUnits& Program);

} // namespace ovl
