#pragma once
// A macro project of the engine: named modules of JavaScript source, whose
// top-level functions are the project's procedures, and host items (objects
// the host shows in the project under a name). Procedures run with the
// host's application object as `Application` and each host item under its
// name; they reach nothing else of the machine.

#include "platform/macro/MacroProjectFile.h"
#include "platform/macro/MacroSource.h"
#include "platform/rtl/Variant.h"

#include <string>
#include <vector>

namespace ovl {

class IMacroProjectEvents;
class TMacroEngine;
class TStgStorage;

/// Message of a project of another layout asked to run or change code.
inline constexpr const char* SForeignMacroProject =
    "Проект создан другой системой макросов и не может выполняться";
/// Message of a module or procedure name that is no identifier.
inline constexpr const char* SBadMacroName = "Недопустимое имя \"%s\"";
/// Message of a module name taken twice.
inline constexpr const char* SModuleExists = "Модуль \"%s\" уже есть в проекте";
/// Message of an unknown module.
inline constexpr const char* SNoMacroModule = "Модуль \"%s\" не найден";
/// Message of an unknown procedure.
inline constexpr const char* SNoMacroProcedure = "Процедура \"%s\" не найдена в модуле \"%s\"";

/// One module.
struct TMacroModule {
    int Id = 0;         ///< item id, unique in the project
    std::string Name;   ///< an identifier, unique in any letter case
    std::string Source; ///< JavaScript, UTF-8
};

/// One host item.
struct TMacroHostItem {
    int Id = 0;       ///< item id, unique in the project
    std::string Name; ///< the script name of its object
    std::string Key;  ///< the key by which the project asks its owner for the object
};

/// Project modes.
enum TMacroMode { mmDesign = 0, mmRun = 1 };

/// A project, made and owned by TMacroEngine.
class TMacroProject {
public:
    TMacroProject(const TMacroProject&) = delete;
    TMacroProject& operator=(const TMacroProject&) = delete;

    /// The engine.
    TMacroEngine& Engine() const { return FEngine; }
    /// The owner's callbacks (not owned; null for none).
    void SetEvents(IMacroProjectEvents* Events) { FEvents = Events; }

    /// An identifier (empty for a project of another layout).
    const std::string& Name() const { return FName; }
    /// Renames; raises EMacroError for a name that is no identifier.
    void SetName(const std::string& Value);
    /// The caption shown for the project (its name unless set).
    std::string DisplayName() const;
    void SetDisplayName(const std::string& Value);
    /// Changed since it was made, loaded or saved.
    bool Modified() const { return FModified; }
    void SetModified(bool Value);
    /// mmRun while a procedure runs, else mmDesign.
    int Mode() const { return FRunning > 0 ? mmRun : mmDesign; }
    /// While true the project raises no events.
    bool EventsFrozen() const { return FEventsFrozen; }
    void SetEventsFrozen(bool Value) { FEventsFrozen = Value; }
    /// True for a project of another macro layout: its modules are unknown,
    /// it runs nothing and its storage is kept as it came.
    bool Foreign() const { return FForeign; }

    int ModuleCount() const { return static_cast<int>(FModules.size()); }
    const TMacroModule& Module(int Index) const { return FModules.at(Index); }
    /// The module named `Name` in any letter case; null when none.
    const TMacroModule* FindModule(const std::string& Name) const;
    /// Appends an empty module; raises EMacroError for a bad or taken name.
    const TMacroModule& AddModule(const std::string& Name);
    /// Replaces a module's source; raises EMacroError for an unknown module.
    void SetModuleSource(const std::string& Name, std::string Source);
    /// Removes a module and tells the owner; nothing for an unknown one.
    void RemoveModule(const std::string& Name);

    /// Adds a host item; answers its item id. Raises EMacroError for a name
    /// that is no identifier or is taken by a module or item.
    int AddHostItem(const std::string& Name, const std::string& Key);
    /// Removes a host item and tells the owner; nothing for an unknown id.
    void RemoveHostItem(int ItemId);
    const std::vector<TMacroHostItem>& HostItems() const { return FHostItems; }

    /// The procedures of module `ModuleName`; raises for an unknown module.
    std::vector<TMacroProcedure> Procedures(const std::string& ModuleName) const;
    /// Appends procedure `Name` with `Comment` lines inside its body to module
    /// `ModuleName` (the first module, made "Module1" when there is none,
    /// for an empty name); answers the line of the declaration.
    int AddProcedure(const std::string& ModuleName, const std::string& Name,
                     const std::vector<std::string>& Comment);
    /// Removes procedure `Name` (its declaration through its closing brace).
    void DeleteProcedure(const std::string& ModuleName, const std::string& Name);

    /// Checks one line of code without running it; raises EMacroSyntaxError.
    void ParseLine(const std::string& Line) const;
    /// Runs one line of code; a script error raises EOleException.
    void ExecuteLine(const std::string& Line);
    /// Runs `Procedure` of module `ModuleName` with `Arguments`; answers its
    /// result. A script error raises EOleException with its message and
    /// code; the project stays as it was.
    Variant Run(const std::string& ModuleName, const std::string& Procedure,
                const std::vector<Variant>& Arguments);
    /// Checks every module; raises EMacroSyntaxError naming the module.
    void Compile() const;
    /// Where the last failed run stopped: module and line (0 when unknown).
    const std::string& LastErrorModule() const { return FLastErrorModule; }
    int LastErrorLine() const { return FLastErrorLine; }

    /// Writes the project into `Storage` (a foreign project writes nothing)
    /// and clears Modified; tells the owner.
    void Save(TStgStorage& Storage);

private:
    friend class TMacroEngine;
    TMacroProject(TMacroEngine& Engine, std::string Name);

    void CheckOwn() const;
    void Load(const TMacroProjectImage& Image);
    TMacroModule* FindModuleMutable(const std::string& Name);
    bool NameTaken(const std::string& Name) const;
    void Changed();
    template <class F> void Notify(F&& Call) const;

    TMacroEngine& FEngine;
    IMacroProjectEvents* FEvents = nullptr;
    std::string FName;
    std::string FDisplayName;
    bool FModified = false;
    bool FEventsFrozen = false;
    bool FForeign = false;
    int FRunning = 0;
    int FNextItemId = 1;
    std::vector<TMacroModule> FModules;
    std::vector<TMacroHostItem> FHostItems;
    std::string FLastErrorModule;
    int FLastErrorLine = 0;
};

} // namespace ovl
