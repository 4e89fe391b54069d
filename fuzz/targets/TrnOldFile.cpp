// Triangulation files of the old format from untrusted bytes: the sources are
// read, the rest passed over, and the model rebuilt; what loads is saved.

#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "triangulation/files/TrnFile.h"
#include "triangulation/kernel/Triangulation.h"

#include <cstring>
#include <string>

namespace ovl::fuzz {

namespace {

void PutInt(std::vector<std::uint8_t>& Bytes, std::int32_t Value)
{
    for (int Shift = 0; Shift < 32; Shift += 8)
        Bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(Value) >> Shift));
}

void PutDouble(std::vector<std::uint8_t>& Bytes, double Value)
{
    std::uint8_t Raw[8];
    std::memcpy(Raw, &Value, sizeof Raw);
    Bytes.insert(Bytes.end(), Raw, Raw + 8);
}

// An old file of Version with the sources of a small square and its centre,
// Skipped records of the passed-over section and a matrix of side M.
std::vector<std::uint8_t> OldFile(std::int32_t Version, std::int32_t Skipped, std::int32_t M)
{
    std::vector<std::uint8_t> Bytes;
    const std::string Signature = TrnOldFileSignature;
    PutInt(Bytes, static_cast<std::int32_t>(Signature.size()));
    Bytes.insert(Bytes.end(), Signature.begin(), Signature.end());
    PutInt(Bytes, Version);
    Bytes.push_back(1);
    const std::size_t Header = Version < 3 ? 92 : 80;
    Bytes.insert(Bytes.end(), Header, 0);
    const double Points[][3] = {{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}, {5, 5, 9}};
    PutInt(Bytes, 5);
    for (const auto& P : Points)
        for (const double V : P)
            PutDouble(Bytes, V);
    PutInt(Bytes, Skipped);
    Bytes.insert(Bytes.end(), static_cast<std::size_t>(Skipped) * (Version >= 3 ? 27 : 24), 7);
    if (Version >= 2) {
        PutInt(Bytes, M);
        Bytes.insert(Bytes.end(), static_cast<std::size_t>(M) * M * 4, 0);
    }
    return Bytes;
}

} // namespace

void FuzzTrnOldFile(TFuzzInput Data)
{
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    TBytesStream S(std::vector<std::uint8_t>(Data.begin(), Data.end()));
    T.LoadFromOldStream(S);
    TBytesStream Again;
    T.SaveToStream(Again, tsmNormal);
}

void SeedTrnOldFile(TFuzzSeeds& Seeds)
{
    Seeds.Add("version1.trn", OldFile(1, 2, 0));
    Seeds.Add("version2.trn", OldFile(2, 1, 3));
    Seeds.Add("version3.trn", OldFile(3, 4, 2));
}

} // namespace ovl::fuzz
