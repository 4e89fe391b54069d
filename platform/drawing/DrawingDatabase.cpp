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
const char* const SUnknownSaveAs = "Неизвестный формат сохранения чертежа (%d): выберите один из "
                                   "форматов DXF";

/// The save-as values of the binary drawing and template forms.
bool IsBinarySaveAsType(int saveAsType)
{
    constexpr int binary[] = {48, 36, 24, 12, 8, 4, -3, 50, 38, 26, 14};
    return std::find(std::begin(binary), std::end(binary), saveAsType) != std::end(binary);
}

bool SameName(std::string_view a, std::string_view b)
{
    return AnsiCompareText(a, b) == 0;
}

void RequireValidName(const std::string& name)
{
    if (!TDrawingDatabase::IsValidName(name))
        throw EDrawingError(Format(SInvalidName, name));
}

} // namespace

TDrawingDatabase::TDrawingDatabase()
{
    FLayers.push_back({"0", 0xFFFFFF});
    FTextStyles.push_back({"Standard", "Arial"});
    FBlocks.push_back(std::make_unique<TDrawingBlock>(*this, "*Model_Space", TDrawingPoint{}));
    FBlocks.push_back(std::make_unique<TDrawingBlock>(*this, "*Paper_Space", TDrawingPoint{}));
}

TDrawingDatabase::~TDrawingDatabase() = default;

bool TDrawingDatabase::IsValidName(const std::string& name)
{
    if (name.empty() || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 ||
               std::string_view("<>/\\\":;?*|=`").find(c) != std::string_view::npos;
    });
}

TDrawingLayer& TDrawingDatabase::AddLayer(const std::string& name)
{
    for (auto& layer : FLayers)
        if (SameName(layer.Name, name))
            return layer;
    RequireValidName(name);
    FLayers.push_back({name, 0xFFFFFF});
    return FLayers.back();
}

const TDrawingLayer* TDrawingDatabase::FindLayer(const std::string& name) const
{
    for (const auto& layer : FLayers)
        if (SameName(layer.Name, name))
            return &layer;
    return nullptr;
}

void TDrawingDatabase::SetLayerColor(const std::string& name, COLORREF color)
{
    for (auto& layer : FLayers)
        if (SameName(layer.Name, name)) {
            layer.Color = color & 0xFFFFFF;
            return;
        }
    throw EDrawingError(Format(SNoLayerToColor, name));
}

TDrawingBlock& TDrawingDatabase::AddBlock(const std::string& name, TDrawingPoint origin)
{
    // A leading "*" marks the drawing's own blocks, which callers may name
    // too (anonymous blocks); the rest of the name must be valid.
    RequireValidName(name.starts_with('*') && name.size() > 1 ? name.substr(1) : name);
    if (FindBlock(name))
        throw EDrawingError(Format(SBlockExists, name));
    FBlocks.push_back(std::make_unique<TDrawingBlock>(*this, name, origin));
    return *FBlocks.back();
}

TDrawingBlock* TDrawingDatabase::FindBlock(const std::string& name) const
{
    for (const auto& block : FBlocks)
        if (SameName(block->Name(), name))
            return block.get();
    return nullptr;
}

TDrawingBlock& TDrawingDatabase::Block(const std::string& name) const
{
    if (TDrawingBlock* block = FindBlock(name))
        return *block;
    throw EDrawingError(Format(SNoBlock, name));
}

TDrawingTextStyle& TDrawingDatabase::AddTextStyle(const std::string& name)
{
    if (TDrawingTextStyle* style = FindTextStyle(name))
        return *style;
    RequireValidName(name);
    FTextStyles.push_back({name, "Arial"});
    return FTextStyles.back();
}

TDrawingTextStyle* TDrawingDatabase::FindTextStyle(const std::string& name)
{
    for (auto& style : FTextStyles)
        if (SameName(style.Name, name))
            return &style;
    return nullptr;
}

void TDrawingDatabase::SaveAs(const std::string& fileName, int saveAsType) const
{
    TDxfVersion version{};
    if (!TDxfWriter::VersionOfSaveAsType(saveAsType, version)) {
        if (IsBinarySaveAsType(saveAsType))
            throw EDrawingError(SDwgUnsupported);
        throw EDrawingError(Format(SUnknownSaveAs, saveAsType));
    }
    TDxfWriter writer(*this, version);
    SafeReplaceFile(
        fileName, [&](TStream& stream) { writer.Write(stream); }, false);
}

} // namespace ovl
