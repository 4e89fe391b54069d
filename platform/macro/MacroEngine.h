#pragma once
// The macro engine the host starts: projects of JavaScript modules run by
// Qt's script engine, the host's automation objects reachable by name, an
// editor window of its own, and the steps it takes in the host's message
// loop. A stopped engine runs nothing and shows nothing.

#include "platform/automation/Unknown.h"
#include "platform/macro/MacroHostSettings.h"

#include <QImage>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QEvent;
class QJSEngine;
class QJSValue;
class QObject;

namespace ovl {

class IMacroHost;
class TMacroEditor;
class TMacroProject;
class TScriptBridge;
class TStgStorage;

/// Message of a project file filter whose parts do not pair.
inline constexpr const char* SBadProjectFilter =
    "Фильтр файлов проектов должен состоять из пар: описание и маски";
/// Caption of the engine's own message boxes.
inline constexpr const char* SMacroEngineCaption = "Макросы";
/// Text of the security dialog.
inline constexpr const char* SMacroSecurityText =
    "Макросы выполняются внутри программы: им доступны только объекты автоматизации "
    "приложения и документов. Доступа к файлам, сети и другим программам у них нет.";
/// Text of an error shown for a result code (%s: the code in hexadecimal).
inline constexpr const char* SMacroErrorCode = "Ошибка макроса (код %s)";

/// A picture the editor shows for a class of project items.
struct TMacroItemPicture {
    std::string ItemClass; ///< the class of items it stands for
    QImage Picture;        ///< 16 x 16
    std::uint32_t Mask;    ///< RGB colour shown transparent
};

/// The engine. One per host; it owns its projects and its editor.
class TMacroEngine {
public:
    TMacroEngine();
    /// Finish, then frees the projects.
    ~TMacroEngine();
    TMacroEngine(const TMacroEngine&) = delete;
    TMacroEngine& operator=(const TMacroEngine&) = delete;

    /// Starts with the host's settings, its application object (seen by
    /// macros as `Application`; may be null) and its callbacks (not owned,
    /// may be null; must outlive the run). Raises EMacroError when the
    /// settings are refused (a project filter whose parts do not pair) or the
    /// script engine does not start; nothing is started then.
    void Start(const TMacroHostSettings& Settings, ComPtr<IDispatch> Application, IMacroHost* Host);
    /// Stops: closes the editor and every project, drops the script engine.
    void Finish();
    /// True between Start and Finish.
    bool Running() const { return FScript != nullptr; }
    /// The settings of the current run.
    const TMacroHostSettings& Settings() const { return FSettings; }
    /// The project file filter of the current run as pairs of description
    /// and masks.
    const std::vector<std::pair<std::string, std::string>>& ProjectFilters() const
    {
        return FFilters;
    }

    /// The picture of the host (shown by the editor) and its mask colour.
    void SetHostPicture(const QImage& Picture, std::uint32_t Mask);
    const QImage& HostPicture() const { return FHostPicture; }
    /// Adds the picture of a class of project items.
    void RegisterItemPicture(TMacroItemPicture Picture);
    const std::vector<TMacroItemPicture>& ItemPictures() const { return FItemPictures; }

    int ProjectCount() const { return static_cast<int>(FProjects.size()); }
    TMacroProject& Project(int Index) const { return *FProjects.at(Index); }
    /// A new empty project named `Name`. Raises EMacroError when stopped.
    TMacroProject& AddProject(const std::string& Name);
    /// A project read from `Storage`: of this engine's layout, or a foreign
    /// one (its modules unknown) when the storage holds none. Raises
    /// EMacroError for a damaged project; nothing is added then.
    TMacroProject& OpenProject(TStgStorage& Storage);
    /// Closes and frees a project of this engine.
    void CloseProject(TMacroProject& Project);

    /// The editor: shown, hidden, visible; nothing while stopped.
    void ShowEditor();
    void HideEditor();
    bool EditorVisible() const;
    /// The editor's properties pane (raises nothing; false while stopped).
    bool PropertiesVisible() const;
    void SetPropertiesVisible(bool Value);
    /// Shows the editor at `Line` (from 1) of module `ModuleName`.
    void ShowModuleLine(TMacroProject& Project, const std::string& ModuleName, int Line);
    /// The editor window, or null before it was first shown.
    TMacroEditor* Editor() const { return FEditor.get(); }

    /// While set, a failing run opens the editor at the failing line.
    bool DebugMode() const { return FDebugMode; }
    void SetDebugMode(bool Value) { FDebugMode = Value; }

    /// Lets the engine see an event before its receiver: true when the
    /// engine consumed it (F5 in the editor runs the procedure at the
    /// cursor).
    bool PreTranslate(QObject* Receiver, QEvent* Event);
    /// One idle step of the kinds in `Flags`; true when work remains.
    bool Idle(int Flags);
    /// The engine's step while the host waits for the next event.
    void WaitStep();
    /// Shows the message of a result code in a modal box.
    void ShowError(HRESULT Code);
    /// Shows what macros may reach, in a modal box.
    void ShowSecurityDialog();

    /// The host's callbacks (null when none or stopped).
    IMacroHost* Host() const { return FHost; }
    /// The application object of the current run.
    const ComPtr<IDispatch>& Application() const { return FApplication; }
    /// The script engine and its bridge (Running only).
    QJSEngine& Script() const { return *FScript; }
    TScriptBridge& Bridge() const { return *FBridge; }
    /// Makes a script function from parameter names and a body; raises
    /// EMacroSyntaxError with the body's line.
    QJSValue MakeFunction(const std::vector<std::string>& Parameters,
                          const std::string& Body) const;
    /// Calls `Function` with `Arguments`; a script exception raises
    /// EOleException, and `Line` receives its line in the body (0 unknown).
    QJSValue CallFunction(const QJSValue& Function, const std::vector<QJSValue>& Arguments,
                          int& Line) const;

private:
    void Modal(const std::string& Text, bool Error);
    void CheckRunning() const;

    TMacroHostSettings FSettings;
    std::vector<std::pair<std::string, std::string>> FFilters;
    ComPtr<IDispatch> FApplication;
    IMacroHost* FHost = nullptr;
    QImage FHostPicture;
    std::uint32_t FHostPictureMask = 0;
    std::vector<TMacroItemPicture> FItemPictures;
    bool FDebugMode = false;
    std::unique_ptr<QJSEngine> FScript;
    // After the script engine: freed before it.
    std::unique_ptr<TScriptBridge> FBridge;
    std::unique_ptr<QJSValue> FFunctionMaker;
    std::unique_ptr<QJSValue> FRunner;
    /// Lines the script engine adds before a function's body in the stack of
    /// a running function.
    int FRunLineOffset = 0;
    std::vector<std::unique_ptr<TMacroProject>> FProjects;
    std::unique_ptr<TMacroEditor> FEditor;
};

} // namespace ovl
