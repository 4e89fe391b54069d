/*
 * Drives the life of the macro engine and answers its callbacks. Settings and pictures are
 * gathered beforehand and handed over when Start runs; after that the editor, idle and event calls
 * pass through to the engine, and without it they do nothing or raise an error. TVbaProject
 * objects enter and leave the project list themselves, and Finish makes them drop their engine
 * pointers before the engine stops. Modal states and requests to open files arrive through the
 * IMacroHost overrides.
 */
#include "documents/macro/VbaManager.h"

#include "base/ProductFacts.h"
#include "base/gui/FormHooks.h"
#include "base/gui/ImageList.h"
#include "documents/macro/MiniBitmap.h"
#include "documents/macro/VbaException.h"
#include "documents/macro/VbaProject.h"
#include "platform/gdi/Bitmap.h"
#include "platform/macro/MacroError.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"

#include <QApplication>
#include <QColor>
#include <QPainter>

#include <algorithm>

namespace ovl {

namespace {

/// A COLORREF (0x00BBGGRR) as Qt's colour.
QColor ColorOf(TColor rgb)
{
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace

TVbaManager::TVbaManager(const TPropertyStreamFormats& Formats, TFormHooks* Hooks)
    : FFormats(Formats), FHooks(Hooks), FAppBitmap(std::make_unique<TBitmap>())
{
    if (FHooks) {
        // The lambda captures this, so the hook must not outlive the manager; the destructor
        // clears it. The engine gets its step before processEvents, which may block until an event
        // arrives.
        FHooks->SetWaitHook([this] {
            if (Available())
                FApc.WaitStep();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            return 0;
        });
    }
}

TVbaManager::~TVbaManager()
{
    if (FHooks)
        FHooks->SetWaitHook({});
    try {
        Finish();
    } catch (...) {
        // Swallowed: nothing is left to tell while the manager goes.
    }
}

void TVbaManager::Start(ComPtr<IDispatch> ApplicationObject)
{
    if (Available())
        return;
    try {
        TMacroHostSettings settings;
        settings.HostName =
            !FAppTitle.empty() ? FAppTitle : FromQString(QApplication::applicationDisplayName());
        settings.MainWindow = QApplication::activeWindow();
        settings.LocaleId = 0;
        settings.SettingsKey = CurrentProduct::RegistryBranch() + "\\VBA";
        if (!FProjectFileFilter.empty()) {
            // Each bar becomes a NUL and one more is appended: "Projects|*.prj" with 14 characters
            // becomes 15, with NULs at positions 8 and 14.
            std::string filter = FProjectFileFilter;
            std::replace(filter.begin(), filter.end(), '|', '\0');
            filter.push_back('\0');
            settings.ProjectFileFilter = filter;
        }
        FApc.SetHostPicture(FAppBitmap->ToImage(), static_cast<std::uint32_t>(FAppBitmapMask));
        for (const auto& mini : FMiniBitmaps) {
            if (!mini->Bmp() || mini->Bmp()->Width() == 0)
                continue; // a picture that cannot be given is skipped
            FApc.RegisterItemPicture({mini->ProjectItemClass(), mini->Bmp()->ToImage(),
                                      static_cast<std::uint32_t>(mini->Mask())});
        }
        FApc.Start(settings, std::move(ApplicationObject), this);
    } catch (const Exception& e) {
        // Stops the engine directly, because the manager's own Finish returns at once when
        // Available is false, as it may be after a start that broke off halfway.
        FApc.Finish();
        throw EVbaException(Format(SVbaStartFailed, e.Message()));
    }
}

// The host projects hold bare pointers into the engine, so they are told while it still exists.
// They stay in FProjects, without an engine project until NewProject or a load gives them one.
void TVbaManager::Finish()
{
    if (!Available())
        return;
    // The engine's projects go with it: the host's projects let go of theirs.
    for (TVbaProject* project : FProjects)
        project->EngineFinishing();
    FApc.Finish();
}

void TVbaManager::CheckStarted() const
{
    if (!Available())
        RaiseVbaError(SVbaNotStarted);
}

void TVbaManager::ShowIDE()
{
    if (Available())
        FApc.ShowEditor();
}

void TVbaManager::HideIDE()
{
    if (Available())
        FApc.HideEditor();
}

bool TVbaManager::VisibleIDE() const
{
    return Available() && FApc.EditorVisible();
}

void TVbaManager::SetVisibleIDE(bool Value)
{
    if (Value)
        ShowIDE();
    else
        HideIDE();
}

bool TVbaManager::PropertiesVisible() const
{
    CheckStarted();
    return FApc.PropertiesVisible();
}

void TVbaManager::SetPropertiesVisible(bool Value)
{
    CheckStarted();
    FApc.SetPropertiesVisible(Value);
}

bool TVbaManager::MsgHook(QObject* Receiver, QEvent* Event)
{
    return Available() && FApc.PreTranslate(Receiver, Event);
}

bool TVbaManager::ProceedIdle()
{
    if (!Available())
        return true;
    for (int flags : {1, 4, 2}) {
        if (FApc.Idle(flags))
            return false;
    }
    return true;
}

void TVbaManager::ShowError(HRESULT hRes)
{
    CheckStarted();
    FApc.ShowError(hRes);
}

void TVbaManager::ShowSecurityDialog()
{
    CheckStarted();
    FApc.ShowSecurityDialog();
}

void TVbaManager::RegisterMiniBitmap(const std::string& AProjectItemClass, TBitmap* ABmp,
                                     TColor AMask)
{
    FMiniBitmaps.push_back(
        std::make_unique<TMiniBitmap>(AProjectItemClass, ABmp, ColorToRGB(AMask)));
}

void TVbaManager::RegisterMiniBitmap(const std::string& AProjectItemClass,
                                     const TImageList* AImageList, int Index, TColor AMask)
{
    if (!AImageList)
        return;
    const TColor mask = ColorToRGB(AMask == -1 ? AImageList->BkColor() : AMask);
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(ColorOf(mask));
    {
        // The block ends the painter before the image is copied into the bitmap. Transparent parts
        // of the list's picture keep the mask colour beneath.
        QPainter painter(&image);
        painter.drawImage(0, 0, AImageList->Image(Index));
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->AssignImage(image);
    RegisterMiniBitmap(AProjectItemClass, bitmap.get(), mask);
    // The registered entry holds a bare pointer, and FBitmaps keeps its target alive. Moving the
    // unique_ptr leaves the bitmap at its address.
    FBitmaps.push_back(std::move(bitmap));
}

void TVbaManager::SetAppBitmap(const TBitmap& Value)
{
    *FAppBitmap = Value;
}

void TVbaManager::AddProject(TVbaProject* Project)
{
    if (std::find(FProjects.begin(), FProjects.end(), Project) == FProjects.end())
        FProjects.push_back(Project);
}

void TVbaManager::RemoveProject(TVbaProject* Project)
{
    FProjects.erase(std::remove(FProjects.begin(), FProjects.end(), Project), FProjects.end());
    // The legacy callbacks would otherwise read a destroyed project.
    if (FLegacyProject == Project)
        FLegacyProject = nullptr;
}

std::string TVbaManager::LegacyItemName(int Index) const
{
    // Legacy indexes start at 1 and host items at 0: 1 asks for item 0, while 0 becomes -1, which
    // HostItemName answers with an empty string.
    return FLegacyProject ? FLegacyProject->HostItemName(Index - 1) : std::string();
}

std::string TVbaManager::LegacyItemClassId(int Index) const
{
    return FLegacyProject ? FLegacyProject->HostItemClassId(Index - 1) : std::string();
}

TVbaLibraryInfo TVbaManager::LegacyLibrary() const
{
    return {GUIDToString(FAppLibraryID), 6, 0, 0};
}

ComResult<void> TVbaManager::ModalStateBegin()
{
    return SafeCall([&] {
        // Windows already disabled are left out, so the matching ModalStateEnd does not enable
        // them. With A and B open the first call stores both; a nested call with a new dialog C
        // stores C alone, and C is given back first.
        std::vector<QPointer<QWidget>> disabled;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->isEnabled()) {
                window->setEnabled(false);
                disabled.emplace_back(window);
            }
        }
        if (!FDisableStack)
            FDisableStack = std::make_unique<std::vector<std::vector<QPointer<QWidget>>>>();
        FDisableStack->push_back(std::move(disabled));
    });
}

ComResult<void> TVbaManager::ModalStateEnd()
{
    return SafeCall([&] {
        if (!FDisableStack || FDisableStack->empty())
            return;
        for (const QPointer<QWidget>& window : FDisableStack->back()) {
            // A QPointer turns null when its window was destroyed during the modal state.
            if (window)
                window->setEnabled(true);
        }
        FDisableStack->pop_back();
        if (FDisableStack->empty())
            FDisableStack.reset();
    });
}

ComResult<void> TVbaManager::OpenProjectFile(const std::string& FileName, TMacroProject*& Project)
{
    return SafeCall([&] {
        bool open = false;
        if (!FOnVbaProjectOpen)
            throw EVbaException("Открытие файлов проектов не поддерживается");
        // The handler must set open: a project handed back without it still ends in the exception.
        FOnVbaProjectOpen(this, FileName, Project, open);
        if (!open)
            throw EVbaException("Файл проекта не открыт: " + FileName);
    });
}

} // namespace ovl
