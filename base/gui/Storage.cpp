/*
 * Keeps a form's placement, listed properties and loose values between runs. TStorage filters the
 * events of the window that owns it: Show restores, and Close, Hide or its own destruction saves.
 * FSaved ties these together, being cleared by a restore and set by a completed save, so one
 * showing is not saved twice. All reading and writing goes through Values(), a cached store chosen
 * by registry path, section and storage manager; setters that change these drop the cache.
 */
#include "base/gui/Storage.h"

#include "base/Log.h"
#include "base/gui/StorageManager.h"
#include "base/streams/PropsStorage.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace ovl {

namespace {

// Show commands and placement flags as stored.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
// Understood when restoring, though SaveFormPlacement writes only the three commands above.
constexpr int kShowMinNoActive = 6;
constexpr int kRestoreToMaximized = 2;

// Class name of an object without its namespace ("TForm1").
std::string ClassNameOf(const QObject& object)
{
    // typeid on a reference gives the object's class at this moment, so during construction or
    // destruction it names the class whose part is then running.
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // "ovl::TForm1" becomes "TForm1". The demangled text comes from malloc, hence free() above.
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Four integers split at blanks and commas; a missing or bad one is 0.
std::array<int, 4> FourIntegers(const std::string& text)
{
    std::array<int, 4> values{};
    std::size_t index = 0, at = 0;
    while (index < values.size() && at < text.size()) {
        const std::size_t end = text.find_first_of(" ,", at);
        const std::string word = text.substr(at, end == std::string::npos ? end : end - at);
        // Empty words take no place, so ", " counts as one separator: "10, 20,,x 5" gives 10, 20,
        // 0, 5. Numbers past the fourth are ignored.
        if (!word.empty())
            values[index++] = StrToIntDef(word, 0);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return values;
}

bool Sizeable(const QWidget& form)
{
    // A form of fixed size has equal minimum and maximum sizes.
    return form.minimumSize() != form.maximumSize();
}

QWidget* MainForm(const QWidget* except)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible() && qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

// To be called only inside a catch block: the bare rethrow ends the program when no exception is
// being handled.
void LogFailure(const char* what)
{
    try {
        throw;
    } catch (const std::exception& e) {
        WriteToLog(std::string(what) + ": " + e.what(), lpMain);
    } catch (...) {
        WriteToLog(what, lpMain);
    }
}

} // namespace

// The remainder of `pos` by 9 picks the place within the area; ReferenceArea uses the quotient to
// pick the area. For place 0, area (0, 0, 1000, 800) and size 200 x 100, left is (0 + 1000 - 200)
// / 2 = 400 and top is 350, giving (400, 350, 600, 450). The size is kept even when it exceeds the
// area.
TRect DefaultWindowRect(TDefaultWindowPos pos, const TRect& area, TSize size)
{
    int left = 0, top = 0;
    switch (pos % 9) {
    case 0: // Center
    case 4: // Top
    case 8: // Bottom
        left = (area.Left + area.Right - size.cx) / 2;
        break;
    case 1: // Left
    case 2: // LeftTop
    case 3: // LeftBottom
        left = area.Left;
        break;
    default: // Right, RightTop, RightBottom
        left = area.Right - size.cx;
        break;
    }
    switch (pos % 9) {
    case 0:
    case 1:
    case 5:
        top = (area.Top + area.Bottom - size.cy) / 2;
        break;
    case 3:
    case 7:
    case 8:
        top = area.Bottom - size.cy;
        break;
    default: // LeftTop, Top, RightTop
        top = area.Top;
        break;
    }
    return {left, top, left + size.cx, top + size.cy};
}

// ---------------------------------------------------------------------------

TStorage::TStorage(QObject* owner) : QObject(owner)
{
    // With an owner that is not a window FForm stays null: the typed values still work, while
    // saving and restoring a form return at once. The class name is noted now because it serves as
    // the default section and cannot be had reliably once the form is being destroyed.
    auto* widget = qobject_cast<QWidget*>(owner);
    if (widget && widget->isWindow()) {
        FForm = widget;
        FOwnerClassName = ClassNameOf(*widget);
        widget->installEventFilter(this);
    }
}

TStorage::~TStorage()
{
    if (FForm) {
        FForm->removeEventFilter(this);
        // Last chance to save a form that was neither closed nor hidden. An exception leaving a
        // destructor would end the program, so it is logged.
        if (FActive && !FSaved) {
            try {
                SaveFormPlacement();
            } catch (...) {
                LogFailure("TStorage");
            }
        }
    }
}

QWidget* TStorage::Form() const
{
    return FForm;
}

// Once the destructor of the derived form has run, its type reads as a base class, for instance
// "QWidget" in place of "TForm1", and the names differ.
bool TStorage::FormIntact() const
{
    return FForm && ClassNameOf(*FForm) == FOwnerClassName;
}

// The flag enters the path through the manager's key, so cached values may belong to another path.
void TStorage::SetPlugin(bool value)
{
    FPlugin = value;
    CloseValues();
}

void TStorage::SetManagerName(const std::string& value)
{
    const auto& managers = TStorageManager::Managers();
    const bool exists = std::any_of(managers.begin(), managers.end(),
                                    [&](TStorageManager* m) { return m->ManagerName() == value; });
    // A name no present manager bears is stored as empty, so the manager must exist before its
    // name is set here.
    FManagerName = exists ? value : std::string();
    CloseValues();
}

// An explicit section wins, then the form's class name; a storage without a form uses a common
// name.
std::string TStorage::Section() const
{
    if (!FSection.empty())
        return FSection;
    return FForm ? FOwnerClassName : std::string(SStorageAbstractForm);
}

void TStorage::SetSection(const std::string& value)
{
    FSection = value;
    CloseValues();
}

// An explicit path wins, then the manager's key, then the default. "Forms" is appended as it is,
// so any separator must end the key.
std::string TStorage::RegistryPath() const
{
    if (!FRegistryPath.empty())
        return FRegistryPath;
    if (const TStorageManager* manager = GetStorageManager())
        return manager->GetStorageManagerKey(FPlugin) + "Forms";
    return SStorageDefaultFormsPath;
}

void TStorage::SetRegistryPath(const std::string& value)
{
    FRegistryPath = value;
    CloseValues();
}

// Looks for the named manager among the owner's children first, so a form's own manager goes
// before one of the same name elsewhere. If the name fits none, the first manager serves; null
// means there are none at all.
TStorageManager* TStorage::GetStorageManager() const
{
    const auto& managers = TStorageManager::Managers();
    if (managers.empty())
        return nullptr;
    if (QObject* owner = parent())
        for (QObject* child : owner->children())
            if (auto* m = dynamic_cast<TStorageManager*>(child);
                m && m->ManagerName() == FManagerName)
                return m;
    for (TStorageManager* m : managers)
        if (m->ManagerName() == FManagerName)
            return m;
    return managers.front();
}

// A changed path makes a new store, while section and machine flag are refreshed at each call. The
// reference holds only until the path changes or CloseValues runs, so do not keep it across
// setters.
TStorageValues& TStorage::Values()
{
    const std::string path = RegistryPath();
    if (!FValues || FValues->Path() != path)
        FValues = std::make_unique<TStorageValues>(path, Section());
    FValues->SetSection(Section());
    const TStorageManager* manager = GetStorageManager();
    FValues->SetStoreToLocalMachine(manager && manager->StoreToLocalMachine());
    return *FValues;
}

void TStorage::CloseValues()
{
    FValues.reset();
}

// eventFilter calls this at the first Show unless it has run already.
void TStorage::Loaded()
{
    FLoaded = true;
    UpdateStoredProps(FForm, FStoredProps, true);
}

// ---------------------------------------------------------------------------

void TStorage::SaveFormPlacement()
{
    QWidget* form = Form();
    if (!form)
        return;
    // Brings the minimised or maximised position up to date before it is written below.
    NoteStatePositions(*form);
    const Qt::WindowStates state = form->windowState();
    int flags = 0;
    // A form minimised from the maximised state has both bits; RestoreState reads this flag to
    // bring both back.
    if ((state & Qt::WindowMinimized) && (state & Qt::WindowMaximized))
        flags |= kRestoreToMaximized;
    // Minimised is tested first, so a form with both bits is stored as minimised plus the flag
    // above.
    const int showCmd = (state & Qt::WindowMinimized)   ? kShowMinimized
                        : (state & Qt::WindowMaximized) ? kShowMaximized
                                                        : kShowNormal;
    // A maximised form's geometry() is the enlarged one; the normal rectangle is what must come
    // back. If Qt has none, the current geometry is used.
    QRect normal = (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? form->normalGeometry()
                                                                          : form->geometry();
    if (!normal.isValid())
        normal = form->geometry();
    TStorageValues& values = Values();
    values.WriteInteger(SStorageFlags, flags);
    values.WriteInteger(SStorageShowCmd, showCmd);
    values.WriteString(SStorageMinMaxPos, Format("%d,%d,%d,%d", FMinPosition.X, FMinPosition.Y,
                                                 FMaxPosition.X, FMaxPosition.Y));
    // The far edges are left + width and top + height, not QRect::right(), which is one less: left
    // 100 and width 300 store 400, and RestorePosition gets 300 back by subtraction.
    values.WriteString(SStorageNormPos,
                       Format("%d,%d,%d,%d", normal.left(), normal.top(),
                              normal.left() + normal.width(), normal.top() + normal.height()));
    if (FOptions & soActiveControl) {
        QWidget* active = form->focusWidget();
        // The control is later looked up by object name, so one without a name is not written.
        if (active && active != form && !active->objectName().isEmpty())
            values.WriteString(SStorageActiveControl, active->objectName().toStdString());
    }
    Save();
    // Reached only if nothing above threw; after a failure the flag stays false and a later Hide
    // or the destructor tries again.
    FSaved = true;
    CloseValues();
}

// False means that no usable position is stored, and the caller then applies the default one.
// FPlacementFlags is set only for an accepted position, and RestoreState needs it, so this must
// run first.
bool TStorage::RestorePosition(QWidget& form)
{
    TStorageValues& values = Values();
    const int flags = values.ReadInteger(SStorageFlags, 0);
    const std::string minMaxText = values.ReadString(SStorageMinMaxPos, "");
    const std::string normText = values.ReadString(SStorageNormPos, "");
    if (normText.empty())
        return false;
    std::array<int, 4> norm = FourIntegers(normText);
    // A fixed-size form takes only the stored corner and keeps its present size.
    if (!Sizeable(form)) {
        norm[2] = norm[0] + form.width();
        norm[3] = norm[1] + form.height();
    }
    // Unreadable text such as "abc" yields four zeros, and 0 >= 0 rejects it.
    if (norm[0] >= norm[2])
        return false;
    FPlacementFlags = flags;
    if (!minMaxText.empty()) {
        const std::array<int, 4> minMax = FourIntegers(minMaxText);
        FMinPosition = {minMax[0], minMax[1]};
        FMaxPosition = {minMax[2], minMax[3]};
    }
    // Client coordinates, as SaveFormPlacement writes them.
    form.setGeometry(norm[0], norm[1], norm[2] - norm[0], norm[3] - norm[1]);
    return true;
}

void TStorage::NoteStatePositions(const QWidget& form)
{
    const Qt::WindowStates state = form.windowState();
    const QPoint at = form.frameGeometry().topLeft();
    // A form may have both states; it then sits at its minimised place. In the normal state
    // neither position is touched.
    if (state & Qt::WindowMinimized)
        FMinPosition = {at.x(), at.y()};
    else if (state & Qt::WindowMaximized)
        FMaxPosition = {at.x(), at.y()};
}

// The quotient by 9 picks the area: 0 the main window, 1 the active window, 2 the whole desktop,
// above that the screen's available part. Position 20 gives 20 / 9 = 2, the desktop, and 20 % 9 =
// 2, its top left corner. The form is never its own reference, and where no other window qualifies
// the desktop is used.
TRect TStorage::ReferenceArea(QWidget& form) const
{
    QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    const TRect desktop = screen ? FromQRect(screen->virtualGeometry()) : TRect{};
    switch (FDefaultWindowPos / 9) {
    case 0:
        if (QWidget* main = MainForm(&form))
            return FromQRect(main->frameGeometry());
        return desktop;
    case 1: {
        QWidget* active = QApplication::activeWindow();
        if (active && active != &form)
            return FromQRect(active->frameGeometry());
        if (QWidget* main = MainForm(&form))
            return FromQRect(main->frameGeometry());
        return desktop;
    }
    case 2:
        return desktop;
    default:
        return screen ? FromQRect(screen->availableGeometry()) : TRect{};
    }
}

void TStorage::ApplyDefaultPosition(QWidget& form)
{
    // The whole window, frame included, is placed in the area.
    const QRect frame = form.frameGeometry();
    TRect rect =
        DefaultWindowRect(FDefaultWindowPos, ReferenceArea(form), {frame.width(), frame.height()});
    // The handler may move or resize the proposed rectangle.
    if (OnGetDefaultWindowPos)
        OnGetDefaultWindowPos(this, rect);
    // move() places the frame's corner, unlike setGeometry() in RestorePosition, which places the
    // client area.
    form.move(rect.Left, rect.Top);
    // The change in frame size is added to the client size. With a frame 410 wide around a client
    // of 400, a handler's rectangle 510 wide gives dw = 100 and a client of 500.
    const int dw = rect.Width() - frame.width(), dh = rect.Height() - frame.height();
    if (dw != 0 || dh != 0)
        form.resize(form.width() + dw, form.height() + dh);
}

void TStorage::RestoreState(QWidget& form)
{
    // -1 stands for nothing stored; only then is the handler asked, and without one the form opens
    // normal.
    const int showCmd = Values().ReadInteger(SStorageShowCmd, -1);
    TStorageWindowState state = swsNormal;
    if (showCmd == -1 && OnGetDefaultWindowState)
        OnGetDefaultWindowState(this, state);
    else if (showCmd == kShowMinimized || showCmd == kShowMinNoActive)
        state = swsMinimized;
    else if (showCmd == kShowMaximized)
        state = swsMaximized;
    // Only these two bits are replaced; others, such as full screen, stay.
    Qt::WindowStates states = form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == swsMinimized) {
        states |= Qt::WindowMinimized;
        // Un-minimising then brings the form back maximised.
        if (FPlacementFlags & kRestoreToMaximized)
            states |= Qt::WindowMaximized;
    } else if (state == swsMaximized)
        states |= Qt::WindowMaximized;
    form.setWindowState(states);
}

void TStorage::RestoreFormPlacement()
{
    QWidget* form = Form();
    // Each restore opens a new round in which Close or Hide may save again.
    FSaved = false;
    if (!form)
        return;
    FPlacementFlags = 0;
    if (FOptions & (soState | soPosition)) {
        // Position goes before state, so that the normal rectangle is in place when the form is
        // maximised or minimised.
        if ((FOptions & soPosition) && !RestorePosition(*form))
            ApplyDefaultPosition(*form);
        if (FOptions & soState)
            RestoreState(*form);
        form->update();
    }
    // Properties come before the focus, so the checks below see a control as they have left it,
    // perhaps newly enabled or shown.
    Restore();
    if (FOptions & soActiveControl) {
        const std::string name = Values().ReadString(SStorageActiveControl, "");
        QWidget* control =
            name.empty() ? nullptr : form->findChild<QWidget*>(QString::fromStdString(name));
        if (control && control->isVisible() && control->isEnabled() &&
            control->focusPolicy() != Qt::NoFocus)
            control->setFocus();
    }
    CloseValues();
}

// The callbacks hold `this`, so `props` must not outlive the storage; Save and Restore use it as a
// local. They ask Values() anew each time, which keeps them valid if the cache is dropped in
// between.
void TStorage::BindProps(TPropsStorage& props)
{
    props.SetSection(Section());
    props.SetOnWriteString(
        [this](const std::string& section, const std::string& item, const std::string& value) {
            Values().WriteSectionString(section, item, value);
        });
    props.SetOnReadString(
        [this](const std::string& section, const std::string& item, const std::string& def) {
            return Values().ReadSectionString(section, item, def);
        });
}

void TStorage::Save()
{
    QWidget* form = Form();
    if (!form)
        return;
    TPropsStorage props;
    BindProps(props);
    try {
        StoreObjectsProps(props, form, FStoredProps);
    } catch (...) {
        // A failure in the properties is only logged, and OnSave still gets its turn.
        LogFailure("TStorage.Save");
    }
    // A form destroyed while shown is saved from QWidget's destructor, when
    // its own part (which the handlers may use) is already gone.
    if (OnSave && FormIntact()) {
        bool proceed = true;
        // The filter is asked only when there is a handler to hold back; leaving `proceed` alone
        // lets it run.
        if (OnSaveFilter)
            OnSaveFilter(this, proceed);
        if (proceed)
            OnSave(this);
    }
}

// Mirrors Save: a failed property load is logged and the handlers still run. An exception from a
// handler goes on to the caller.
void TStorage::Restore()
{
    QWidget* form = Form();
    if (!form)
        return;
    TPropsStorage props;
    BindProps(props);
    try {
        LoadObjectsProps(props, form, FStoredProps);
    } catch (...) {
        LogFailure("TStorage.Restore");
    }
    if (OnRestore) {
        bool proceed = true;
        if (OnRestoreFilter)
            OnRestoreFilter(this, proceed);
        if (proceed)
            OnRestore(this);
    }
}

bool TStorage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FForm)
        return false;
    // The window system reports where a minimised or maximised form went.
    if (event->type() == QEvent::Move || event->type() == QEvent::WindowStateChange)
        NoteStatePositions(*FForm);
    // Spontaneous events come from the window system, for example the Hide and Show around
    // minimising; acting on them would save or restore in the middle of a showing. Positions are
    // noted above, before this test, because those moves are spontaneous too.
    if (event->spontaneous())
        return false;
    try {
        switch (event->type()) {
        case QEvent::Show:
            // The filter runs before the form's own show handling, and returning false then lets
            // the form have the event.
            if (!FLoaded)
                Loaded();
            if (FActive)
                RestoreFormPlacement();
            return false;
        case QEvent::Close:
            if (!FActive)
                return false;
            // The form decides first; only a close it allows saves.
            static_cast<QObject*>(FForm.data())->event(event);
            // FSaved, set by this save, keeps the Hide that follows a close from saving again.
            if (event->isAccepted() && !FSaved)
                SaveFormPlacement();
            // The form has had the event already; false would deliver it a second time.
            return true;
        case QEvent::Hide:
            // Covers a form hidden by code without a Close.
            if (FActive && !FSaved)
                SaveFormPlacement();
            return false;
        default:
            return false;
        }
    } catch (...) {
        // Settings must not break showing or closing the form.
        LogFailure("TStorage");
        return event->type() == QEvent::Close;
    }
}

// Typed values ---------------------------------------------------------------

int TStorage::ReadInteger(const std::string& name, int def)
{
    // The accessors from here on pass straight to Values(), which opens the store on first use.
    // They do not close it; it stays until a setter, a save or a restore drops it.
    return Values().ReadInteger(name, def);
}
void TStorage::WriteInteger(const std::string& name, int value)
{
    Values().WriteInteger(name, value);
}
std::string TStorage::ReadString(const std::string& name, const std::string& def)
{
    return Values().ReadString(name, def);
}
void TStorage::WriteString(const std::string& name, const std::string& value)
{
    Values().WriteString(name, value);
}
bool TStorage::ReadBoolean(const std::string& name, bool def)
{
    return Values().ReadBoolean(name, def);
}
void TStorage::WriteBoolean(const std::string& name, bool value)
{
    Values().WriteBoolean(name, value);
}
double TStorage::ReadDouble(const std::string& name, double def)
{
    return Values().ReadDouble(name, def);
}
void TStorage::WriteDouble(const std::string& name, double value)
{
    Values().WriteDouble(name, value);
}
int TStorage::ReadBinary(const std::string& name, void* buffer, int size)
{
    return Values().ReadBinary(name, buffer, size);
}
void TStorage::WriteBinary(const std::string& name, const void* buffer, int size)
{
    Values().WriteBinary(name, buffer, size);
}
// The variants with a section argument pass it along for that call and leave FSection alone.
int TStorage::ReadSectionInteger(const std::string& section, const std::string& name, int def)
{
    return Values().ReadSectionInteger(section, name, def);
}
void TStorage::WriteSectionInteger(const std::string& section, const std::string& name, int value)
{
    Values().WriteSectionInteger(section, name, value);
}
std::string TStorage::ReadSectionString(const std::string& section, const std::string& name,
                                        const std::string& def)
{
    return Values().ReadSectionString(section, name, def);
}
void TStorage::WriteSectionString(const std::string& section, const std::string& name,
                                  const std::string& value)
{
    Values().WriteSectionString(section, name, value);
}
bool TStorage::ReadSectionBoolean(const std::string& section, const std::string& name, bool def)
{
    return Values().ReadSectionBoolean(section, name, def);
}
void TStorage::WriteSectionBoolean(const std::string& section, const std::string& name, bool value)
{
    Values().WriteSectionBoolean(section, name, value);
}
double TStorage::ReadSectionDouble(const std::string& section, const std::string& name, double def)
{
    return Values().ReadSectionDouble(section, name, def);
}
void TStorage::WriteSectionDouble(const std::string& section, const std::string& name, double value)
{
    Values().WriteSectionDouble(section, name, value);
}
int TStorage::ReadSectionBinary(const std::string& section, const std::string& name, void* buffer,
                                int size)
{
    return Values().ReadSectionBinary(section, name, buffer, size);
}
void TStorage::WriteSectionBinary(const std::string& section, const std::string& name,
                                  const void* buffer, int size)
{
    Values().WriteSectionBinary(section, name, buffer, size);
}
std::vector<std::string> TStorage::ReadSection(const std::string& section)
{
    return Values().ReadSection(section);
}
void TStorage::EraseSection(const std::string& section)
{
    Values().EraseSection(section);
}

} // namespace ovl
