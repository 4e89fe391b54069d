/*
 * Writes and reads a side file, beside a layer's data file, with the per-figure results of the
 * layer's renderers. Save stamps the data file, picks a name and lets SafeReplaceFile call
 * SaveToStream; Load takes a fresh stamp and hands the opened file to LoadFromStream. The two
 * stream methods must stay mirror images: signature, version, GUID, stamp, then for each
 * definition id a figure count and an entry per renderer. Neither the ids nor the renderers are
 * named in the stream, so both sides must walk them in the same order.
 */
#include "documents/renderers/RenderersDataFile.h"

#include "base/Progress.h"
#include "base/streams/StreamHelpers.h"
#include "datafiles/DataClient.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/Renderer.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"

#include <array>
#include <filesystem>

namespace ovl {

namespace {

constexpr int MaxRenderersFileNumber = 98;
constexpr int RenderersDataProgressSteps = 50;

// Pads one-digit numbers with "N" so that the suffix has two characters: 9 gives "N9" and 10 gives
// "10", hence the endings "RN9" and "R10".
std::string NumberSuffix(int number)
{
    return number < 10 ? "N" + std::to_string(number) : std::to_string(number);
}

void WriteGuid(TStream& stream, const TGUID& guid)
{
    const std::array<std::uint8_t, 16> bytes = guid.ToBytes();
    stream.WriteBuffer(bytes.data(), 16);
}

TGUID ReadGuid(TStream& stream)
{
    std::array<std::uint8_t, 16> bytes{};
    stream.ReadBuffer(bytes.data(), 16);
    return TGUID::FromBytes(bytes);
}

} // namespace

std::string TRenderersDataFile::ChooseFileName(const std::string& DataFileName,
                                               const std::string& CurrentName)
{
    namespace fs = std::filesystem;
    // A folder in CurrentName is dropped, because the file stands beside the data file. The name
    // is not tested for being free: the layer's own file is meant to be replaced.
    if (!CurrentName.empty())
        return fs::path(CurrentName).filename().string();
    const fs::path data(DataFileName);
    const std::string name = data.filename().string();
    const size_t dot = name.rfind('.');
    // The dot stays in the stem: "roads.shp" gives "roads." and, when free, "roads.RN1". A name
    // without a dot, "roads", gives "roadsRN1".
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot + 1);
    for (int n = 1; n <= MaxRenderersFileNumber; ++n) {
        const std::string candidate = stem + "R" + NumberSuffix(n);
        std::error_code ec;
        if (!fs::exists(data.parent_path() / candidate, ec))
            return candidate;
    }
    // Every name is taken, perhaps by other layers' data: none is overwritten.
    return {};
}

TDataFileStamp TRenderersDataFile::ReadStamp(const std::string& DataFileName)
{
    TFileStream file(DataFileName, fmOpenRead | fmShareDenyWrite);
    // The cast keeps the low 32 bits, so a file of 4294967306 bytes is stamped with size 10.
    // Saving and loading both stamp through here, so the comparison stays consistent.
    return {GetFileDate(file), std::uint32_t(file.Size())};
}

bool TRenderersDataFile::HasExternalData() const
{
    // Save and Load both ask this first: an internal client counts as having no data file to put
    // the renderers data beside.
    const TDataClient* client = FLayer.Client();
    return client != nullptr && !client->IsInternal();
}

void TRenderersDataFile::SaveToStream(TStream& Stream, const TDataFileStamp& Stamp,
                                      const TGUID& AGuid, const std::vector<int>& ADefIds)
{
    WriteStreamString(Stream, SRenderersDataSignature);
    WriteStreamVersion(Stream, RenderersDataVersion);
    WriteGuid(Stream, AGuid);
    WriteStreamDouble(Stream, Stamp.Time);
    WriteStreamCardinal(Stream, Stamp.Size);
    for (const int defId : ADefIds) {
        const TLayerFigureList list = FLayer.GetDefIDFigures(defId, true);
        // Stands in for a null list, so an id without figures still writes its count of 0 and a
        // flag per renderer, which the reader expects to find.
        static const TLayerFigures none;
        const TLayerFigures& figures = list.List() != nullptr ? *list.List() : none;
        const int rendererCount = FLayer.GetRendererCount(defId);
        TScopedProgress progress(std::int64_t(rendererCount) * std::int64_t(figures.size()),
                                 SRenderersDataSaving, RenderersDataProgressSteps);
        WriteStreamInteger(Stream, std::int32_t(figures.size()));
        for (int i = 0; i < rendererCount; ++i) {
            TRenderer* renderer = FLayer.GetRenderer(defId, i);
            // A hidden renderer, or one without valid data, is left out, but its flag is still
            // written to keep the positions. With the second of three hidden, the stream holds
            // true, data, false, true, data.
            const bool withData =
                renderer != nullptr && renderer->ValidFigureData() && renderer->GetVisible();
            WriteStreamBoolean(Stream, withData);
            if (withData)
                renderer->SaveDataToStream(Stream, figures);
        }
    }
}

bool TRenderersDataFile::Save(const std::string& AFileName, std::string& ARenderersFileName,
                              const TGUID& AGuid, const std::vector<int>& ADefIds)
{
    if (!HasExternalData())
        return false;
    try {
        // The stamp is taken before the renderers write. If the data file changes during the
        // write, the result carries the older stamp and Load refuses it.
        const TDataFileStamp stamp = ReadStamp(AFileName);
        const std::string name = ChooseFileName(AFileName, ARenderersFileName);
        if (name.empty())
            return false;
        const std::string target = (std::filesystem::path(AFileName).parent_path() / name).string();
        SafeReplaceFile(
            target, [&](TStream& stream) { SaveToStream(stream, stamp, AGuid, ADefIds); }, false);
        // Compared before ARenderersFileName is overwritten. Saving again under the same name
        // returns false although the file was written, so false alone does not tell the caller
        // that the save failed.
        const bool changed = name != ARenderersFileName;
        ARenderersFileName = name;
        // Reached after the file has been replaced without an exception, so a failed write leaves
        // the layer's modified mark as it was.
        FLayer.SetRenderersDataModified(false);
        return changed;
    } catch (const EProgressAbortAll&) {
        // The user's abort of everything is no failure of the file: like
        // every code that collects failures, this lets it pass, so that the
        // batch around it stops too instead of going on without these data.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

bool TRenderersDataFile::LoadFromStream(TStream& Stream, const TDataFileStamp& Stamp,
                                        const TGUID& AGuid, const std::vector<int>& ADefIds)
{
    if (!CheckStreamSignature(Stream, SRenderersDataSignature, SRenderersDataSignatureOld))
        return false;
    std::int32_t version = 0;
    ReadStreamVersion(Stream, version, RenderersDataVersion, "");
    if (ReadGuid(Stream) != AGuid)
        return false;
    // Version 1 carries no stamp. Such a file is matched by its GUID and its figure counts alone.
    if (version >= 2) {
        const double time = ReadStreamDouble(Stream);
        const std::uint32_t size = ReadStreamCardinal(Stream);
        if (time != Stamp.Time || size != Stamp.Size)
            return false;
    }
    for (const int defId : ADefIds) {
        const TLayerFigureList list = FLayer.GetDefIDFigures(defId, true);
        static const TLayerFigures none;
        const TLayerFigures& figures = list.List() != nullptr ? *list.List() : none;
        const int rendererCount = FLayer.GetRendererCount(defId);
        TScopedProgress progress(std::int64_t(rendererCount) * std::int64_t(figures.size()),
                                 SRenderersDataLoading, RenderersDataProgressSteps);
        // The renderers' data belong to the figures of this list, so a different number of figures
        // makes the rest of the stream unusable.
        if (ReadStreamInteger(Stream) != std::int32_t(figures.size()))
            return false;
        for (int i = 0; i < rendererCount; ++i) {
            // The flag exists from version 3 on. For older files the left side is true, so no flag
            // is read and data are expected for each renderer.
            const bool withData = version < 3 || ReadStreamBoolean(Stream);
            TRenderer* renderer = FLayer.GetRenderer(defId, i);
            if (withData && renderer != nullptr)
                renderer->LoadDataFromStream(Stream, figures);
        }
    }
    return true;
}

bool TRenderersDataFile::Load(const std::string& AFileName, const std::string& ARenderersFileName,
                              const TGUID& AGuid, const std::vector<int>& ADefIds)
{
    // The layer's own data must be loaded first, since the stored figure counts are compared with
    // its figures and the renderers fill their data for them.
    if (!HasExternalData() || !FLayer.DataLoaded() || ARenderersFileName.empty())
        return false;
    try {
        const TDataFileStamp stamp = ReadStamp(AFileName);
        const std::string name = std::filesystem::path(ARenderersFileName).filename().string();
        TFileStream file((std::filesystem::path(AFileName).parent_path() / name).string(),
                         fmOpenRead | fmShareDenyWrite);
        return LoadFromStream(file, stamp, AGuid, ADefIds);
    } catch (const EProgressAbortAll&) {
        // As in Save: the abort of everything stops the batch around it.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace ovl
