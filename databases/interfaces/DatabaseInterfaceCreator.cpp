/*
 * Makes database interface objects for the file manager from a file, a stream, nothing at all or
 * another object, and registers their file type at start-up. Each factory method builds the object
 * over the same registry and formats and binds it to the file manager when one has been set. That
 * binding comes from the start-up unit through SetFileManager, so interfaces made before the unit
 * runs stay unbound. What differs between the methods is chiefly whether the binding precedes or
 * follows the reading or saving of data.
 */
#include "databases/interfaces/DatabaseInterfaceCreator.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "databases/interfaces/DatabaseClipboard.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "datafiles/FileManager.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Startup.h"
#include "platform/ui/ClipboardFormat.h"

namespace ovl {

namespace {

constexpr const char* SFileTypeName = "Файл интерфейса с БД";
constexpr const char* SFileTypeNames = "Интерфейсы с БД";
constexpr const char* SFileTypeDialogTitle = "Выбор файла интерфейса с БД";
constexpr const char* SNotAnInterface = "Копируемые данные не являются интерфейсом с БД";

} // namespace

TDatabaseInterfaceCreator::TDatabaseInterfaceCreator(const TLinkedDatabaseRegistry& Registry,
                                                     const TPropertyStreamFormats& Formats)
    : FRegistry(&Registry), FFormats(&Formats)
{
}

void TDatabaseInterfaceCreator::SetFileManager(TFileManager* Manager, TFileType FileType)
{
    FManager = Manager;
    FFileType = FileType;
}

void TDatabaseInterfaceCreator::AttachManager(TDatabaseInterface& Interface) const
{
    // Before SetFileManager has run, the interface is left as constructed, with neither manager
    // nor locator.
    if (FManager == nullptr)
        return;
    Interface.SetFileManager(FManager, FFileType);
    // The locator captures copies of the pointer and the type instead of this, so it does not
    // depend on the creator's lifetime and keeps its type if the creator is later given another.
    // The manager itself must still outlive the interface.
    const TFileManager* Manager = FManager;
    const TFileType Type = FFileType;
    Interface.SetFileLocator([Manager, Type](const std::string& AFileName) {
        return Manager->ValidFileOpen(AFileName, {Type});
    });
}

std::unique_ptr<TDatabaseInterface> TDatabaseInterfaceCreator::NewInterface() const
{
    auto I = std::make_unique<TDatabaseInterface>(*FRegistry, *FFormats);
    AttachManager(*I);
    return I;
}

std::unique_ptr<TObject>
TDatabaseInterfaceCreator::CreateFromFile(const std::string& FileName,
                                          const std::string& /*RootPath*/) const
{
    // The client is filed under FileName: a file found elsewhere here would
    // leave it under the wrong name, so the manager finds it before.
    auto I = std::make_unique<TDatabaseInterface>(*FRegistry, *FFormats);
    // NewInterface is not used here because it would install the locator before the read; binding
    // afterwards keeps the load to FileName alone.
    I->LoadFromFile(FileName, *FFormats);
    AttachManager(*I);
    return I;
}

std::unique_ptr<TObject>
TDatabaseInterfaceCreator::CreateFromStream(TStream& Stream, const std::string& /*RootPath*/) const
{
    auto I = NewInterface();
    I->LoadFromStream(Stream, *FFormats);
    return I;
}

std::unique_ptr<TObject> TDatabaseInterfaceCreator::CreateNewFile(const std::string& FileName,
                                                                  void* /*ClientVariant*/) const
{
    auto I = NewInterface();
    I->SaveAsToFile(FileName, *FFormats);
    return I;
}

std::unique_ptr<TObject> TDatabaseInterfaceCreator::CreateInMemory(void* /*ClientVariant*/) const
{
    return NewInterface();
}

std::unique_ptr<TObject>
TDatabaseInterfaceCreator::CreateCopy(TObject* Data, const std::string& /*RootPath*/) const
{
    // The cast also yields nullptr for a null Data, so that case raises the same exception as an
    // object of another class.
    const auto* Source = dynamic_cast<const TDatabaseInterface*>(Data);
    if (Source == nullptr)
        throw Exception(SNotAnInterface);
    auto I = NewInterface();
    // The copy is a round trip through memory: Source writes itself, OpenRoot returns the stream
    // to its root for reading, and the new interface loads from there. Whatever SaveTo does not
    // write is therefore not in the copy.
    std::unique_ptr<TPropertyStream> P =
        FFormats->CreateMemoryPropertyStream(DatabaseInterfaceStreamType, nullptr);
    Source->SaveTo(*P);
    P->OpenRoot();
    I->LoadFrom(*P);
    return I;
}

void AddDatabaseInterfaceUnit(TStartupList& List, TFileManager& Manager,
                              TDatabaseInterfaceCreator& Creator, TFileType& FileType,
                              TDatabasePropertyIds& Ids)
{
    // The lambda holds references and does its work when the list runs the unit, not here; until
    // then FileType keeps the value the caller gave it.
    List.AddUnit("DbInt", [&Manager, &Creator, &FileType, &Ids] {
        FileType = Manager.RegisterFileType(&Creator, SFileTypeName, SFileTypeNames,
                                            SFileTypeDialogTitle, "DbInt", ".gdi");
        // This must follow the registration, which yields the type index that the creator hands to
        // its interfaces.
        Creator.SetFileManager(&Manager, FileType);
        // The clipboard formats are registered by name on first use.
        DatabaseInterfaceClipboardFormat();
        DatabaseClipboardFormat();
        DatabaseItemClipboardFormat();
        Ids.Fill();
    });
}

} // namespace ovl
