/*
 * Keeps the process's fonts in one list and ties it to the names installed in the registry. A
 * font's place in the list is its handle, so fonts are appended or refilled in place and leave
 * only when Finalize empties the list. At start-up names go from the hives to font headers;
 * installing goes the other way, from a file's header to a hive value and then to the list.
 * Negative handles of built-in sets are answered from a constant table. Calls about one font turn
 * its handle into a pointer first and give a neutral answer when there is none.
 */
#include "exfonts/fonts/ExFontManager.h"

#include "base/gui/Cursors.h"
#include "base/streams/StreamHelpers.h"
#include "exfonts/fonts/EFSelectedItems.h"
#include "exfonts/fonts/ExFontClipboard.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/render/ExRendererState.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/ClipboardFormat.h"
#include "platform/ui/DialogService.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fnmatch.h>

namespace ovl {

const char* const ExFontsRegistryKey = "\\Software\\Trelvanex\\KalvoExFonts\\7\\ExFonts";

namespace {

const char* const SInitError = "Ошибка инициализации ex-шрифтов:\r%s";
const char* const SMissingFile = "\r\"%s\" (%s)";
const char* const SConfirmOverride =
    "Ex-шрифт \"%s\" уже был зарегистрирован из файла \"%s\". Изменить регистрацию на новый "
    "Ex-шрифт, находящийся в файле \"%s\"";
const char* const SCannotUnregister = "Не удалось удалить \"%s\" из реестра";
const char* const SBadFontIndex = "Недопустимый номер ex-шрифта";
const char* const SCannotOpenKey = "Не удалось открыть раздел реестра %s";
const char* const SUnitName = "ExFonts";
const char* const SCursorsName = "ExFontsCursors";

struct BuiltInSet {
    HExFont Handle;
    const char* Name;
    std::int32_t ExFontType;
    std::int32_t SymbolNumber;
};

const std::array<BuiltInSet, 3> BuiltInSets = {{
    {BuiltInLines, "Стандартный набор линий", ExFontTypeLines, 23},
    {BuiltInSymbols, "Стандартный набор символов", ExFontTypeSymbols, 24},
    {BuiltInFills, "Стандартный набор заливок", ExFontTypeFills, 8},
}};

const BuiltInSet* FindBuiltIn(HExFont Handle)
{
    for (const BuiltInSet& set : BuiltInSets) {
        if (set.Handle == Handle)
            return &set;
    }
    return nullptr;
}

/// The most characters of a document font's own name kept before a
/// "_<n>" that makes it unique.
constexpr std::size_t UniqueNameBase = 126;

/// The caps of a font file read without checking size, sum or version:
/// installing reads nothing else.
TExFontCaps ReadQuickHeader(const std::string& FileName)
{
    TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
    ReadExFontSignature(s);
    SkipStreamBytes(s, 4);
    // The version has to be read before the caps, because ReadExFontCaps is told which version it
    // is reading; the skips on either side keep both at their places in the file.
    const std::int32_t version = ReadStreamInteger(s);
    SkipStreamBytes(s, 4);
    return ReadExFontCaps(s, version);
}

/// The registry of `Root` with `Access`.
std::unique_ptr<TRegistry> OpenHive(std::uint32_t Root, std::uint32_t Access)
{
    auto reg = std::make_unique<TRegistry>(Access);
    reg->SetRootKey(Root);
    return reg;
}

bool IsFontFileExt(const std::string& FileName)
{
    const std::string ext = UpperCase(ExtractFileExt(FileName));
    return ext == ".XFS" || ext == ".XFL" || ext == ".XFP";
}

} // namespace

ExFontManager::ExFontManager() = default;

ExFontManager::~ExFontManager() = default;

void ExFontManager::Initialize()
{
    RegisterClipboardFormat(CFExFontSymbol);
    RegisterClipboardFormat(CFExFontLine);
    RegisterClipboardFormat(CFExFontPolygon);
    RegisterClipboardFormat(CFExFontFiguresBlock);
}

void ExFontManager::Finalize()
{
    // The manager itself lives on with an empty list: font pointers handed out earlier are dead
    // from here, and the old handles fail ValidExFontHandle.
    FFonts.clear();
}

TExFont& ExFontManager::Append(std::unique_ptr<TExFont> Font)
{
    // Set before the push, when Count() is still the index the font is about to get: with five
    // fonts in the list the new one becomes handle 5.
    Font->SetHandle(Count());
    FFonts.push_back(std::move(Font));
    // The reference outlives later appends, since growing the vector moves the owning pointers and
    // not the fonts.
    return *FFonts.back();
}

TExFont& ExFontManager::FontAt(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw Exception(SBadFontIndex);
    return *FFonts[static_cast<std::size_t>(Index)];
}

int ExFontManager::FindByName(const std::string& Name, bool RegisteredOnly) const
{
    // Names may repeat, for OpenExFont appends without comparing them; the lowest index wins, so a
    // lookup keeps giving the same font as the list grows.
    for (int i = 0; i < Count(); ++i) {
        const TExFont& font = *FFonts[static_cast<std::size_t>(i)];
        if ((!RegisteredOnly || font.Registered()) && SameText(font.Description(), Name))
            return i;
    }
    return -1;
}

void ExFontManager::InitExFonts(bool ShowErrorMessage)
{
    // One font from any source is enough to stop the listing, so this has to run before fonts are
    // opened, added or registered.
    if (!FFonts.empty())
        return;
    std::string missing;
    // The user's hive goes first, so where both hives hold a name its file wins and the machine's
    // entry is skipped as already listed.
    InitFromHive(HKEY_CURRENT_USER, missing);
    try {
        InitFromHive(HKEY_LOCAL_MACHINE, missing);
    } catch (const Exception&) {
        // Swallowed: the machine's fonts are a courtesy: a hive that cannot be read
        // leaves the user's.
    }
    if (ShowErrorMessage && !missing.empty())
        MessageDlg(Format(SInitError, missing), mtError, mbOK);
}

void ExFontManager::InitFromHive(std::uint32_t Root, std::string& Missing)
{
    auto reg = OpenHive(Root, KEY_READ);
    if (!reg->OpenKeyReadOnly(ExFontsRegistryKey))
        return;
    for (const std::string& name : reg->GetValueNames()) {
        // The key's unnamed value names no font: no lookup finds a font by
        // an empty name, and reading it from both hives would list it twice.
        if (name.empty() || GetExFontHandle(name, 1, 0) >= 0)
            continue;
        const std::string path = reg->ReadString(name);
        if (!FileExists(path)) {
            Missing += Format(SMissingFile, name, path);
            // The placeholder keeps the registered name and path and takes up a handle. Flag 2
            // hides it from EnumerateExFonts, while IsRegisteredExFont still says yes.
            auto font = std::make_unique<TExFont>();
            font->SetDescription(name);
            TExFontCaps caps = font->Caps();
            caps.Flag = 2;
            font->SetCaps(caps);
            font->SetFileName(path);
            font->SetRegistered(true);
            Append(std::move(font));
            continue;
        }
        auto font = TExFont::LoadHeaderFromFile(path);
        if (font->Caps().Flag == 2) {
            // A damaged file has no name of its own: it keeps the registered
            // one rather than losing its registration to an empty name.
            font->SetDescription(name);
            font->SetFileName(path);
        } else if (font->Description() != name) {
            // The file carries another name than the registry value, so the value is renamed to
            // match: value "A" for a file that says "B" becomes "B". This needs a second registry
            // object, because `reg` was opened for reading. The comparison is exact, so a change
            // of case alone renames too.
            try {
                auto writer = OpenHive(Root, KEY_ALL_ACCESS);
                if (writer->OpenKey(ExFontsRegistryKey, false))
                    writer->RenameValue(name, font->Description());
            } catch (const Exception&) {
                // Swallowed: the listing stands without the renaming.
            }
        }
        // Looked up again, because the name from the file can differ from the value name tested at
        // the top of the loop and may already be listed.
        if (GetExFontHandle(font->Description(), 1, 0) >= 0)
            continue;
        font->SetRegistered(true);
        Append(std::move(font));
    }
}

bool ExFontManager::RegisterExFont(const std::string& FileName, bool ShowErrorMessage,
                                   TOverrideExistingExFont OverrideExistingFont)
{
    if (!FileExists(FileName))
        return false;
    bool result = false;
    // Tells that the question of replacing needs no asking any more. It goes by reference into
    // both hive steps together with the override choice, so that one answer serves both.
    bool decided = OverrideExistingFont == oefYes;
    try {
        const std::string name = ExFontCapsText(ReadQuickHeader(FileName).Description);
        result = RegisterInHive(HKEY_CURRENT_USER, FileName, name, OverrideExistingFont, decided);
        try {
            // The call stands left of `||`, so the machine's hive is tried even after the user's
            // has succeeded.
            result =
                RegisterInHive(HKEY_LOCAL_MACHINE, FileName, name, OverrideExistingFont, decided) ||
                result;
        } catch (const Exception&) {
            // Swallowed: installing for every user needs rights the user may lack.
        }
    } catch (const Exception& e) {
        const std::string text = ExFontFileErrorText(e.Message(), FileName);
        // RegisterExFontByMask relies on this raising to gather the messages of several files.
        if (!ShowErrorMessage)
            throw Exception(text);
        MessageDlg(text, mtError, mbOK);
        return false;
    }
    return result;
}

bool ExFontManager::RegisterInHive(std::uint32_t Root, const std::string& FileName,
                                   const std::string& Name,
                                   TOverrideExistingExFont& OverrideExistingFont, bool& Decided)
{
    // A refusal made in the user's hive holds for the machine's too. With oefNo but no clash so
    // far, Decided is still false and this hive gets its own check.
    if (OverrideExistingFont == oefNo && Decided)
        return false;
    auto reg = OpenHive(Root, KEY_ALL_ACCESS);
    if (!reg->OpenKey(ExFontsRegistryKey, true))
        throw ERegistryException(Format(SCannotOpenKey, ExFontsRegistryKey));
    if (reg->ValueExists(Name)) {
        const std::string registered = reg->ReadString(Name);
        if (!SameText(registered, FileName)) {
            if (OverrideExistingFont == oefNo) {
                // The registration stays, in this hive and the next.
                Decided = true;
                return false;
            }
            // With oefAsk and a clash in both hives the box appears once. Yes sets Decided, and
            // the second hive is overwritten without asking; No also turns the choice into oefNo,
            // and the second hive stops at the top of this method.
            if (!Decided) {
                const std::string text = Format(SConfirmOverride, Name, registered, FileName);
                if (MessageDlg(text, mtConfirmation, mbYes | mbNo) != mrYes) {
                    OverrideExistingFont = oefNo;
                    Decided = true;
                    return false;
                }
                Decided = true;
            }
        }
    }
    reg->WriteString(Name, FileName);
    // Runs once for each hive written: the first call may append the font, the second then finds
    // it registered and refreshes it in place.
    ListRegistered(FileName, Name);
    return true;
}

void ExFontManager::ListRegistered(const std::string& FileName, const std::string& Name)
{
    // Only an installed font of the name is taken over: a document's font
    // or one opened by hand under the same name keeps its own items.
    const int index = FindByName(Name, true);
    if (index < 0) {
        auto font = TExFont::LoadHeaderFromFile(FileName);
        font->SetRegistered(true);
        Append(std::move(font));
        return;
    }
    // The name's font takes the new file in place, so that its handle, the
    // one every lookup by name finds, names the installed font.
    TExFont& font = FontAt(index);
    // The old file's items go before the new header comes in, so that the font does not pair one
    // file's header with another's items.
    font.UnloadItems();
    font.OpenHeader(FileName);
    font.SetRegistered(true);
}

bool ExFontManager::RegisterExFontByMask(const std::string& FileNameMask, bool ShowErrorMessage,
                                         TOverrideExistingExFont OverrideExistingFont)
{
    const std::string folder = ExtractFilePath(FileNameMask);
    const std::string mask = ExtractFileName(FileNameMask);
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code passed, a folder that cannot be opened gives an empty range, so nothing
    // is registered and the result is false.
    for (const auto& entry : std::filesystem::directory_iterator(
             folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder), ec)) {
        const std::string name = entry.path().filename().string();
        // Case is ignored in the mask, and subfolders are not entered. The extension test narrows
        // a wide mask: "*.x*" matches both "a.xfs" and "a.xml", and just the first is kept.
        if (entry.is_regular_file(ec) && ::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0 &&
            IsFontFileExt(name))
            names.push_back(name);
    }
    // Directory order is unspecified; sorting makes the order of installing, and with it the
    // handles of new fonts, repeatable.
    std::sort(names.begin(), names.end());
    bool result = false;
    std::string failures;
    for (const std::string& name : names) {
        try {
            // Called with ShowErrorMessage false, so that a failure arrives as an exception and
            // the next file still gets its turn. The choice is passed by value: with oefAsk each
            // clashing file asks anew.
            result =
                RegisterExFont(IncludeTrailingPathDelimiter(folder.empty() ? "." : folder) + name,
                               false, OverrideExistingFont) ||
                result;
        } catch (const Exception& e) {
            failures += e.Message() + "\r";
        }
    }
    (void)ShowErrorMessage; // the failures of single files are always shown
    if (!failures.empty())
        MessageDlg(failures, mtError, mbOK);
    return result;
}

bool ExFontManager::UnregisterExFont(const std::string& ExFontName, bool ShowMsg)
{
    // The installed font of the name, not a document's font that shares it.
    auto clearRegistered = [this, &ExFontName] {
        const int index = FindByName(ExFontName, true);
        if (index >= 0)
            FontAt(index).SetRegistered(false);
    };
    bool result = false;
    auto user = OpenHive(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    // The value goes first, and the mark is cleared only if it was really there. An absent key is
    // not created just to delete from it.
    if (user->OpenKey(ExFontsRegistryKey, false) && user->DeleteValue(ExFontName)) {
        clearRegistered();
        result = true;
    } else if (ShowMsg) {
        MessageDlg(Format(SCannotUnregister, ExFontName), mtError, mbOK);
    }
    try {
        auto machine = OpenHive(HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS);
        if (machine->OpenKey(ExFontsRegistryKey, false) && machine->DeleteValue(ExFontName)) {
            clearRegistered();
            result = true;
        }
    } catch (const Exception&) {
        // Swallowed: as for installing: the machine's hive may be out of reach.
    }
    return result;
}

bool ExFontManager::IsRegisteredExFont(HExFont ExFont) const
{
    const TExFont* font = GetExFontPointer(ExFont);
    return font != nullptr && font->Registered();
}

void ExFontManager::EnumerateExFonts(const TExFontCallback& Callback,
                                     std::int32_t RequiredExFontTypes) const
{
    for (int i = 0; i < Count(); ++i) {
        const TExFont& font = *FFonts[static_cast<std::size_t>(i)];
        // Types are bits: a request of 3 takes symbols (1) and lines (2) but not fills (4), and 0
        // takes nothing. Built-in sets are not in the list and are not reported.
        if ((font.Caps().ExFontType & RequiredExFontTypes) != 0 && !font.Hidden() &&
            font.Caps().Flag != 2)
            Callback(i, font.Description(), font.Caps().ExFontType);
    }
}

TExFont* ExFontManager::OpenExFont(const std::string& FileName)
{
    if (!FileExists(FileName))
        return nullptr;
    auto font = TExFont::LoadHeaderFromFile(FileName);
    // A damaged file leaves no entry here, whereas InitFromHive keeps one to hold the registered
    // name.
    if (font->Caps().Flag == 2)
        return nullptr;
    return &Append(std::move(font));
}

TExFont* ExFontManager::AddNew()
{
    return &Append(std::make_unique<TExFont>());
}

TExFont* ExFontManager::LoadFontFromStream(TStream& Stream, bool Hidden)
{
    std::int32_t length = 0;
    try {
        length = ReadStreamInteger(Stream);
    } catch (const EReadError&) {
        throw Exception(SStreamReadError);
    }
    // A length the stream cannot give is refused before anything is read.
    if (length < 0 || length > Stream.Size() - Stream.Position())
        throw Exception(SStreamReadError);
    // The block is copied out whole, so the font's reader cannot run past its end, and the
    // document's stream stands right after the block whatever the reader consumes.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    Stream.ReadBuffer(bytes.data(), length);
    TBytesStream block(std::move(bytes));
    auto font = std::make_unique<TExFont>();
    font->LoadFromStream(block);
    font->SetHidden(Hidden);

    // The name is cut in CP1251, where a character is one byte, so the limit counts characters and
    // no UTF-8 sequence is split. A name of 130 Cyrillic letters is 260 bytes in UTF-8 but 130
    // here, and loses its last 4 letters.
    const std::string own = Utf8ToCp1251(font->Description());
    const std::string base = Cp1251ToUtf8(own.substr(0, std::min(own.size(), UniqueNameBase)));
    std::string name = base;
    // With "Roads" and "Roads_1" taken, the loop tries both and stops at "Roads_2". Comparing with
    // NoExFont instead of 0 makes the names of built-in sets count as taken too, since their
    // handles are negative.
    for (int n = 1; GetExFontHandle(name, 1, 0) != NoExFont; ++n)
        name = base + "_" + std::to_string(n);
    font->SetDescription(name);
    return &Append(std::move(font));
}

bool ExFontManager::SaveToFile(HExFont Handle, const std::string& FileName)
{
    TExFont* font = GetExFontPointer(Handle);
    return font != nullptr && font->SaveToFile(FileName);
}

void ExFontManager::UnLoadExFontItems(HExFont Handle)
{
    TExFont* font = GetExFontPointer(Handle);
    // Flag 1 is the loaded state; a font in another, such as the 2 of an unreadable file, is left
    // as it is.
    if (font != nullptr && font->Caps().Flag == 1)
        font->UnloadItems();
}

void ExFontManager::UnLoadAllExFontItems()
{
    for (int i = 0; i < Count(); ++i)
        UnLoadExFontItems(i);
}

bool ExFontManager::CanModifyExFont(HExFont ExFont)
{
    TExFont* font = GetExFontPointer(ExFont);
    return font != nullptr && font->CanModify();
}

bool ExFontManager::NeedReloadExFont(HExFont ExFont)
{
    TExFont* font = GetExFontPointer(ExFont);
    return font != nullptr && font->CheckSizeDateTimeOfFile();
}

HExFont ExFontManager::GetExFontHandle(const std::string& FontName, int Flags,
                                       std::int32_t DefaultExFontType) const
{
    for (const BuiltInSet& set : BuiltInSets) {
        if (FontName == set.Name)
            return set.Handle;
    }
    // An empty name skips the search, as it would match a font without a name, and goes straight
    // on to the default.
    if (!FontName.empty()) {
        const int index = FindByName(FontName, false);
        if (index >= 0)
            return index;
    }
    // Non-zero Flags asks for the named font or nothing; the calls in this class pass 1, so that
    // they learn whether a name is taken.
    if (Flags != 0)
        return NoExFont;
    // Types and handles do not run in the same order: type 1 gives handle -2, type 2 gives -1 and
    // type 4 gives -3.
    switch (DefaultExFontType) {
    case ExFontTypeSymbols:
        return BuiltInSymbols;
    case ExFontTypeLines:
        return BuiltInLines;
    case ExFontTypeFills:
        return BuiltInFills;
    default:
        return NoExFont;
    }
}

HExFont ExFontManager::GetExFontHandleByFileName(const std::string& FileName) const
{
    // An installed font whose registry value is empty is listed with an empty path; this keeps it
    // from being found that way.
    if (FileName.empty())
        return NoExFont;
    for (int i = 0; i < Count(); ++i) {
        const TExFont& font = *FFonts[static_cast<std::size_t>(i)];
        if (font.Registered() && AnsiSameText(font.FileName(), FileName))
            return i;
    }
    return NoExFont;
}

std::string ExFontManager::GetExFontName(HExFont ExFont) const
{
    if (const BuiltInSet* set = FindBuiltIn(ExFont))
        return set->Name;
    const TExFont* font = GetExFontPointer(ExFont);
    return font != nullptr ? font->Description() : std::string();
}

std::string ExFontManager::GetExFontFileName(HExFont Handle) const
{
    const TExFont* font = GetExFontPointer(Handle);
    return font != nullptr ? font->FileName() : std::string();
}

std::int32_t ExFontManager::GetExFontType(HExFont Handle) const
{
    if (const BuiltInSet* set = FindBuiltIn(Handle))
        return set->ExFontType;
    const TExFont* font = GetExFontPointer(Handle);
    return font != nullptr ? font->Caps().ExFontType : 0;
}

std::int32_t ExFontManager::GetExFontVersion(HExFont ExFont) const
{
    // The table is not asked, so built-in handles give -1 like unknown ones.
    const TExFont* font = GetExFontPointer(ExFont);
    return font != nullptr ? font->Version() : -1;
}

bool ExFontManager::ValidExFontHandle(HExFont Handle) const
{
    return Handle >= 0 && Handle < Count();
}

TExFont* ExFontManager::GetExFontPointer(HExFont Handle) const
{
    return ValidExFontHandle(Handle) ? FFonts[static_cast<std::size_t>(Handle)].get() : nullptr;
}

void ExFontManager::GetExFontCaps(const std::string& ExFontName, TExFontCaps& ExFontCaps) const
{
    GetExFontCapsByHandle(GetExFontHandle(ExFontName, 1, 0), ExFontCaps);
}

void ExFontManager::GetExFontCapsByHandle(HExFont Handle, TExFontCaps& ExFontCaps) const
{
    const TExFont* font = GetExFontPointer(Handle);
    ExFontCaps = font != nullptr ? font->Caps() : TExFontCaps();
    if (const BuiltInSet* set = FindBuiltIn(Handle)) {
        ExFontCaps.ExFontType = set->ExFontType;
        SetExFontCapsText(ExFontCaps.Description, set->Name);
        ExFontCaps.SymbolNumber = set->SymbolNumber;
    }
    // A negative handle has no items to load and is reported in the loaded state.
    if (Handle < 0)
        ExFontCaps.Flag = 1;
}

void ExFontManager::CopySymbolsToClipboard(HExFont Handle, const TEFSelectedItems& SelectedItems)
{
    if (TExFont* font = GetExFontPointer(Handle))
        font->CopyItemsToClipboard(SelectedItems);
}

bool ExFontManager::PasteSymbolsFromClipBoard(HExFont Handle, int StartItemNumber,
                                              TEFSelectedItems& SelectedItems)
{
    TExFont* font = GetExFontPointer(Handle);
    return font != nullptr && font->PasteItemsFromClipBoard(StartItemNumber, SelectedItems);
}

void ExFontManager::DeleteSymbols(HExFont Handle, const TEFSelectedItems& SelectedItems)
{
    if (TExFont* font = GetExFontPointer(Handle))
        font->DeleteItems(SelectedItems);
}

void AddExFontsUnit(TStartupList& List, ExFontManager& Manager, TCursorTable& Cursors)
{
    // The stop step undoes the start step in reverse order, renderer first and fonts last. The
    // steps hold references, so Manager and Cursors must live until the last of them has run.
    List.AddUnit(
        SUnitName,
        [&Manager] {
            Manager.Initialize();
            InitExRenderer();
        },
        [&Manager] {
            DoneExRenderer();
            Manager.Finalize();
        });
    List.AddInitProc(
        SCursorsName,
        [&Cursors] {
            Cursors.LoadNamedCursor(crExFontPointMove, "EF_APOINTMOVE");
            Cursors.LoadNamedCursor(crExFontRullerMove, "EF_RULLERMOVE");
            Cursors.LoadNamedCursor(crPan, "MAP_PAN");
            Cursors.LoadNamedCursor(crPanning, "MAP_PANNING");
        },
        0);
}

} // namespace ovl
