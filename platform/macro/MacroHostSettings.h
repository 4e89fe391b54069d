#pragma once
// What a host tells the macro engine when it starts it.

#include <cstdint>
#include <string>

class QWidget;

namespace ovl {

/// The host's settings for one run of the engine.
struct TMacroHostSettings {
    /// The host's name, shown in the editor's caption.
    std::string HostName;
    /// The host's main window, owner of the engine's windows (may be null).
    QWidget* MainWindow = nullptr;
    /// The locale of the host (a Windows locale id; 0 for the system's).
    std::uint32_t LocaleId = 0;
    /// Registry key of the engine's settings, under the user's hive.
    std::string SettingsKey;
    /// Project files the editor offers: pairs of a description and its masks,
    /// each part ended by a zero character, the list by one more. Empty for
    /// none.
    std::string ProjectFileFilter;
};

} // namespace ovl
