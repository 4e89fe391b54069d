#pragma once
// The file manager's factory of database interfaces, and the start-up unit
// that registers the ".gdi" file type with it.

#include "figures/DataClientCreator.h"

namespace ovl {

class TDatabaseInterface;
class TDatabasePropertyIds;
class TFileManager;
class TLinkedDatabaseRegistry;
class TPropertyStreamFormats;
class TStartupList;

/// Makes TDatabaseInterface data objects. Registry and Formats (not owned)
/// must outlive it.
class TDatabaseInterfaceCreator : public TDataClientCreator {
public:
    TDatabaseInterfaceCreator(const TLinkedDatabaseRegistry& Registry,
                              const TPropertyStreamFormats& Formats);
    /// The manager (not owned, must outlive it) and file type through which
    /// the interfaces made from now on find a missing file (the manager's
    /// open dialog of that type) and check and announce their saves.
    /// nullptr: they find none, and save under the names given.
    void SetFileManager(TFileManager* Manager, TFileType FileType);
    /// The interface in FileName (any stored form); a missing file is the
    /// manager's to find, which keeps the client's name right.
    std::unique_ptr<TObject> CreateFromFile(const std::string& FileName,
                                            const std::string& RootPath) const override;
    /// An interface kept inside a document, read from Stream.
    std::unique_ptr<TObject> CreateFromStream(TStream& Stream,
                                              const std::string& RootPath) const override;
    /// A new interface saved at once to FileName.
    std::unique_ptr<TObject> CreateNewFile(const std::string& FileName,
                                           void* ClientVariant) const override;
    /// A new interface without a file.
    std::unique_ptr<TObject> CreateInMemory(void* ClientVariant) const override;
    /// A copy of Data (a TDatabaseInterface) keeping its id.
    std::unique_ptr<TObject> CreateCopy(TObject* Data, const std::string& RootPath) const override;

private:
    /// Lets Interface find missing files through the manager's dialog and
    /// save through the manager.
    void AttachManager(TDatabaseInterface& Interface) const;
    /// A new interface in the formats, finding files through the manager.
    std::unique_ptr<TDatabaseInterface> NewInterface() const;

    const TLinkedDatabaseRegistry* FRegistry;
    const TPropertyStreamFormats* FFormats;
    TFileManager* FManager = nullptr;
    TFileType FFileType = -1;
};

/// Adds the unit that registers the ".gdi" file type of Creator with
/// Manager, keeping its index in FileType (and giving both to Creator), and
/// takes the block of inspector row ids into Ids. All must outlive the list's
/// initialisation.
void AddDatabaseInterfaceUnit(TStartupList& List, TFileManager& Manager,
                              TDatabaseInterfaceCreator& Creator, TFileType& FileType,
                              TDatabasePropertyIds& Ids);

} // namespace ovl
