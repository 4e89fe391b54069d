#pragma once
// The file manager's factory of database interfaces, and the start-up unit
// that registers the ".gdi" file type with it.

#include "model/DataClientCreator.h"

namespace ovl {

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
    /// The interface in FileName (any stored form).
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
    const TLinkedDatabaseRegistry* FRegistry;
    const TPropertyStreamFormats* FFormats;
};

/// Adds the unit that registers the ".gdi" file type of Creator with
/// Manager, keeping its index in FileType, and takes the block of inspector
/// row ids into Ids. All must outlive the list's initialisation.
void AddDatabaseInterfaceUnit(TStartupList& List, TFileManager& Manager,
                              const TDatabaseInterfaceCreator& Creator, TFileType& FileType,
                              TDatabasePropertyIds& Ids);

} // namespace ovl
