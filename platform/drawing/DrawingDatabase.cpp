/*
 * Keeps a drawing's named tables and hands the finished drawing to the DXF writer. Layers, line
 * types, text styles and blocks each sit in a vector in the order they were added, beside a map
 * from the case-folded name to the position there. No method here removes an entry, so the stored
 * positions stay right. SaveAs settles the version first and only then lets the writer fill the
 * stream that replaces the file.
 */
#include "platform/drawing/DrawingDatabase.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>

namespace ovl {

namespace {

const char* const SInvalidName = "Имя \"%s\" недопустимо в чертеже: имя не может быть пустым, "
                                 "длиннее 255 знаков или содержать знаки < > / \\ \" : ; ? * | = `";
const char* const SNoLayerToColor = "В чертеже нет слоя \"%s\", которому задаётся цвет";
const char* const SBlockExists = "Блок \"%s\" уже есть в чертеже";
const char* const SNoBlock = "В чертеже нет блока \"%s\"";
const char* const SDwgUnsupported =
    "Сохранение в формате DWG или DWT (шаблон) не поддерживается: выберите один из форматов DXF";
const char* const SUnknownCodePage =
    "Кодовая страница %d неизвестна системе: текст чертежа нельзя сохранить в ней";
const char* const SUnknownSaveAs = "Неизвестный формат сохранения чертежа (%d): выберите один из "
                                   "форматов DXF";

/// The save-as values of the binary drawing and template forms.
bool IsBinarySaveAsType(int saveAsType)
{
    // SaveAs asks this only after the writer has refused the value, so the list just picks the
    // error: 36 gives the DWG message, a number in neither list the unknown format one.
    constexpr int binary[] = {48, 36, 24, 12, 8, 4, -3, 50, 38, 26, 14};
    return std::find(std::begin(binary), std::end(binary), saveAsType) != std::end(binary);
}

/// The key under which a name is looked up: names equal without regard to
/// case (AnsiSameText) have one key.
std::string NameKey(std::string_view name)
{
    // Insertions and lookups must fold alike, or a stored name would not be found again: "Walls"
    // and "WALLS" both become "walls".
    return AnsiLowerCase(name);
}

void RequireValidName(const std::string& name)
{
    if (!TDrawingDatabase::IsValidName(name))
        throw EDrawingError(Format(SInvalidName, name));
}

} // namespace

TDrawingDatabase::TDrawingDatabase() : FCodePage(*TCodePage::OfWindowsNumber(1251))
{
    AddLayer("0");
    AddTextStyle("Standard");
    // The order is fixed: ModelSpace() and PaperSpace() read positions 0 and 1.
    for (const char* layout : {"*Model_Space", "*Paper_Space"}) {
        // Taken before the push, the size is the position the block is about to get.
        FBlockIndex.emplace(NameKey(layout), FBlocks.size());
        FBlocks.push_back(std::make_unique<TDrawingBlock>(*this, layout, TDrawingPoint{}));
    }
}

TDrawingDatabase::~TDrawingDatabase() = default;

void TDrawingDatabase::SetCodePage(int number)
{
    if (number == FCodePage.Number())
        return;
    // Looked up into a local first, so an unknown number throws with the old code page still in
    // place.
    std::optional<TCodePage> page = TCodePage::OfWindowsNumber(number);
    if (!page)
        throw EDrawingError(Format(SUnknownCodePage, number));
    FCodePage = std::move(*page);
}

bool TDrawingDatabase::IsValidName(const std::string& name)
{
    if (name.empty() || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would pass
        // for control characters and letters outside ASCII would be refused.
        return static_cast<unsigned char>(c) < 0x20 ||
               std::string_view("<>/\\\":;?*|=`").find(c) != std::string_view::npos;
    });
}

// The reference points into the vector, so adding another layer may move the record and leave it
// dangling.
TDrawingLayer& TDrawingDatabase::AddLayer(const std::string& name)
{
    std::string key = NameKey(name);
    // A name already there gives back its record under the first spelling: after "Walls", asking
    // for "WALLS" returns "Walls".
    if (const auto found = FLayerIndex.find(key); found != FLayerIndex.end())
        return FLayers[found->second];
    RequireValidName(name);
    TDrawingLayer layer;
    layer.Name = name;
    FLayers.push_back(std::move(layer));
    // After the push the new record is the last one, hence the size less one.
    FLayerIndex.emplace(std::move(key), FLayers.size() - 1);
    return FLayers.back();
}

const TDrawingLayer* TDrawingDatabase::FindLayer(const std::string& name) const
{
    const auto found = FLayerIndex.find(NameKey(name));
    return found == FLayerIndex.end() ? nullptr : &FLayers[found->second];
}

void TDrawingDatabase::SetLayerColor(const std::string& name, COLORREF color)
{
    const auto found = FLayerIndex.find(NameKey(name));
    if (found == FLayerIndex.end())
        throw EDrawingError(Format(SNoLayerToColor, name));
    // Only the three colour bytes are kept: 0xFF0000FF is stored as 0x0000FF.
    FLayers[found->second].Color = color & 0xFFFFFF;
}

// "*U1" is checked as "U1", while a lone "*" is checked whole and refused. Blocks are held by
// pointer, so the reference stays valid as more are added.
TDrawingBlock& TDrawingDatabase::AddBlock(const std::string& name, TDrawingPoint origin)
{
    // A leading "*" marks the drawing's own blocks, which callers may name
    // too (anonymous blocks); the rest of the name must be valid.
    RequireValidName(name.starts_with('*') && name.size() > 1 ? name.substr(1) : name);
    // One call both tests and claims the name: a taken key leaves the map as it was and throws
    // before any block is made. The first definition gets position 2, after the two layouts.
    if (!FBlockIndex.emplace(NameKey(name), FBlocks.size()).second)
        throw EDrawingError(Format(SBlockExists, name));
    FBlocks.push_back(std::make_unique<TDrawingBlock>(*this, name, origin));
    return *FBlocks.back();
}

TDrawingBlock* TDrawingDatabase::FindBlock(const std::string& name) const
{
    const auto found = FBlockIndex.find(NameKey(name));
    return found == FBlockIndex.end() ? nullptr : FBlocks[found->second].get();
}

TDrawingBlock& TDrawingDatabase::Block(const std::string& name) const
{
    if (TDrawingBlock* block = FindBlock(name))
        return *block;
    throw EDrawingError(Format(SNoBlock, name));
}

TDrawingLineType& TDrawingDatabase::AddLineType(const std::string& name)
{
    std::string key = NameKey(name);
    if (const auto found = FLineTypeIndex.find(key); found != FLineTypeIndex.end())
        return FLineTypes[found->second];
    RequireValidName(name);
    // The pattern is left empty, which stands for a solid line until the caller fills it.
    TDrawingLineType type;
    type.Name = name;
    FLineTypes.push_back(std::move(type));
    FLineTypeIndex.emplace(std::move(key), FLineTypes.size() - 1);
    return FLineTypes.back();
}

const TDrawingLineType* TDrawingDatabase::FindLineType(const std::string& name) const
{
    const auto found = FLineTypeIndex.find(NameKey(name));
    return found == FLineTypeIndex.end() ? nullptr : &FLineTypes[found->second];
}

// Works as AddLayer does, and its reference has the same short life: a further new style may move
// the records.
TDrawingTextStyle& TDrawingDatabase::AddTextStyle(const std::string& name)
{
    std::string key = NameKey(name);
    if (const auto found = FStyleIndex.find(key); found != FStyleIndex.end())
        return FTextStyles[found->second];
    RequireValidName(name);
    TDrawingTextStyle style;
    style.Name = name;
    style.FontName = "Arial";
    FTextStyles.push_back(std::move(style));
    FStyleIndex.emplace(std::move(key), FTextStyles.size() - 1);
    return FTextStyles.back();
}

TDrawingTextStyle* TDrawingDatabase::FindTextStyle(const std::string& name)
{
    const auto found = FStyleIndex.find(NameKey(name));
    return found == FStyleIndex.end() ? nullptr : &FTextStyles[found->second];
}

std::vector<std::string> TDrawingDatabase::SaveAs(const std::string& fileName, int saveAsType) const
{
    TDxfVersion version{};
    // Both refusals come before the writer exists and before the file is touched.
    if (!TDxfWriter::VersionOfSaveAsType(saveAsType, version)) {
        if (IsBinarySaveAsType(saveAsType))
            throw EDrawingError(SDwgUnsupported);
        throw EDrawingError(Format(SUnknownSaveAs, saveAsType));
    }
    TDxfWriter writer(*this, version);
    SafeReplaceFile(
        fileName, [&](TStream& stream) { writer.Write(stream); }, false);
    return writer.Notes();
}

} // namespace ovl
