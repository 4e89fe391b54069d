#pragma once
// The macro host of the program: starts and stops the macro engine with the
// program's settings, shows and hides its editor, gives it its steps in the
// message loop and answers its callbacks. The program itself never starts
// it: an application built on the framework calls Start, and until then
// every operation that needs the engine says that it is not running or does
// nothing.

#include "base/values/Colors.h"
#include "platform/automation/Unknown.h"
#include "platform/macro/MacroEngine.h"
#include "platform/macro/MacroHost.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Object.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QEvent;
class QObject;

namespace ovl {

class TBitmap;
class TFormHooks;
class TImageList;
class TMiniBitmap;
class TPropertyStreamFormats;
class TVbaProject;

/// Message of an operation that needs the running engine.
inline constexpr const char* SVbaNotStarted = "Подсистема VBA не запущена";
/// Message of a failed start; %s is the engine's message.
inline constexpr const char* SVbaStartFailed =
    "Невозможно запустить подсистему программирования: %s";

/// Asked when the editor wants a project file opened: the handler may open
/// it into `ppVbaProj` and set `Open`.
using TOnVbaProjectOpenEvent = std::function<void(TObject* Sender, const std::string& FileName,
                                                  TMacroProject*& ppVbaProj, bool& Open)>;

/// The application's library as the legacy callbacks give it.
struct TVbaLibraryInfo {
    std::string LibraryID; ///< AppLibraryID as a GUID text
    int MajorVersion = 6;
    int MinorVersion = 0;
    std::uint32_t LocaleId = 0; ///< the system's default (0)
};

/// The host. One per program (a program-wide object of the documents' macro
/// unit); its projects register themselves with it.
class TVbaManager : public TObject, private IMacroHost {
public:
    /// `Formats` store the projects' depositories (not owned; must outlive the
    /// manager). With `Hooks` (not owned, may be null) the engine takes its
    /// step whenever the application waits for an event.
    explicit TVbaManager(const TPropertyStreamFormats& Formats, TFormHooks* Hooks = nullptr);
    /// Finish; the wait hook is removed.
    ~TVbaManager() override;
    TVbaManager(const TVbaManager&) = delete;
    TVbaManager& operator=(const TVbaManager&) = delete;

    /// The engine is built in: always true.
    bool IsInstalled() const { return true; }
    /// Starts the engine once with `ApplicationObject` (macros see it as
    /// `Application`). Raises EVbaException SVbaStartFailed with the
    /// engine's message when it does not start.
    void Start(ComPtr<IDispatch> ApplicationObject);
    /// Stops the engine: its projects close. Nothing when not running.
    void Finish();
    /// Raises EVbaException SVbaNotStarted unless running.
    void CheckStarted() const;
    /// The engine runs.
    bool Available() const { return FApc.Running(); }

    /// The editor: shown, hidden, visible; nothing (false) when not running.
    void ShowIDE();
    void HideIDE();
    bool VisibleIDE() const;
    void SetVisibleIDE(bool Value);
    /// The editor's properties pane; raises SVbaNotStarted when not running.
    bool PropertiesVisible() const;
    void SetPropertiesVisible(bool Value);
    /// Lets the engine see an event first; true when it consumed it.
    bool MsgHook(QObject* Receiver, QEvent* Event);
    /// The engine's idle steps 1, 4 and 2; false as soon as one has work
    /// left, true without the running engine.
    bool ProceedIdle();
    /// Shows the engine's message for `hRes` (raises when not running).
    void ShowError(HRESULT hRes);
    /// Shows what macros may reach (raises when not running).
    void ShowSecurityDialog();

    /// Registers a picture for a class of project items; it reaches the
    /// engine at the next Start. `ABmp` is not owned.
    void RegisterMiniBitmap(const std::string& AProjectItemClass, TBitmap* ABmp, TColor AMask);
    /// Registers image `Index` of `AImageList` on a 16 x 16 bitmap filled
    /// with the mask colour: the list's background colour when AMask is -1.
    /// Nothing without a list.
    void RegisterMiniBitmap(const std::string& AProjectItemClass, const TImageList* AImageList,
                            int Index, TColor AMask);
    /// The registered pictures.
    const std::vector<std::unique_ptr<TMiniBitmap>>& MiniBitmaps() const { return FMiniBitmaps; }

    /// The picture of the application (a copy is kept) and its mask.
    const TBitmap& AppBitmap() const { return *FAppBitmap; }
    void SetAppBitmap(const TBitmap& Value);
    int AppBitmapMask() const { return FAppBitmapMask; }
    void SetAppBitmapMask(int Value) { FAppBitmapMask = Value; }
    /// Whether the editor is the active window of the application.
    bool ActiveIDE() const { return FActiveIDE; }
    void SetActiveIDE(bool Value) { FActiveIDE = Value; }
    /// Project files: descriptions and masks separated by "|".
    const std::string& ProjectFileFilter() const { return FProjectFileFilter; }
    void SetProjectFileFilter(const std::string& Value) { FProjectFileFilter = Value; }
    /// The host's name given to the engine (the application's when empty).
    const std::string& AppTitle() const { return FAppTitle; }
    void SetAppTitle(const std::string& Value) { FAppTitle = Value; }
    /// The application's type library.
    const TGUID& AppLibraryID() const { return FAppLibraryID; }
    void SetAppLibraryID(const TGUID& Value) { FAppLibraryID = Value; }
    /// Asked to open project files.
    void SetOnVbaProjectOpen(TOnVbaProjectOpenEvent Handler)
    {
        FOnVbaProjectOpen = std::move(Handler);
    }
    /// The engine's automation object: the engine has none (unassigned).
    Variant VB() const { return Variant(); }

    /// The living projects.
    int ProjectCount() const { return static_cast<int>(FProjects.size()); }
    /// The engine.
    TMacroEngine& Apc() { return FApc; }
    const TMacroEngine& Apc() const { return FApc; }
    /// The project last loaded from a storage (answers the legacy callbacks).
    TVbaProject* LegacyProject() const { return FLegacyProject; }

    /// The engine's callbacks as the engine sees them.
    IMacroHost& Callbacks() { return *this; }
    /// Legacy callbacks: the name and the class id (a GUID text) of host item
    /// Index (from 1) of the legacy project; empty when there is none.
    std::string LegacyItemName(int Index) const;
    std::string LegacyItemClassId(int Index) const;
    /// The application's library for the legacy callbacks.
    TVbaLibraryInfo LegacyLibrary() const;
    /// Depth of the stack of windows disabled by modal states; -1 once it
    /// was freed (or before it was needed).
    int DisableStackDepth() const
    {
        return FDisableStack ? static_cast<int>(FDisableStack->size()) : -1;
    }

    /// The formats of the depositories.
    const TPropertyStreamFormats& Formats() const { return FFormats; }

private:
    friend class TVbaProject;
    void AddProject(TVbaProject* Project);
    void RemoveProject(TVbaProject* Project);
    void SetLegacyProject(TVbaProject* Project) { FLegacyProject = Project; }

    ComResult<void> ModalStateBegin() override;
    ComResult<void> ModalStateEnd() override;
    ComResult<void> OpenProjectFile(const std::string& FileName, TMacroProject*& Project) override;

    const TPropertyStreamFormats& FFormats;
    TFormHooks* FHooks;
    TMacroEngine FApc;
    std::unique_ptr<TBitmap> FAppBitmap;
    int FAppBitmapMask = 0;
    std::vector<std::unique_ptr<TMiniBitmap>> FMiniBitmaps;
    std::vector<std::unique_ptr<TBitmap>> FBitmaps;
    bool FActiveIDE = false;
    std::string FProjectFileFilter;
    std::string FAppTitle;
    TOnVbaProjectOpenEvent FOnVbaProjectOpen;
    std::vector<TVbaProject*> FProjects;
    TVbaProject* FLegacyProject = nullptr;
    std::unique_ptr<std::vector<std::vector<QPointer<QWidget>>>> FDisableStack;
    TGUID FAppLibraryID{};
};

} // namespace ovl
