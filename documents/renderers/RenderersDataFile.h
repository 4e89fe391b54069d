#pragma once
// The renderers data file: the per-figure data of a vector layer's
// renderers kept beside the layer's data file, so that the next opening
// reads them instead of computing them again. The file is bound to one
// state of the data file (its last-write time and size) and to one set of
// renderers (a GUID): data of another state are never read.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Guid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

class TStream;
class TVectorLayer;

/// What the file is written with; the second is accepted when read.
inline constexpr const char* SRenderersDataSignature = "Mirrowal Renderers Data";
inline constexpr const char* SRenderersDataSignatureOld = "Terrova Renderers Data File";
/// The version written; versions 1 and 2 are read too.
inline constexpr std::int32_t RenderersDataVersion = 3;
inline constexpr const char* SRenderersDataSaving = "Сохранение данных визуализаторов...";
inline constexpr const char* SRenderersDataLoading = "Загрузка данных визуализаторов...";

/// The state of a layer's data file the renderers data are bound to.
struct TDataFileStamp {
    TDateTime Time = 0;     ///< last-write time (two-second steps)
    std::uint32_t Size = 0; ///< size in bytes, low 32 bits
};

class TRenderersDataFile {
public:
    /// Layer: whose renderers' data are written or read (outlives this).
    explicit TRenderersDataFile(TVectorLayer& Layer) : FLayer(Layer) {}

    /// The name (without folder) of the file for data file DataFileName:
    /// CurrentName's own name when given; else the data file's name up to
    /// its last "." followed by "RN1".."RN9", "R10".."R98", the first that
    /// does not exist in its folder. "" when all 98 exist.
    static std::string ChooseFileName(const std::string& DataFileName,
                                      const std::string& CurrentName);
    /// The time and size of the data file, read while others may not write
    /// it. Raises when it cannot be opened.
    static TDataFileStamp ReadStamp(const std::string& DataFileName);

    /// Writes the data of the renderers of DefIds into the renderers data
    /// file of AFileName (a half file never stands under its name).
    /// ARenderersFileName: the current name (may be empty); receives the name
    /// written. True only when the name changed; false when nothing was
    /// written (no data client or an internal one, no free name, an error)
    /// or the name stayed.
    bool Save(const std::string& AFileName, std::string& ARenderersFileName, const TGUID& AGuid,
              const std::vector<int>& ADefIds);
    /// Reads the file written by Save: true when it matched (signature,
    /// version up to 3, GUID, data file state, figure counts) and was read.
    /// Any mismatch or error gives false; nothing is shown to the user.
    bool Load(const std::string& AFileName, const std::string& ARenderersFileName,
              const TGUID& AGuid, const std::vector<int>& ADefIds);
    /// The data of an open file, as Load reads them after the file was
    /// opened; the stamp of the data file is given.
    bool LoadFromStream(TStream& Stream, const TDataFileStamp& Stamp, const TGUID& AGuid,
                        const std::vector<int>& ADefIds);
    /// What Save writes, into Stream.
    void SaveToStream(TStream& Stream, const TDataFileStamp& Stamp, const TGUID& AGuid,
                      const std::vector<int>& ADefIds);

private:
    bool HasExternalData() const;

    TVectorLayer& FLayer;
};

} // namespace ovl
