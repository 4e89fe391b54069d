#pragma once
// A non-visual component on a form that keeps the form's placement (position,
// size, state, active control) and chosen properties of its components in the
// registry: saved when the form closes, restored when it is shown. It also
// reads and writes named values of its own.

#include "base/gui/StoredProps.h"
#include "base/streams/StorageValues.h"
#include "platform/rtl/Types.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ovl {

class TStorageManager;

/// What form placement covers.
enum TStorageOption : unsigned { soState = 1, soPosition = 2, soActiveControl = 4 };
using TStorageOptions = unsigned;

/// Where a form goes when nothing is stored: four reference areas (main
/// form, last active form, desktop, work area) times nine anchors.
enum TDefaultWindowPos {
    dwpMainFormCenter,
    dwpMainFormLeft,
    dwpMainFormLeftTop,
    dwpMainFormLeftBottom,
    dwpMainFormTop,
    dwpMainFormRight,
    dwpMainFormRightTop,
    dwpMainFormRightBottom,
    dwpMainFormBottom,
    dwpLastFormCenter,
    dwpLastFormLeft,
    dwpLastFormLeftTop,
    dwpLastFormLeftBottom,
    dwpLastFormTop,
    dwpLastFormRight,
    dwpLastFormRightTop,
    dwpLastFormRightBottom,
    dwpLastFormBottom,
    dwpDesktopCenter,
    dwpDesktopLeft,
    dwpDesktopLeftTop,
    dwpDesktopLeftBottom,
    dwpDesktopTop,
    dwpDesktopRight,
    dwpDesktopRightTop,
    dwpDesktopRightBottom,
    dwpDesktopBottom,
    dwpWorkAreaCenter,
    dwpWorkAreaLeft,
    dwpWorkAreaLeftTop,
    dwpWorkAreaLeftBottom,
    dwpWorkAreaTop,
    dwpWorkAreaRight,
    dwpWorkAreaRightTop,
    dwpWorkAreaRightBottom,
    dwpWorkAreaBottom,
};

/// Window state a form is restored to.
enum TStorageWindowState { swsNormal, swsMinimized, swsMaximized };

/// Value names of the form placement.
inline constexpr const char* SStorageFlags = "Flags";
inline constexpr const char* SStorageShowCmd = "ShowCmd";
inline constexpr const char* SStorageMinMaxPos = "MinMaxPos";
inline constexpr const char* SStorageNormPos = "NormPos";
inline constexpr const char* SStorageActiveControl = "ActiveControl";
/// Section of a storage whose owner is no form.
inline constexpr const char* SStorageAbstractForm = "TAbstractForm";

/// The rectangle of a form of `size` placed by `pos` in `area`.
TRect DefaultWindowRect(TDefaultWindowPos pos, const TRect& area, TSize size);

class TStorage;

/// A veto of saving or restoring: proceed false stops it.
using TStorateFilterFunc = std::function<void(TStorage* sender, bool& proceed)>;
/// May change the default rectangle of a form (pixels).
using TGetDefaultWindowPosEvent = std::function<void(TStorage* sender, TRect& windowPos)>;
/// Supplies the window state of a form that has none stored.
using TGetDefaultWindowStateEvent =
    std::function<void(TStorage* sender, TStorageWindowState& state)>;

/// Keeps a form's placement and stored properties. Owned by its Qt parent,
/// the form; watches the form's show, close and hide.
class TStorage : public QObject {
public:
    /// A storage on `owner` (a top-level widget is a form; anything else, or
    /// nullptr, has no placement and the section "TAbstractForm").
    explicit TStorage(QObject* owner = nullptr);
    /// Saves the placement when still due, then stops watching.
    ~TStorage() override;

    /// Save and restore automatically (default true).
    bool Active() const { return FActive; }
    void SetActive(bool value) { FActive = value; }
    /// Include the manager's plug-in and section parts in the path (default true).
    bool Plugin() const { return FPlugin; }
    void SetPlugin(bool value);
    /// Name of the manager to use; kept only when such a manager exists.
    const std::string& ManagerName() const { return FManagerName; }
    void SetManagerName(const std::string& value);
    /// What placement covers (default soState | soPosition).
    TStorageOptions Options() const { return FOptions; }
    void SetOptions(TStorageOptions value) { FOptions = value; }
    /// Entries "Component.Property" of the form's components to keep.
    TStoredProps& StoredProps() { return FStoredProps; }
    /// Where the form goes when nothing is stored (default dwpMainFormCenter).
    TDefaultWindowPos DefaultWindowPos() const { return FDefaultWindowPos; }
    void SetDefaultWindowPos(TDefaultWindowPos value) { FDefaultWindowPos = value; }
    /// Values' section: empty means the form's class name.
    std::string Section() const;
    void SetSection(const std::string& value);
    /// Key path below the hive roots: empty means the default path.
    std::string RegistryPath() const;
    void SetRegistryPath(const std::string& value);

    /// After the stored properties were saved / restored; the filters may veto.
    std::function<void(TStorage*)> OnSave;
    std::function<void(TStorage*)> OnRestore;
    TStorateFilterFunc OnSaveFilter;
    TStorateFilterFunc OnRestoreFilter;
    /// May change the computed default rectangle.
    TGetDefaultWindowPosEvent OnGetDefaultWindowPos;
    /// Supplies the state when none is stored.
    TGetDefaultWindowStateEvent OnGetDefaultWindowState;

    /// The form, or nullptr when the owner is no form.
    QWidget* Form() const;
    /// Binds the stored-property entries to the form's components; runs at
    /// the first showing when the form has not called it.
    void Loaded();

    /// Writes the form's placement and stored properties.
    void SaveFormPlacement();
    /// Restores them.
    void RestoreFormPlacement();
    /// Stores / loads the stored properties, then fires OnSave / OnRestore
    /// (OnSave not while the form is being destroyed: its own part is gone).
    void Save();
    void Restore();
    /// The manager in use: the owner's of that name, else the first of that
    /// name, else the first one; nullptr when none exists.
    TStorageManager* GetStorageManager() const;

    /// Typed values in the storage's own section.
    int ReadInteger(const std::string& name, int def);
    void WriteInteger(const std::string& name, int value);
    std::string ReadString(const std::string& name, const std::string& def);
    void WriteString(const std::string& name, const std::string& value);
    bool ReadBoolean(const std::string& name, bool def);
    void WriteBoolean(const std::string& name, bool value);
    double ReadDouble(const std::string& name, double def);
    void WriteDouble(const std::string& name, double value);
    int ReadBinary(const std::string& name, void* buffer, int size);
    void WriteBinary(const std::string& name, const void* buffer, int size);
    /// Typed values in a named section.
    int ReadSectionInteger(const std::string& section, const std::string& name, int def);
    void WriteSectionInteger(const std::string& section, const std::string& name, int value);
    std::string ReadSectionString(const std::string& section, const std::string& name,
                                  const std::string& def);
    void WriteSectionString(const std::string& section, const std::string& name,
                            const std::string& value);
    bool ReadSectionBoolean(const std::string& section, const std::string& name, bool def);
    void WriteSectionBoolean(const std::string& section, const std::string& name, bool value);
    double ReadSectionDouble(const std::string& section, const std::string& name, double def);
    void WriteSectionDouble(const std::string& section, const std::string& name, double value);
    int ReadSectionBinary(const std::string& section, const std::string& name, void* buffer,
                          int size);
    void WriteSectionBinary(const std::string& section, const std::string& name, const void* buffer,
                            int size);
    std::vector<std::string> ReadSection(const std::string& section);
    void EraseSection(const std::string& section);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FormIntact() const;
    TStorageValues& Values();
    /// Points props at the storage's section of the values.
    void BindProps(TPropsStorage& props);
    void CloseValues();
    bool RestorePosition(QWidget& form);
    void NoteStatePositions(const QWidget& form);
    void ApplyDefaultPosition(QWidget& form);
    void RestoreState(QWidget& form);
    TRect ReferenceArea(QWidget& form) const;

    bool FActive = true;
    bool FPlugin = true;
    std::string FManagerName;
    TStorageOptions FOptions = soState | soPosition;
    TStoredProps FStoredProps;
    TDefaultWindowPos FDefaultWindowPos = dwpMainFormCenter;
    std::string FSection;
    std::string FOwnerClassName;
    std::string FRegistryPath;
    bool FSaved = false;
    /// Top-left corners the form had when last minimised and maximised
    /// ({-1, -1}: never seen, nor stored).
    TPoint FMinPosition{-1, -1};
    TPoint FMaxPosition{-1, -1};
    /// Placement flags read with the stored position.
    int FPlacementFlags = 0;
    bool FLoaded = false;
    QPointer<QWidget> FForm;
    std::unique_ptr<TStorageValues> FValues;
};

} // namespace ovl
