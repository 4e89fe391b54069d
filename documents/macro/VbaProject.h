#pragma once
// One macro project of a document: made empty, loaded from and saved to the
// document's bytes with the document's depository beside it, and the
// creation, running, editing and deletion of its macros. A macro is named
// "Module.Procedure", or by its procedure alone in the project's first
// module.

#include "platform/automation/Unknown.h"
#include "platform/macro/MacroHost.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Object.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace ovl {

class TDepository;
class TMacroProject;
class TMacroStorage;
class TStream;
class TVbaManager;

/// Message of a project call without a project.
inline constexpr const char* SVbaProjectNotAvailable = "Проект VBA не доступен";
/// Message of a macro whose module is missing; %s is the name as written.
inline constexpr const char* SVbaModuleMissing = "Модуль \"%s\" проекта не существует";
/// Message of stored project bytes that could not be read; a new empty
/// project stands in their place. %s says why.
inline constexpr const char* SVbaProjectUnreadable =
    "Проект макросов не прочитан, создан новый пустой проект: %s";
/// Description of a macro: its name; then date, user and organisation. The
/// first letter of the second line is a Latin "C", as stored texts have it.
inline constexpr const char* SVbaMacroInfo = "Макрос \"%s\"\rCоздан %s %s (%s)";
/// The comment a new macro starts with: date, user and organisation. Macros
/// are JavaScript, so the line starts with its comment mark "//".
inline constexpr const char* SVbaMacroCreated = "  // Создана %s %s (%s)";

/// A project of the manager's engine.
class TVbaProject : public TObject, private IMacroProjectEvents {
public:
    /// Joins `Manager`'s projects (which must outlive it) and makes a new
    /// empty project.
    explicit TVbaProject(TVbaManager& Manager);
    /// Close; leaves the manager; failures ignored.
    ~TVbaProject() override;
    TVbaProject(const TVbaProject&) = delete;
    TVbaProject& operator=(const TVbaProject&) = delete;

    /// Closes the project and, while the engine runs, makes a new empty one
    /// named "Project" with a new storage and the host items added again.
    void NewProject();
    /// Closes the project; the host items stay for the next one.
    void Close();
    /// The engine runs and a project exists.
    bool Available() const;
    /// Raises EVbaException SVbaProjectNotAvailable unless Available.
    void CheckAvailable() const;

    /// While the engine runs: reads the stream's bytes from its position to
    /// its end and loads them (LoadFromStorage), then fills `Depository`
    /// (may be null) from them. Bytes that cannot be read leave a new empty
    /// project, and the depository is still read when it can be; then
    /// EVbaException SVbaProjectUnreadable says why. Empty bytes make a new
    /// empty project.
    void LoadFromStream(TStream& NewStream, bool OldFormat, TDepository* Depository);
    /// Loads a project from its stored bytes; a project of another macro
    /// system is kept as it came (it runs nothing). Raises as LoadFromStream.
    void LoadFromStorage(const std::vector<std::uint8_t>& StorageData, bool OldFormat);
    /// While the engine runs: writes the project, and `Depository` (may be
    /// null) beside it, into the storage, and the storage's bytes to
    /// `Stream`. The bytes of another system's project come back as they were
    /// read while its depository is unchanged.
    void SaveToStream(TStream& Stream, const TDepository* Depository);

    /// The project's name, caption and modified flag (empty, false without
    /// a project; writes do nothing then).
    std::string Name() const;
    void SetName(const std::string& Value);
    std::string DisplayName() const;
    void SetDisplayName(const std::string& Value);
    bool Modified() const;
    void SetModified(bool Value);
    /// The engine's mode of the project (0 without a project).
    int Mode() const;
    /// Whether the project raises events (true without a project).
    bool EventsAllowed() const;

    /// Checks one line of code; raises EMacroSyntaxError. Nothing without a
    /// project.
    void ParseLine(const std::string& Line);
    /// Runs one line of code. Nothing without a project.
    void ExecuteLine(const std::string& Line);
    /// Runs every line whose trimmed text is not empty, in order.
    void ExecuteLines(const std::vector<std::string>& Lines);

    /// Adds procedure AMacroName with a comment of date, user and
    /// organisation; with ShowIde the editor opens on it. Raises Exception
    /// SVbaModuleMissing for a missing module, EVbaException
    /// SForeignMacroProject in another system's project. Nothing without a
    /// project.
    void CreateMacro(const std::string& AMacroName, bool ShowIde);
    /// Runs macro AMacroName with the elements of the safe array `Arguments`
    /// (none when unassigned) and answers its result. A macro that raises
    /// raises EOleException with its message and code; a project of another
    /// macro system raises EVbaException SForeignMacroProject.
    Variant ExecuteMacro(const std::string& AMacroName, const Variant& Arguments);
    /// ExecuteMacro with the engine's debug mode on: a failure opens the
    /// editor at the failing line.
    Variant DebugMacro(const std::string& AMacroName, const Variant& Arguments);
    /// Opens the macro's procedure in the editor; failures ignored.
    void EditMacro(const std::string& AMacroName);
    /// Deletes the macro's procedure.
    void DeleteMacro(const std::string& AMacroName);
    /// Writes the macro's description (SVbaMacroInfo) as comment lines above
    /// its procedure, replacing an earlier one.
    void SetMacroInfo(const std::string& AMacroName);
    /// The procedures of the project's first module.
    std::vector<std::string> Procedures() const;
    /// Checks every module; raises EMacroSyntaxError.
    void Compile();

    /// Shows `Object` in the project as `AName` (a script identifier);
    /// ClassId names its class for the engine.
    void AddHostItem(const std::string& AName, ComPtr<IDispatch> Object, const TGUID& ClassId);
    int HostItemCount() const { return static_cast<int>(FItems.size()); }
    /// Name and class id (a GUID text) of host item Index (from 0); empty
    /// outside the list.
    std::string HostItemName(int Index) const;
    std::string HostItemClassId(int Index) const;

    /// Handlers of the project's changes.
    void SetOnModified(TNotifyEvent Handler) { FOnModified = std::move(Handler); }
    void SetOnSave(TNotifyEvent Handler) { FOnSave = std::move(Handler); }
    void SetOnNameChanged(TNotifyEvent Handler) { FOnNameChanged = std::move(Handler); }
    /// The window that owns the project's dialogs (not owned).
    QWidget* OwnerWindow() const { return FOwnerWindow; }
    void SetOwnerWindow(QWidget* Value) { FOwnerWindow = Value; }
    /// The engine's project, or null.
    TMacroProject* ApcProj() const { return FApcProj; }
    /// The callbacks the engine calls, as it sees them.
    IMacroProjectEvents& Callbacks() { return *this; }

private:
    friend class TVbaManager;
    struct THostItem {
        std::string Name;
        ComPtr<IDispatch> Object;
        TGUID ClassId;
        std::string Key;
        int ItemId = 0;
    };

    /// The engine stops: its project is gone.
    void EngineFinishing();
    void AttachHostItems();
    /// The module and procedure of a macro name; raises SVbaModuleMissing.
    std::pair<std::string, std::string> FindMacroProcedures(const std::string& AMacroName) const;
    Variant Run(const std::string& AMacroName, const Variant& Arguments);

    ComResult<void> Saved() override;
    ComResult<void> NameChanged() override;
    ComResult<void> ModifiedChanged(bool Modified) override;
    ComResult<void> ItemRemoved(int ItemId) override;
    ComResult<Variant> HostObject(const std::string& Key) override;

    TVbaManager& FManager;
    TMacroProject* FApcProj = nullptr;
    QWidget* FOwnerWindow = nullptr;
    std::unique_ptr<TMacroStorage> FApcStorage;
    TNotifyEvent FOnModified;
    TNotifyEvent FOnSave;
    TNotifyEvent FOnNameChanged;
    std::vector<THostItem> FItems;
    int FNextKey = 1;
};

} // namespace ovl
