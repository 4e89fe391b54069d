/*
 * Couples a host-side macro project to its counterpart in the engine, which is lost when the
 * engine stops, so methods test FApcProj or call CheckAvailable before using it. Loading takes
 * bytes from a stream into a TMacroStorage and opens the engine project from there; saving goes
 * the opposite way, and a depository shares the same storage. The host items in FItems outlive the
 * engine project and are attached again to new and loaded ones, unless those are foreign. Macro
 * names are resolved to a module and a procedure first, and engine events come back through the
 * handlers near the end.
 */
#include "documents/macro/VbaProject.h"

#include "base/UserInfo.h"
#include "base/storage/Depository.h"
#include "documents/macro/VbaException.h"
#include "documents/macro/VbaManager.h"
#include "platform/io/Stream.h"
#include "platform/macro/MacroError.h"
#include "platform/macro/MacroProject.h"
#include "platform/macro/MacroStorage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SDepositoryStream = "Depository";

// Text of nothing but blanks gives an empty string. For " a b\n" first is 1 and last is 3, so
// three characters, "a b", remain.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool HasStream(TStgStorage& storage, const std::string& name)
{
    for (const TStatStg& element : storage.EnumElements()) {
        // The type is tested too, so a nested storage of the same name does not count as the
        // stream.
        if (element.Type == stgtyStream && SameText(element.Name, name))
            return true;
    }
    return false;
}

/// Today's date in the short date format, the user and the organisation.
std::string Today()
{
    // Gives the date alone; the callers add the user and the organisation when they format their
    // text.
    return DateToStr(Date(), FormatSettingsRussian());
}

} // namespace

TVbaProject::TVbaProject(TVbaManager& Manager) : FManager(Manager)
{
    // Registered even when the engine is not running; NewProject then returns without an engine
    // project.
    FManager.AddProject(this);
    NewProject();
}

TVbaProject::~TVbaProject()
{
    try {
        Close();
    } catch (...) {
        // Swallowed: going anyway.
    }
    // The manager holds a bare pointer to this object, so it is removed even when Close has
    // failed.
    FManager.RemoveProject(this);
    FItems.clear();
}

// Called by the manager just before the engine stops. The pointer is dropped without CloseProject,
// as the engine takes its projects down itself. Item ids belonged to that project and return to 0,
// while the items stay for the next one.
void TVbaProject::EngineFinishing()
{
    FApcProj = nullptr;
    FApcStorage.reset();
    for (THostItem& item : FItems)
        item.ItemId = 0;
}

void TVbaProject::NewProject()
{
    FApcStorage.reset();
    Close();
    if (!FManager.Available())
        return;
    try {
        FApcStorage = std::make_unique<TMacroStorage>();
        FApcProj = &FManager.Apc().AddProject("Project");
        FApcProj->SetEvents(this);
        AttachHostItems();
    } catch (...) {
        // The document goes on without macros: running one then says the project is not available.
        Close();
        FApcStorage.reset();
    }
}

// FApcProj must be set and must not be foreign. The ids are new for each engine project, while an
// item's Key stays the same, so HostObject keeps finding it.
void TVbaProject::AttachHostItems()
{
    for (THostItem& item : FItems)
        item.ItemId = FApcProj->AddHostItem(item.Name, item.Key);
}

void TVbaProject::Close()
{
    if (!FApcProj)
        return;
    // The member is cleared first, so a call that comes back during closing finds no project and a
    // second Close returns at once. Events are detached before CloseProject for the same reason.
    // FApcStorage is left to the callers.
    TMacroProject* project = std::exchange(FApcProj, nullptr);
    project->SetEvents(nullptr);
    for (THostItem& item : FItems)
        item.ItemId = 0;
    // A stopped engine has no project left to close, and the pointer must not be handed to it.
    if (FManager.Available())
        FManager.Apc().CloseProject(*project);
}

bool TVbaProject::Available() const
{
    return FManager.Available() && FApcProj;
}

void TVbaProject::CheckAvailable() const
{
    if (!Available())
        RaiseVbaError(SVbaProjectNotAvailable);
}

void TVbaProject::LoadFromStream(TStream& NewStream, bool OldFormat, TDepository* Depository)
{
    if (!FManager.Available())
        return;
    // Takes what lies between the current position and the end: size 100 at position 40 gives 60
    // bytes. A position past the end is clamped to zero, which leads to a new project.
    const int64_t size = NewStream.Size() - NewStream.Position();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<int64_t>(0, size)));
    if (!bytes.empty())
        NewStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // A failed load is remembered rather than thrown at once, so the depository in the same bytes
    // can still be read; the exception follows at the end.
    std::string failure;
    std::unique_ptr<TMacroStorage> damaged;
    if (bytes.empty()) {
        NewProject();
    } else {
        try {
            LoadFromStorage(bytes, OldFormat);
        } catch (const EVbaException& e) {
            failure = e.Message();
            // The project is new; the depository may still be readable.
            try {
                damaged = std::make_unique<TMacroStorage>(bytes);
            } catch (const Exception&) {
                // Swallowed: no depository to keep either; the project's own failure is reported.
            }
        }
    }
    if (Depository) {
        // After a failed load FApcStorage belongs to the fresh replacement project, so the storage
        // rebuilt from the original bytes takes precedence. With no bytes at all the depository is
        // left untouched.
        TMacroStorage* storage = damaged ? damaged.get() : FApcStorage.get();
        if (storage && !bytes.empty())
            Depository->LoadFromStorage(storage->Root(), FManager.Formats());
    }
    if (!failure.empty())
        throw EVbaException(failure);
}

void TVbaProject::LoadFromStorage(const std::vector<std::uint8_t>& StorageData, bool OldFormat)
{
    if (!FManager.Available())
        return;
    // Old stored projects knew only the first host item.
    (void)OldFormat;
    // Set before the opening, so a legacy callback made during it is answered from this project's
    // items. It stays set when the load fails.
    FManager.SetLegacyProject(this);
    Close();
    std::string failure;
    try {
        auto storage = std::make_unique<TMacroStorage>(StorageData);
        TMacroProject& project = FManager.Apc().OpenProject(storage->Root());
        FApcProj = &project;
        // Ownership moves once OpenProject has succeeded; if that call throws, the local pointer
        // frees the new storage. The storage is kept because SaveToStream writes back into it.
        FApcStorage = std::move(storage);
        // A foreign project gets neither events nor host items, and Run and CreateMacro refuse it.
        if (!project.Foreign()) {
            project.SetEvents(this);
            AttachHostItems();
        }
        return;
    } catch (const Exception& e) {
        failure = e.Message();
    }
    // Leaves the caller with an empty usable project, where the engine can make one, before the
    // failure is reported. LoadFromStream relies on the EVbaException type thrown here.
    NewProject();
    throw EVbaException(Format(SVbaProjectUnreadable, failure));
}

void TVbaProject::SaveToStream(TStream& Stream, const TDepository* Depository)
{
    // Without a project no bytes are written, and LoadFromStream takes an empty stream as a new
    // project.
    if (!Available() || !FApcStorage)
        return;
    TStgStorage& root = FApcStorage->Root();
    // The project and then the depository are written into the storage before Bytes is called,
    // since the bytes must contain both. An emptied depository is still saved when its stream
    // exists, or the old contents would remain.
    FApcProj->Save(root);
    // An empty depository adds no stream to bytes that had none.
    if (Depository && (Depository->Count() > 0 || HasStream(root, SDepositoryStream)))
        Depository->SaveToStorage(root, FManager.Formats());
    const std::vector<std::uint8_t> bytes = FApcStorage->Bytes();
    if (!bytes.empty())
        Stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::string TVbaProject::Name() const
{
    return FApcProj ? FApcProj->Name() : std::string();
}

void TVbaProject::SetName(const std::string& Value)
{
    if (FApcProj)
        FApcProj->SetName(Value);
}

std::string TVbaProject::DisplayName() const
{
    return FApcProj ? FApcProj->DisplayName() : std::string();
}

void TVbaProject::SetDisplayName(const std::string& Value)
{
    if (FApcProj)
        FApcProj->SetDisplayName(Value);
}

bool TVbaProject::Modified() const
{
    return FApcProj && FApcProj->Modified();
}

void TVbaProject::SetModified(bool Value)
{
    if (FApcProj)
        FApcProj->SetModified(Value);
}

int TVbaProject::Mode() const
{
    return FApcProj ? FApcProj->Mode() : 0;
}

bool TVbaProject::EventsAllowed() const
{
    // With no engine project nothing can freeze events, so the answer is true.
    return !FApcProj || !FApcProj->EventsFrozen();
}

void TVbaProject::ParseLine(const std::string& Line)
{
    if (FApcProj)
        FApcProj->ParseLine(Line);
}

void TVbaProject::ExecuteLine(const std::string& Line)
{
    if (FApcProj)
        FApcProj->ExecuteLine(Line);
}

void TVbaProject::ExecuteLines(const std::vector<std::string>& Lines)
{
    for (const std::string& line : Lines) {
        // Trimming serves the test for blank lines alone; the line is passed on with its
        // indentation. An exception from one line stops the rest.
        if (!Trimmed(line).empty())
            ExecuteLine(line);
    }
}

// Splits at the first dot: "Main.Run" gives "Main" and "Run", while "A.B.C" gives "A" and "B.C". A
// name without a dot belongs to module 0. The module comes back in the engine's own spelling, but
// the procedure is not looked up. FApcProj is used unchecked, so callers must call CheckAvailable
// first.
std::pair<std::string, std::string>
TVbaProject::FindMacroProcedures(const std::string& AMacroName) const
{
    const auto dot = AMacroName.find('.');
    if (dot == std::string::npos) {
        if (FApcProj->ModuleCount() == 0)
            throw Exception(Format(SVbaModuleMissing, std::string()));
        return {FApcProj->Module(0).Name, AMacroName};
    }
    const std::string module = AMacroName.substr(0, dot);
    const TMacroModule* found = FApcProj->FindModule(module);
    if (!found)
        throw Exception(Format(SVbaModuleMissing, module));
    return {found->Name, AMacroName.substr(dot + 1)};
}

void TVbaProject::CreateMacro(const std::string& AMacroName, bool ShowIde)
{
    if (!Available())
        return;
    if (FApcProj->Foreign())
        RaiseVbaError(SForeignMacroProject);
    // Stays empty for a name without a dot, which leaves the module to AddProcedure. Unlike
    // FindMacroProcedures this accepts a project that has no modules yet; the name of module 0 is
    // read afterwards.
    std::string module;
    std::string procedure = AMacroName;
    const auto dot = AMacroName.find('.');
    if (dot != std::string::npos) {
        const std::string wanted = AMacroName.substr(0, dot);
        const TMacroModule* found = FApcProj->FindModule(wanted);
        if (!found)
            throw Exception(Format(SVbaModuleMissing, wanted));
        module = found->Name;
        procedure = AMacroName.substr(dot + 1);
    }
    const std::string comment =
        Format(SVbaMacroCreated, Today(), GetWindowsUserName(), GetRegisteredOrganization());
    const int line = FApcProj->AddProcedure(module, procedure, {comment});
    if (module.empty())
        module = FApcProj->Module(0).Name;
    if (ShowIde)
        FManager.Apc().ShowModuleLine(*FApcProj, module, line + 1);
}

Variant TVbaProject::Run(const std::string& AMacroName, const Variant& Arguments)
{
    CheckAvailable();
    if (FApcProj->Foreign())
        RaiseVbaError(SForeignMacroProject);
    const auto [module, procedure] = FindMacroProcedures(AMacroName);
    std::vector<Variant> args;
    // The array's own bounds are used, so one running from 1 to 3 gives three arguments in order.
    // A value that is not an array gives an empty argument list.
    if (Arguments.IsArray()) {
        for (int i = VarArrayLowBound(Arguments); i <= VarArrayHighBound(Arguments); ++i)
            args.push_back(VarArrayGet(Arguments, i));
    }
    try {
        return FApcProj->Run(module, procedure, args);
    } catch (const EOleException&) {
        // Passed on unchanged, so the caller still sees an OLE error, whereas EMacroError is
        // turned into the host's own class.
        throw;
    } catch (const EMacroError& e) {
        throw EVbaException(e.Message());
    }
}

Variant TVbaProject::ExecuteMacro(const std::string& AMacroName, const Variant& Arguments)
{
    CheckAvailable();
    // Set on each call, so a plain run does not depend on the mode an earlier call left behind.
    FManager.Apc().SetDebugMode(false);
    return Run(AMacroName, Arguments);
}

Variant TVbaProject::DebugMacro(const std::string& AMacroName, const Variant& Arguments)
{
    CheckAvailable();
    TMacroEngine& engine = FManager.Apc();
    engine.SetDebugMode(true);
    // Switches debugging off when Run throws as well. The mode goes to false, not to its earlier
    // value.
    const TScopeExit normal([&engine] { engine.SetDebugMode(false); });
    return Run(AMacroName, Arguments);
}

void TVbaProject::EditMacro(const std::string& AMacroName)
{
    try {
        CheckAvailable();
        const auto [module, procedure] = FindMacroProcedures(AMacroName);
        int line = 1;
        for (const TMacroProcedure& p : FApcProj->Procedures(module)) {
            if (p.Name == procedure)
                line = p.Line;
        }
        FManager.Apc().ShowModuleLine(*FApcProj, module, line);
    } catch (...) {
        // Swallowed: editing is offered, not required.
    }
}

void TVbaProject::DeleteMacro(const std::string& AMacroName)
{
    CheckAvailable();
    // Resolved outside the try block: a missing module leaves as a plain Exception, and
    // EMacroError from the deletion becomes EVbaException.
    const auto [module, procedure] = FindMacroProcedures(AMacroName);
    try {
        FApcProj->DeleteProcedure(module, procedure);
    } catch (const EMacroError& e) {
        throw EVbaException(e.Message());
    }
}

void TVbaProject::SetMacroInfo(const std::string& AMacroName)
{
    CheckAvailable();
    const auto [module, procedure] = FindMacroProcedures(AMacroName);
    const TMacroModule* found = FApcProj->FindModule(module);
    // Zero marks a procedure that was not found, since procedure lines count from 1.
    int line = 0;
    for (const TMacroProcedure& p : FApcProj->Procedures(module)) {
        if (p.Name == procedure)
            line = p.Line;
    }
    if (line == 0)
        throw EVbaException(Format(SNoMacroProcedure, procedure, module));
    const std::string info = Format(SVbaMacroInfo, AMacroName, Today(), GetWindowsUserName(),
                                    GetRegisteredOrganization());
    std::vector<std::string> lines;
    {
        std::size_t pos = 0;
        const std::string& source = found->Source;
        // The <= keeps a last empty line: "a\n" has size 2 and gives "a" and then "" at position
        // 2. Joining the lines again below therefore restores the same text.
        while (pos <= source.size()) {
            std::size_t end = source.find('\n', pos);
            if (end == std::string::npos)
                end = source.size();
            lines.push_back(source.substr(pos, end - pos));
            pos = end + 1;
        }
    }
    // An earlier description stands right above the declaration.
    int first = line - 1;
    while (first > 0 && lines[first - 1].starts_with("// ") &&
           (lines[first - 1].starts_with("// Макрос \"") ||
            lines[first - 1].starts_with("// Cоздан ")))
        --first;
    std::vector<std::string> comment;
    std::size_t pos = 0;
    // The text is cut at carriage returns, and each part becomes its own comment line: "A\rB"
    // gives "// A" and "// B".
    while (pos <= info.size()) {
        std::size_t end = info.find('\r', pos);
        if (end == std::string::npos)
            end = info.size();
        comment.push_back("// " + info.substr(pos, end - pos));
        pos = end + 1;
    }
    lines.erase(lines.begin() + first, lines.begin() + (line - 1));
    lines.insert(lines.begin() + first, comment.begin(), comment.end());
    std::string source;
    for (std::size_t i = 0; i < lines.size(); ++i)
        source += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    FApcProj->SetModuleSource(module, source);
}

std::vector<std::string> TVbaProject::Procedures() const
{
    std::vector<std::string> names;
    // A foreign project or one without modules gives an empty list; otherwise module 0 alone is
    // listed, the one that names without a dot refer to.
    if (!FApcProj || FApcProj->Foreign() || FApcProj->ModuleCount() == 0)
        return names;
    for (const TMacroProcedure& p : FApcProj->Procedures(FApcProj->Module(0).Name))
        names.push_back(p.Name);
    return names;
}

void TVbaProject::Compile()
{
    if (FApcProj)
        FApcProj->Compile();
}

void TVbaProject::AddHostItem(const std::string& AName, ComPtr<IDispatch> Object,
                              const TGUID& ClassId)
{
    // The running number gives every item its own Key, even when names repeat. ItemId stays 0
    // without a suitable engine project, until AttachHostItems fills it in.
    THostItem item{AName, std::move(Object), ClassId, "item" + std::to_string(FNextKey++), 0};
    if (FApcProj && !FApcProj->Foreign())
        item.ItemId = FApcProj->AddHostItem(item.Name, item.Key);
    FItems.push_back(std::move(item));
}

std::string TVbaProject::HostItemName(int Index) const
{
    if (Index < 0 || Index >= HostItemCount())
        return {};
    return FItems[static_cast<std::size_t>(Index)].Name;
}

std::string TVbaProject::HostItemClassId(int Index) const
{
    if (Index < 0 || Index >= HostItemCount())
        return {};
    return GUIDToString(FItems[static_cast<std::size_t>(Index)].ClassId);
}

ComResult<void> TVbaProject::Saved()
{
    return SafeCall([&] {
        if (FOnSave)
            FOnSave(this);
    });
}

ComResult<void> TVbaProject::NameChanged()
{
    return SafeCall([&] {
        if (FOnNameChanged)
            FOnNameChanged(this);
    });
}

ComResult<void> TVbaProject::ModifiedChanged(bool Modified)
{
    return SafeCall([&] {
        // A change back to unmodified is not reported to the handler.
        if (Modified && FOnModified)
            FOnModified(this);
    });
}

ComResult<void> TVbaProject::ItemRemoved(int ItemId)
{
    return SafeCall([&] {
        // The whole entry goes, with its reference to the object, so later engine projects are not
        // given this item again.
        FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                                    [&](const THostItem& i) { return i.ItemId == ItemId; }),
                     FItems.end());
    });
}

// Finds the object by the Key given to the engine with the item, not by its name. An unknown key
// raises an error rather than giving an empty value.
ComResult<Variant> TVbaProject::HostObject(const std::string& Key)
{
    return SafeCall([&] {
        if (!FApcProj)
            RaiseVbaError(SVbaProjectNotAvailable);
        for (const THostItem& item : FItems) {
            if (item.Key == Key)
                return VariantFromInterface(item.Object);
        }
        throw EVbaException("Нет объекта с ключом " + Key);
    });
}

} // namespace ovl
