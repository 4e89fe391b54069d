#pragma once
// The process's extended fonts: the list that hands out their handles, the
// registry of installed fonts, fonts opened or carried by documents, and the
// exchange of items through the clipboard.

#include "exfonts/fonts/ExFont.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TCursorTable;
class TEFSelectedItems;
class TStartupList;
class TStream;

/// What RegisterExFont does when a name is registered for another file.
enum TOverrideExistingExFont { oefAsk, oefYes, oefNo };

/// Called for each enumerated font: its handle, name and type.
using TExFontCallback =
    std::function<void(HExFont Handle, const std::string& ExFontName, std::int32_t ExFontType)>;

/// The handles of the built-in sets, which have no file and no items.
inline constexpr HExFont BuiltInLines = -1;
inline constexpr HExFont BuiltInSymbols = -2;
inline constexpr HExFont BuiltInFills = -3;

/// The registry key of installed fonts in both hives.
extern const char* const ExFontsRegistryKey;

/// The font list of a program, made by its start-up unit. Fonts are only
/// ever appended: a handle (the index in the list) names the same font until
/// the manager goes, and the manager owns them all.
class ExFontManager {
public:
    ExFontManager();
    ~ExFontManager();
    ExFontManager(const ExFontManager&) = delete;
    ExFontManager& operator=(const ExFontManager&) = delete;

    /// The number of fonts in the list.
    int Count() const { return static_cast<int>(FFonts.size()); }

    /// While the list is empty: lists the fonts installed in the user's and
    /// then the machine's hive (failures of the machine's are ignored, of the
    /// user's raised). A file that is missing or damaged gives a font in
    /// state 2 under the registered name; with `ShowErrorMessage` the
    /// missing files are named in one error box.
    void InitExFonts(bool ShowErrorMessage);
    /// Installs the font file in both hives under the font's name. False for
    /// a missing file, or when the name is registered for another file and
    /// that stays. Other failures are shown (ShowErrorMessage) or raised.
    bool RegisterExFont(const std::string& FileName, bool ShowErrorMessage,
                        TOverrideExistingExFont OverrideExistingFont);
    /// RegisterExFont for every ".xfs", ".xfl" and ".xfp" file matching the
    /// mask (a mask without folder looks in the current one); the failures of
    /// single files are shown together in one error box. True when any file
    /// was registered.
    bool RegisterExFontByMask(const std::string& FileNameMask, bool ShowErrorMessage,
                              TOverrideExistingExFont OverrideExistingFont);
    /// Removes the registration of the name from both hives; the font stays
    /// in the list. True when either hive held it.
    bool UnregisterExFont(const std::string& ExFontName, bool ShowMsg);
    /// Whether the font exists and is installed.
    bool IsRegisteredExFont(HExFont ExFont) const;
    /// Calls `Callback` in list order for each font sharing a type bit with
    /// `RequiredExFontTypes` that is neither hidden nor unreadable.
    void EnumerateExFonts(const TExFontCallback& Callback, std::int32_t RequiredExFontTypes) const;
    /// The font of an existing readable file, appended uninstalled; null for
    /// a missing or unreadable file.
    TExFont* OpenExFont(const std::string& FileName);
    /// A new empty font, appended.
    TExFont* AddNew();
    /// Reads a document font block (int32 length, then a whole font file) at
    /// the stream's position and appends the font under a name no other font
    /// has (its own, or with "_1", "_2", ... added). Raises Exception "Ошибка
    /// чтения из потока" for a length the stream cannot give, and the
    /// font's read errors; nothing is appended then.
    TExFont* LoadFontFromStream(TStream& Stream, bool Hidden);
    /// The font's SaveToFile; false for no font.
    bool SaveToFile(HExFont Handle, const std::string& FileName);
    /// Unloads the items of a font that has them loaded.
    void UnLoadExFontItems(HExFont Handle);
    /// UnLoadExFontItems for every font.
    void UnLoadAllExFontItems();
    /// The font's CanModify (may ask); false for no font.
    bool CanModifyExFont(HExFont ExFont);
    /// The font's CheckSizeDateTimeOfFile; false for no font.
    bool NeedReloadExFont(HExFont ExFont);

    /// A built-in set's handle for its exact name; else the first font whose
    /// name equals FontName with a-z compared regardless of case; else
    /// NoExFont when Flags != 0, or the built-in set of DefaultExFontType (1
    /// symbols, 2 lines, 4 fills), NoExFont for another type.
    HExFont GetExFontHandle(const std::string& FontName, int Flags,
                            std::int32_t DefaultExFontType) const;
    /// The first installed font whose file is FileName regardless of case.
    HExFont GetExFontHandleByFileName(const std::string& FileName) const;
    /// The built-in set's or the font's name; empty for no font.
    std::string GetExFontName(HExFont ExFont) const;
    std::string GetExFontFileName(HExFont Handle) const;
    /// The font's type (that of a built-in set for its handle); 0 for none.
    std::int32_t GetExFontType(HExFont Handle) const;
    /// The font's file version; -1 for no font.
    std::int32_t GetExFontVersion(HExFont ExFont) const;
    /// Whether the handle names a font of the list.
    bool ValidExFontHandle(HExFont Handle) const;
    /// The font, or null for a handle that names none.
    TExFont* GetExFontPointer(HExFont Handle) const;
    /// GetExFontCapsByHandle of GetExFontHandle(ExFontName, 1, 0).
    void GetExFontCaps(const std::string& ExFontName, TExFontCaps& ExFontCaps) const;
    /// A copy of the font's caps, all zero for no font; the built-in sets get
    /// their type, name and SymbolNumber, and every negative handle Flag 1.
    void GetExFontCapsByHandle(HExFont Handle, TExFontCaps& ExFontCaps) const;

    /// The font's CopyItemsToClipboard; nothing for no font.
    void CopySymbolsToClipboard(HExFont Handle, const TEFSelectedItems& SelectedItems);
    /// The font's PasteItemsFromClipBoard; false for no font.
    bool PasteSymbolsFromClipBoard(HExFont Handle, int StartItemNumber,
                                   TEFSelectedItems& SelectedItems);
    /// The font's DeleteItems; nothing for no font.
    void DeleteSymbols(HExFont Handle, const TEFSelectedItems& SelectedItems);

    /// Called by the start-up unit: registers the clipboard formats.
    void Initialize();
    /// Called at shut-down: frees every font.
    void Finalize();

private:
    TExFont& Append(std::unique_ptr<TExFont> Font);
    /// The list's font at Index; raises "Недопустимый номер ex-шрифта"
    /// outside the list.
    TExFont& FontAt(int Index) const;
    /// The first font named Name (a-z regardless of case), -1 when none; only
    /// registered ones with `RegisteredOnly`.
    int FindByName(const std::string& Name, bool RegisteredOnly) const;
    /// One pass of InitExFonts over a hive; missing files go to `Missing`.
    void InitFromHive(std::uint32_t Root, std::string& Missing);
    /// One registering step of RegisterExFont over a hive.
    bool RegisterInHive(std::uint32_t Root, const std::string& FileName, const std::string& Name,
                        TOverrideExistingExFont& OverrideExistingFont, bool& Decided);
    /// Puts the font of FileName named Name in the list as installed.
    void ListRegistered(const std::string& FileName, const std::string& Name);

    std::vector<std::unique_ptr<TExFont>> FFonts;
};

/// The cursors the font editors use: 201 and 204 of their own, 100 and 101
/// of the map.
inline constexpr int crExFontPointMove = 201;
inline constexpr int crExFontRullerMove = 204;

/// Adds the fonts' unit to the start-up list: it makes the clipboard
/// formats and the list of `Manager`, brings the renderer's state to its
/// start, loads the four cursors into `Cursors`, and at shut-down frees the
/// renderer's buffers and the fonts.
void AddExFontsUnit(TStartupList& List, ExFontManager& Manager, TCursorTable& Cursors);

} // namespace ovl
