/*
 * Reads, holds, edits and writes a font: a signature, total size, version and checksum, then the
 * summed part with the caps, the item slots and the password. Loading has two stages, the checked
 * header first and the items later, and the Flag of the caps records the state: 0 with the header
 * alone, 1 with the items loaded, 2 after a failure. The code of an item is its index in FItems,
 * so an empty slot stays in the list as null. Pasting, deleting and cutting ask CanModify before
 * they change anything. SaveToFile writes a temporary file first and then moves it into place.
 */
#include "exfonts/fonts/ExFont.h"

#include "base/PasswordScrambler.h"
#include "base/streams/StreamHelpers.h"
#include "controls/dialogs/PasswordDialog.h"
#include "exfonts/figures/FigureStream.h"
#include "exfonts/fonts/EFSelectedItems.h"
#include "exfonts/fonts/ExFontClipboard.h"
#include "exfonts/fonts/StateFactory.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace ovl {

const char* const ExFontSignature = "Extended Graphics Font File - 2.0, (c) Trelvanex, 2003";
const char* const ExFontSignature10 = "Extended Graphics Font File - 1.0, (c) Varnokest, 1997";

namespace {

const char* const SBadFormat = "Неверный формат файла";
const char* const SSizeChanged = "Файл испорчен (изменен размер)";
const char* const SBadChecksum = "Файл испорчен (неправильная контрольная сумма)";
// The first two letters are Cyrillic, as the stored messages have them.
const char* const SFontObjectName = "Ех-шрифт";
const char* const SFileError = "%s (\"%s\")";
const char* const SLockedCaption = "Ex-шрифт заблокирован от изменений";
const char* const SProtected = "Ex-шрифт %s защищен паролем и не может быть изменен";
const char* const SSaveFailed = "Ошибка сохранения шрифта в файл \"%s\"";
const char* const STargetRefused = "%s\r(%s)";
const char* const SFileChanged =
    "Файл %s был изменен другим пользователем.\r(Ваш файл изменен: %s\rНовый файл изменен: "
    "%s)\rПерегрузить его?";
const char* const SSlotCount = "число ячеек знаков шрифта";
const char* const SClipboardCount = "число знаков в буфере обмена";
const char* const SSymbolFilter = "Ex-шрифт символов (*.xfs)|*.xfs";
const char* const SLineFilter = "Ex-шрифт линий (*.xfl)|*.xfl";
const char* const SPolygonFilter = "Ex-шрифт полигонов (*.xfp)|*.xfp";

/// The size written before the real one is known, as the format has it.
constexpr std::int32_t ProvisionalFileSize = 280;
/// The offset of the size field from the font's start.
constexpr std::int64_t SizeFieldOffset = 54;
/// Slots with a bit in SymbolMask_.
constexpr int MaskedSlots = 256;
/// The first version that stores a password.
constexpr std::int32_t FirstPasswordVersion = 2;
/// The bytes summed at a time while the header is checked.
constexpr std::size_t SumChunk = 1 << 16;
/// The extension of the file a save writes first.
const char* const SaveTemporaryExt = ".x~~";

/// The sum of the words from the stream's position to its end.
std::int32_t SumToEnd(TStream& S)
{
    // A read may return any number of bytes, so those that do not fill a word are moved to the
    // front and summed with the next read: after 6 bytes, 4 are summed and 2 kept. At most 3 are
    // ever kept, so the next request is never empty. Bytes left over at the end are not summed,
    // just as ExFontChecksum drops them when saving.
    std::vector<std::uint8_t> chunk(SumChunk);
    std::int32_t sum = 0;
    std::size_t held = 0;
    for (;;) {
        const std::int64_t got =
            S.Read(chunk.data() + held, static_cast<std::int64_t>(chunk.size() - held));
        if (got <= 0)
            break;
        held += static_cast<std::size_t>(got);
        const std::size_t whole = held - held % 4;
        sum = ExFontChecksum(chunk.data(), whole, sum);
        if (whole != held)
            std::memmove(chunk.data(), chunk.data() + whole, held - whole);
        held -= whole;
    }
    return sum;
}

TFileDialogRequest SaveDialogRequest(std::int32_t ExFontType)
{
    TFileDialogRequest r;
    r.Kind = fdSave;
    r.OverwritePrompt = true;
    r.HideReadOnly = true;
    r.PathMustExist = true;
    switch (ExFontType) {
    case ExFontTypeSymbols:
        r.Filter = SSymbolFilter;
        r.DefaultExt = ".xfs";
        break;
    case ExFontTypeLines:
        r.Filter = SLineFilter;
        r.DefaultExt = ".xfl";
        break;
    default:
        r.Filter = SPolygonFilter;
        r.DefaultExt = ".xfp";
        break;
    }
    return r;
}

} // namespace

void ReadExFontSignature(TStream& S)
{
    std::array<char, ExFontSignatureSize> bytes{};
    // A file too short for a signature is not a font file either.
    if (S.Read(bytes.data(), ExFontSignatureSize) != ExFontSignatureSize ||
        (std::memcmp(bytes.data(), ExFontSignature, bytes.size()) != 0 &&
         std::memcmp(bytes.data(), ExFontSignature10, bytes.size()) != 0))
        throw Exception(SBadFormat);
}

std::string ExFontFileErrorText(const std::string& Message, const std::string& FileName)
{
    return Format(SFileError, Message, FileName);
}

// Adds 32-bit words to Sum, which lets SumToEnd carry on from one block to the next. Unsigned
// arithmetic makes an overflow wrap round: from 0, the words 0xFFFFFFFF and 2 give 1. A tail of
// one to three bytes is ignored, so data summed in pieces must be split at multiples of four.
std::int32_t ExFontChecksum(const std::uint8_t* Bytes, std::size_t Size, std::int32_t Sum)
{
    std::uint32_t sum = static_cast<std::uint32_t>(Sum);
    for (std::size_t i = 0; i + 4 <= Size; i += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, Bytes + i, 4);
        // The words are summed as little-endian, so a big-endian machine swaps the bytes to reach
        // the same sum.
        if constexpr (std::endian::native == std::endian::big)
            word =
                (word >> 24) | ((word >> 8) & 0xFF00U) | ((word << 8) & 0xFF0000U) | (word << 24);
        sum += word;
    }
    return static_cast<std::int32_t>(sum);
}

TExFont::TExFont() = default;

TExFont::~TExFont() = default;

std::unique_ptr<TExFont> TExFont::LoadHeaderFromFile(const std::string& AFileName)
{
    auto font = std::make_unique<TExFont>();
    font->OpenHeader(AFileName);
    return font;
}

// Setting the password already held changes nothing; a different one has to be entered anew before
// the font counts as unlocked.
void TExFont::SetPassword(const std::string& Value)
{
    if (Value == FPassword)
        return;
    FPassword = Value;
    FPasswordInputed = false;
}

// A success is remembered and skips the dialog until SetPassword changes the password or
// LoadItemsFromFile loads the items. A refusal is not remembered, so the next call asks again.
bool TExFont::PasswordInputed()
{
    if (!FPasswordInputed)
        FPasswordInputed = AskPasswordText(SLockedCaption, FPassword, 1, true);
    return FPasswordInputed;
}

bool TExFont::CanModify()
{
    // The order matters: the password is asked for only when the font is protected.
    return !Protected() || PasswordInputed();
}

bool TExFont::CheckCanModify()
{
    if (CanModify())
        return true;
    MessageDlg(Format(SProtected, Description()), mtError, mbOK);
    return false;
}

void TExFont::SetHandle(HExFont Value)
{
    FHandle = Value;
    // The items are told the handle of their font, so a change has to reach each of them; empty
    // slots are null and skipped.
    for (const auto& item : FItems) {
        if (item)
            item->SetExfont(Value);
    }
}

std::string TExFont::Description() const
{
    return ExFontCapsText(FCaps.Description);
}

void TExFont::SetDescription(const std::string& Value)
{
    SetExFontCapsText(FCaps.Description, Value);
}

// A valid index still gives null for an empty slot. The font keeps ownership of the item returned.
TExFontItem* TExFont::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Format(SListIndexError, Index));
    return FItems[static_cast<std::size_t>(Index)].get();
}

// An Index equal to Count() appends; below that, the assignment frees the item that was in the
// slot, and a null Item leaves it empty. The symbol number is not updated here, so
// PasteItemsFromClipBoard calls SetSymbolNumber afterwards.
void TExFont::SetItem(int Index, std::unique_ptr<TExFontItem> Item)
{
    if (Index < 0 || Index > Count())
        throw EListError(Format(SListIndexError, Index));
    if (Item)
        Item->SetExfont(FHandle);
    if (Index == Count())
        FItems.push_back(std::move(Item));
    else
        FItems[static_cast<std::size_t>(Index)] = std::move(Item);
}

int TExFont::IndexOf(const TExFontItem* Item) const
{
    if (Item == nullptr)
        return -1;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == Item)
            return static_cast<int>(i);
    }
    return -1;
}

// The font has to run to the end of the stream, because its stored size is compared with
// everything from start on and the checksum covers the rest. Summing uses up the stream, so the
// position is set back before the caps are read. Flag becomes 0 whatever the file holds, as no
// items are loaded yet.
void TExFont::OpenHeaderFromStream(TStream& S)
{
    const std::int64_t start = S.Position();
    ReadExFontSignature(S);
    const std::int32_t size = ReadStreamInteger(S);
    if (std::int64_t{size} != S.Size() - start)
        throw Exception(SSizeChanged);
    ReadStreamVersion(S, FVersion, ExFontFileVersion, SFontObjectName);
    const std::int32_t stored = ReadStreamInteger(S);
    if (SumToEnd(S) != stored)
        throw Exception(SBadChecksum);
    S.SetPosition(start + ExFontSummedOffset);
    FCaps = ReadExFontCaps(S, FVersion);
    FCaps.Flag = 0;
}

void TExFont::OpenHeader(const std::string& AFileName)
{
    // Errors are shown and recorded here instead of reaching the caller. The name, size and date
    // are stored only after the header has passed its checks.
    try {
        TFileStream s(AFileName, fmOpenRead | fmShareDenyWrite);
        OpenHeaderFromStream(s);
        FLoadError.clear();
        FFileName = AFileName;
        FFileSize = s.Size();
        FFileDate = GetFileDate(s);
    } catch (const Exception& e) {
        const std::string text = ExFontFileErrorText(e.Message(), AFileName);
        MessageDlg(text, mtError, mbOK);
        MarkUnreadable(text);
    }
}

// Flag 2 makes LoadItemsFromFile return at once, so a failed font is not tried again until a
// header read or UnloadItems sets Flag back to 0.
void TExFont::MarkUnreadable(const std::string& Message)
{
    FCaps = TExFontCaps();
    FCaps.Flag = 2;
    FLoadError = Message;
}

void TExFont::RememberFileState(const std::string& AFileName)
{
    FFileName = AFileName;
    try {
        TFileStream s(AFileName, fmOpenRead | fmShareDenyNone);
        FFileSize = s.Size();
        FFileDate = GetFileDate(s);
    } catch (const Exception&) {
        // The header was read, so the font is usable; a file that cannot be
        // opened again only leaves nothing to compare the next change check with.
        FFileSize = 0;
        FFileDate = 0;
    }
}

void TExFont::LoadItemsFromStream(TStream& S)
{
    LoadItemsAt(S, 0);
}

// Needs FVersion and the font type in FCaps from an earlier header read, since the slot layout and
// the items depend on them. The items and the password are read into locals and stored at the end,
// so a failure midway leaves the old ones in place.
void TExFont::LoadItemsAt(TStream& S, std::int64_t Start)
{
    S.SetPosition(Start + ExFontSummedOffset);
    TExFontCaps caps = ReadExFontCaps(S, FVersion);
    TItemList items;
    if (FVersion >= FirstCountedSlotsVersion) {
        items = LoadCountedSlots(S);
    } else {
        // LoadMaskedSlots looks up the mask in FCaps, so this field is set ahead of the others.
        FCaps.SymbolMask_ = caps.SymbolMask_;
        items = LoadMaskedSlots(S);
    }
    // Files before version 2 store no password; the one already held then stays.
    std::string password = FPassword;
    if (FVersion >= FirstPasswordVersion)
        password = UnscrambleString(ReadStreamString(S));
    FCaps = caps;
    FItems = std::move(items);
    FPassword = std::move(password);
    SetHandle(FHandle);
    // For files with masked slots the symbol number is worked out from the items read, not taken
    // from the stored caps.
    if (FVersion < FirstCountedSlotsVersion)
        SetSymbolNumber();
    FCaps.Flag = 1;
}

TExFont::TItemList TExFont::LoadCountedSlots(TStream& S)
{
    const std::int32_t count = ReadStreamInteger(S);
    // A slot takes at least its flag byte, hence the 1; the check comes before memory is reserved
    // for the count.
    CheckCountFits(S, count, 1, SSlotCount);
    TItemList items;
    items.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        if (ReadStreamByte(S) == 1)
            items.push_back(TExFontItem::CreateFromStream(FHandle, S, FCaps.ExFontType));
        else
            items.push_back(nullptr);
    }
    return items;
}

// Here only the occupied slots are stored, one after another, and the mask tells their codes. With
// bits 0 and 5 set, two items are read into a list of 256 entries, and the last loop cuts the 250
// empty ones after code 5, leaving 6.
TExFont::TItemList TExFont::LoadMaskedSlots(TStream& S)
{
    TItemList items;
    for (int i = 0; i < MaskedSlots; ++i) {
        if (SymbolMaskBit(FCaps, i))
            items.push_back(TExFontItem::CreateFromStream(FHandle, S, FCaps.ExFontType));
        else
            items.push_back(nullptr);
    }
    while (!items.empty() && !items.back())
        items.pop_back();
    return items;
}

void TExFont::LoadItemsFromFile()
{
    // Only a font with just its header goes on, so a second call does not replace items already
    // loaded. A failure below is not raised but kept as Flag 2 with its text in FLoadError.
    if (FCaps.Flag != 0)
        return;
    try {
        TFileStream s(FFileName, fmOpenRead | fmShareDenyWrite);
        UnloadItems();
        LoadItemsFromStream(s);
        FPasswordInputed = false;
    } catch (const Exception& e) {
        FCaps.Flag = 2;
        FLoadError = ExFontFileErrorText(e.Message(), FFileName);
    }
}

void TExFont::LoadFromStream(TStream& S)
{
    // The header read leaves the position inside the font, while LoadItemsAt counts its offset
    // from the beginning. Errors of either step reach the caller, unlike in LoadItemsFromFile.
    const std::int64_t start = S.Position();
    OpenHeaderFromStream(S);
    LoadItemsAt(S, start);
}

void TExFont::UnloadItems()
{
    // This has to come before the list is cleared, so that the caps keep the highest code;
    // afterwards it would give 0.
    SetSymbolNumber();
    FItems.clear();
    FCaps.Flag = 0;
}

// Stores the highest occupied code, not a count: items at 0 and 3 give 3. A font without items
// gives 0, the same as one with item 0 alone.
void TExFont::SetSymbolNumber()
{
    FCaps.SymbolNumber = 0;
    for (int i = Count() - 1; i >= 0; --i) {
        if (FItems[static_cast<std::size_t>(i)]) {
            FCaps.SymbolNumber = i;
            break;
        }
    }
}

void TExFont::UpdateSlotMask()
{
    // The mask covers codes 0 to 255; items beyond them are marked only by the flag bytes that
    // SaveToStream writes.
    FCaps.SymbolMask_.fill(0);
    for (int i = 0; i < Count() && i < MaskedSlots; ++i) {
        if (FItems[static_cast<std::size_t>(i)])
            SetSymbolMaskBit(FCaps, i);
    }
    SetSymbolNumber();
}

void TExFont::SaveToStream(TStream& S)
{
    const std::int64_t start = S.Position();
    S.WriteBuffer(ExFontSignature, ExFontSignatureSize);
    WriteStreamInteger(S, ProvisionalFileSize);
    WriteStreamVersion(S, ExFontFileVersion);
    // The caps written below contain the mask and the symbol number, so both are brought up to
    // date first.
    UpdateSlotMask();

    // The checksum stands before the bytes it covers, so these are collected in memory first.
    TBytesStream body;
    WriteExFontCaps(body, FCaps);
    WriteStreamInteger(body, Count());
    for (const auto& item : FItems) {
        WriteStreamBoolean(body, item != nullptr);
        if (item)
            item->SaveToStream(body);
    }
    WriteStreamString(body, ScrambleString(FPassword));
    const std::vector<std::uint8_t>& bytes = body.Bytes();
    WriteStreamInteger(S, ExFontChecksum(bytes.data(), bytes.size()));
    S.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));

    // The size counts the bytes of this font, wherever in the stream it is.
    const std::int64_t end = S.Position();
    S.SetPosition(start + SizeFieldOffset);
    WriteStreamInteger(S, static_cast<std::int32_t>(end - start));
    S.SetPosition(end);
}

// An empty name opens the save dialog, and false means that it gave no name; a failed save raises
// instead.
bool TExFont::SaveToFile(std::string AFileName, const std::function<void(TReplaceStep)>& OnStep)
{
    if (AFileName.empty()) {
        std::vector<std::string> names;
        if (!ExecFileDialog(SaveDialogRequest(FCaps.ExFontType), names) || names.empty())
            return false;
        AFileName = names.front();
    }
    TReplaceNames names(ChangeFileExt(AFileName, SaveTemporaryExt), BackupFileName(AFileName),
                        false);
    // Once the new font is written only its move into place is left to fail.
    bool placing = false;
    names.OnStep = [&placing, &OnStep](TReplaceStep step) {
        placing = placing || step == rsTemporaryWritten;
        if (OnStep)
            OnStep(step);
    };
    try {
        SafeReplaceFile(
            AFileName, [this](TStream& s) { SaveToStream(s); }, names);
    } catch (const EFileStreamError& e) {
        if (placing)
            throw Exception(Format(SSaveFailed, AFileName));
        // The old font may not be replaced: the system's reason, then where.
        if (e.FileName() == AFileName)
            throw Exception(Format(STargetRefused,
                                   e.OSError() != 0 ? SysErrorMessage(e.OSError()) : e.Message(),
                                   AFileName));
        throw;
    } catch (const Exception&) {
        if (placing)
            throw Exception(Format(SSaveFailed, AFileName));
        throw;
    }
    // Remembering the new size and date keeps CheckSizeDateTimeOfFile from reporting this save as
    // a change by another user.
    RememberFileState(AFileName);
    // The file now has the current layout, and LoadItemsAt chooses how to read the slots by
    // FVersion.
    FVersion = ExFontFileVersion;
    return true;
}

// True means that the file differs from the remembered one, whichever button was pressed. Yes
// drops the items and reads only the header, so LoadItemsFromFile has to follow. After No the
// remembered size and date stay, so the next call asks again.
bool TExFont::CheckSizeDateTimeOfFile()
{
    std::int64_t size = 0;
    TDateTime date = 0;
    try {
        TFileStream s(FFileName, fmOpenRead | fmShareDenyNone);
        size = s.Size();
        date = GetFileDate(s);
    } catch (const Exception&) {
        // A file gone or unreadable is no change by another user: the font
        // keeps what it has, and its next save writes the file anew.
        return false;
    }
    if (size == FFileSize && date == FFileDate)
        return false;
    const TFormatSettings& fs = FormatSettingsRussian();
    const std::string text =
        Format(SFileChanged, FFileName, DateTimeToStr(FFileDate, fs), DateTimeToStr(date, fs));
    if (MessageDlg(text, mtWarning, mbYes | mbNo) == mrYes) {
        UnloadItems();
        OpenHeader(FFileName);
    }
    return true;
}

void TExFont::CopyItemsToClipboard(const TEFSelectedItems& SelectedItems)
{
    if (SelectedItems.Count() == 0)
        return;
    TBytesStream block;
    // Empty slots and codes outside the font are skipped below, so the count is known only at the
    // end; this 0 holds its place and is overwritten.
    WriteStreamInteger(block, 0);
    std::int32_t count = 0;
    for (int i = 0; i < SelectedItems.Count(); ++i) {
        const int code = SelectedItems.Codes(i);
        if (code < 0 || code >= Count() || !FItems[static_cast<std::size_t>(code)])
            continue;
        FItems[static_cast<std::size_t>(code)]->SaveToStream(block);
        ++count;
    }
    block.SetPosition(0);
    WriteStreamInteger(block, count);
    block.SetPosition(0);
    CopyStreamToClipboard(ExFontClipboardFormat(FCaps.ExFontType), block, -1);
}

bool TExFont::PasteItemsFromClipBoard(int ItemCode, TEFSelectedItems& SelectedItems)
{
    if (!CanModify())
        return false;
    SelectedItems.Clear();
    TBytesStream block;
    if (!PasteStreamFromClipboard(ExFontClipboardFormat(FCaps.ExFontType), block))
        return false;
    block.SetPosition(0);
    // The whole block is read before a slot is touched, so a damaged record changes no item. The
    // selection has already been cleared by then.
    TItemList pasted;
    try {
        const std::int32_t count = ReadStreamInteger(block);
        CheckCountFits(block, count, 1, SClipboardCount);
        for (std::int32_t i = 0; i < count; ++i)
            pasted.push_back(TExFontItem::CreateFromStream(FHandle, block, FCaps.ExFontType));
    } catch (const Exception&) {
        // Another program's damaged block: nothing of it is pasted.
        return false;
    }
    // Only the first item may replace the one at ItemCode; the others take the next empty slots
    // after it or are appended. With ItemCode 2, five slots and only slot 3 empty, three items
    // land in 2, 3 and 5.
    bool first = true;
    for (auto& item : pasted) {
        int slot = -1;
        if (first && ItemCode >= 0 && ItemCode < Count()) {
            slot = ItemCode;
        } else {
            for (int i = std::max(ItemCode + 1, 0); i < Count() && slot < 0; ++i) {
                if (!FItems[static_cast<std::size_t>(i)])
                    slot = i;
            }
            if (slot < 0)
                slot = Count();
        }
        first = false;
        SetItem(slot, std::move(item));
        SelectedItems.Add(slot);
        SetSymbolNumber();
    }
    return true;
}

void TExFont::DeleteItems(const TEFSelectedItems& SelectedItems)
{
    if (!CanModify())
        return;
    // Slots are emptied, not removed, so the other items keep their codes and the selected codes
    // stay right throughout the loop.
    for (int i = 0; i < SelectedItems.Count(); ++i) {
        const int code = SelectedItems.Codes(i);
        if (code >= 0 && code < Count())
            FItems[static_cast<std::size_t>(code)].reset();
    }
    SetSymbolNumber();
}

void TExFont::CutItemsToClipBoard(int /*ItemCode*/, TEFSelectedItems& SelectedItems)
{
    // Checked before copying, so that a refusal leaves the clipboard alone. The second check in
    // DeleteItems does not ask again, because an entered password is remembered.
    if (!CanModify())
        return;
    CopyItemsToClipboard(SelectedItems);
    DeleteItems(SelectedItems);
}

} // namespace ovl
