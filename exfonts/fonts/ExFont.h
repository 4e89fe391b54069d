#pragma once
// One extended font file in memory: its header, its items (read when first
// needed), its byte form, safe saving, the edit lock by password and the
// check for changes made to the file by somebody else.

#include "exfonts/fonts/ExFontCaps.h"
#include "exfonts/fonts/ExFontItem.h"
#include "platform/automation/TwinSlot.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TEFSelectedItems;
class TStream;

/// The signature a font file is written with, and the older one also read;
/// both 54 bytes.
extern const char* const ExFontSignature;
extern const char* const ExFontSignature10;
/// The bytes of a signature, and the offset of the checksummed part (the
/// caps onwards).
inline constexpr int ExFontSignatureSize = 54;
inline constexpr int ExFontSummedOffset = 66;
/// The file version written, and the highest one read.
inline constexpr std::int32_t ExFontFileVersion = 4;

/// Reads the 54 signature bytes; raises Exception "Неверный формат файла"
/// unless they are one of the two signatures.
void ReadExFontSignature(TStream& S);
/// A failure to read a font file as reported: the message, a blank and the
/// file name in double quotes and parentheses.
std::string ExFontFileErrorText(const std::string& Message, const std::string& FileName);

/// The wrapping 32-bit sum of the complete little-endian words of `Bytes`; a
/// final group of 1 to 3 bytes is not added.
std::int32_t ExFontChecksum(const std::uint8_t* Bytes, std::size_t Size, std::int32_t Sum = 0);

/// One font. Load states (Caps().Flag): 0 header read, items not; 1 items
/// loaded; 2 the file was unreadable (such a font yields no items).
class TExFont {
public:
    /// Header all zero, version 4, handle NoExFont, no items, state 0.
    TExFont();
    /// A font made by the constructor, then OpenHeader(AFileName).
    static std::unique_ptr<TExFont> LoadHeaderFromFile(const std::string& AFileName);
    ~TExFont();
    TExFont(const TExFont&) = delete;
    TExFont& operator=(const TExFont&) = delete;

    /// The edit password in plain text (UTF-8); empty: not protected.
    const std::string& Password() const { return FPassword; }
    /// Sets the password; a different value also clears PasswordInputed.
    void SetPassword(const std::string& Value);
    /// Password is not empty.
    bool Protected() const { return !FPassword.empty(); }
    /// Whether the user confirmed the password since the items were last
    /// loaded; while not, asks for it once through the password dialog and
    /// keeps the answer.
    bool PasswordInputed();
    /// Records whether the user gave the password, without a dialog (a
    /// client that checked it itself).
    void SetPasswordInputed(bool Value) { FPasswordInputed = Value; }
    /// Not Protected, or PasswordInputed (which may ask).
    bool CanModify();
    /// CanModify; when refused, an error box naming the font, and false.
    bool CheckCanModify();

    /// The full path of the font file; empty for a font never saved.
    const std::string& FileName() const { return FFileName; }
    /// Names the file of a font that could not be read (an installed font
    /// whose file is missing), so that it keeps its registration.
    void SetFileName(const std::string& Value) { FFileName = Value; }
    /// The font's handle: its index in the manager's list, NoExFont before it
    /// is listed.
    HExFont Handle() const { return FHandle; }
    /// Set by the manager when it lists the font.
    void SetHandle(HExFont Value);
    /// Left out of enumerations (fonts carried by one document).
    bool Hidden() const { return FHidden; }
    void SetHidden(bool Value) { FHidden = Value; }
    /// The font is installed.
    bool Registered() const { return FRegistered; }
    void SetRegistered(bool Value) { FRegistered = Value; }
    /// The number of item slots.
    int Count() const { return static_cast<int>(FItems.size()); }
    /// The file version of the font's file.
    std::int32_t Version() const { return FVersion; }
    /// The header.
    const TExFontCaps& Caps() const { return FCaps; }
    /// Replaces the header (the load state included).
    void SetCaps(const TExFontCaps& Value) { FCaps = Value; }
    /// The font's name (Caps().Description as UTF-8).
    std::string Description() const;
    /// Sets the name, cut to 128 Windows-1251 bytes.
    void SetDescription(const std::string& Value);
    /// The message of the last failure to read the file; empty when it read.
    const std::string& LoadError() const { return FLoadError; }

    /// The item in slot `Index` (its code); null for an empty slot. Raises
    /// EListError outside 0 to Count() - 1.
    TExFontItem* Items(int Index) const;
    /// Puts `Item` (may be null) into slot `Index`, freeing what was there;
    /// Index == Count() appends a slot. Raises EListError beyond that. The
    /// item takes the font's handle.
    void SetItem(int Index, std::unique_ptr<TExFontItem> Item);
    /// The slot of `Item`, -1 when it is not in the font.
    int IndexOf(const TExFontItem* Item) const;

    /// Reads and checks the header of a font starting at the stream's
    /// position: signature, size, version, checksum, caps. Raises Exception
    /// ("Неверный формат файла", "Файл испорчен (изменен размер)",
    /// EVersionMismatch, "Файл испорчен (неправильная контрольная сумма)")
    /// or EReadError; afterwards the load state is 0.
    void OpenHeaderFromStream(TStream& S);
    /// Opens the file for reading (others may read, not write) and reads its
    /// header; remembers the name, size and time. A failure is shown as an
    /// error box naming the file, kept in LoadError, and leaves the header
    /// zero in state 2.
    void OpenHeader(const std::string& AFileName);
    /// Reads the caps, slots and password of a font file starting at
    /// position 0 of `S`; state 1. On failure raises and keeps the items
    /// and password it had.
    void LoadItemsFromStream(TStream& S);
    /// In state 0 only: reads the items from FileName and clears
    /// PasswordInputed. A failure sets state 2 silently.
    void LoadItemsFromFile();
    /// OpenHeaderFromStream and the items of the font at the stream's
    /// position (fonts carried inside documents).
    void LoadFromStream(TStream& S);
    /// Frees the items; state 0.
    void UnloadItems();
    /// Writes the whole file in version 4 at the stream's position; its size
    /// field holds the bytes written.
    void SaveToStream(TStream& S);
    /// Saves into `AFileName` (an empty name asks for one through the save
    /// dialog; cancel gives false). The file is written as ".x~~" first and
    /// renamed over the old one, which stays readable until then. On success
    /// the name, size and time are remembered and Version is 4. Raises
    /// Exception when a step fails; the old file and the font's remembered
    /// name stay.
    /// `OnStep` is called after each step of the replacement (tests fail a
    /// step there).
    bool SaveToFile(std::string AFileName, const std::function<void(TReplaceStep)>& OnStep = {});
    /// SymbolNumber := the highest index of a slot that holds an item, 0
    /// when none does.
    void SetSymbolNumber();
    /// Whether FileName's size or time differ from those remembered; when
    /// they do, asks whether to reload and on Yes unloads the items and
    /// reads the header again. False when the file cannot be read.
    bool CheckSizeDateTimeOfFile();

    /// Puts the items of the selected codes that hold one on the clipboard
    /// as one block of the font type's format; nothing for no selection.
    void CopyItemsToClipboard(const TEFSelectedItems& SelectedItems);
    /// When the font may be changed and the clipboard holds the block of its
    /// format: its items go to slot `ItemCode` (the first, when below Count)
    /// and the empty slots after it or new ones; the slots used end up in
    /// `SelectedItems`. True when the block was there; a damaged block
    /// pastes nothing and gives false.
    bool PasteItemsFromClipBoard(int ItemCode, TEFSelectedItems& SelectedItems);
    /// Empties the selected slots when the font may be changed.
    void DeleteItems(const TEFSelectedItems& SelectedItems);
    /// Copies, then deletes, when the font may be changed.
    void CutItemsToClipBoard(int ItemCode, TEFSelectedItems& SelectedItems);

    /// The font's automation twins (not owned); told when the font goes.
    TTwinSlot& ComSlot() { return FCom; }

private:
    using TItemList = std::vector<std::unique_ptr<TExFontItem>>;

    /// The items and password of the font whose file starts at `Start`.
    void LoadItemsAt(TStream& S, std::int64_t Start);
    TItemList LoadCountedSlots(TStream& S);
    TItemList LoadMaskedSlots(TStream& S);
    /// Rebuilds SymbolMask_ and SymbolNumber from the slots.
    void UpdateSlotMask();
    void RememberFileState(const std::string& AFileName);
    /// Clears the header into state 2 after a failure with `Message`.
    void MarkUnreadable(const std::string& Message);

    TExFontCaps FCaps;
    std::int32_t FVersion = ExFontFileVersion;
    HExFont FHandle = NoExFont;
    std::string FPassword;
    bool FPasswordInputed = false;
    std::string FFileName;
    std::int64_t FFileSize = 0;
    TDateTime FFileDate = 0;
    bool FHidden = false;
    bool FRegistered = false;
    std::string FLoadError;
    TItemList FItems;
    TTwinSlot FCom;
};

} // namespace ovl
