/*
 * Turns points into packed byte records and back for formats that store a point as one block. Each
 * writer packs its arguments in the order id, X, Y, Z, M, leaving out what its type lacks, and
 * passes the bytes to WriteRecord with the matching type. The readers of double coordinates go
 * through ReadPointRecord, which requests the exact size from ReadRecord and splits the bytes.
 * Packing and unpacking must keep the same order, because the bytes themselves don't say which
 * coordinate is which.
 */
#include "base/streams/RecordPropertyStream.h"

#include "base/streams/PropertyStreamValues.h"

#include <cstring>

namespace ovl {

// Expects 4 id bytes when ID is given, then Count doubles with no gap: pitIdXYZ takes 4 + 3 * 8 =
// 28 bytes. ID and Values are written only after ReadRecord succeeds, so a false result leaves the
// caller's variables as they were.
bool TRecordPropertyStream::ReadPointRecord(const std::string& Name, TPropertyItemType Type,
                                            std::int32_t* ID, double* Values, int Count)
{
    const std::size_t IdSize = ID ? 4 : 0;
    // Room for the largest record, an id and four doubles (36 bytes), so Count must not exceed 4.
    std::uint8_t Bytes[4 + 4 * sizeof(double)];
    if (!ReadRecord(Name, Type, Bytes, IdSize + sizeof(double) * Count))
        return false;
    if (ID)
        std::memcpy(ID, Bytes, 4);
    // Copied as bytes because after an id the doubles start at offset 4, which need not be aligned
    // for a double.
    std::memcpy(Values, Bytes + IdSize, sizeof(double) * Count);
    return true;
}

void TRecordPropertyStream::WriteXY(const std::string& Name, double X, double Y)
{
    const auto Bytes = Pack(X, Y);
    WriteRecord(Name, pitXY, Bytes.data(), Bytes.size());
}

bool TRecordPropertyStream::ReadXY(const std::string& Name, double& X, double& Y)
{
    double V[2];
    if (!ReadPointRecord(Name, pitXY, nullptr, V, 2))
        return false;
    X = V[0];
    Y = V[1];
    return true;
}

void TRecordPropertyStream::WriteXYZ(const std::string& Name, double X, double Y, double Z)
{
    const auto Bytes = Pack(X, Y, Z);
    WriteRecord(Name, pitXYZ, Bytes.data(), Bytes.size());
}

bool TRecordPropertyStream::ReadXYZ(const std::string& Name, double& X, double& Y, double& Z)
{
    double V[3];
    if (!ReadPointRecord(Name, pitXYZ, nullptr, V, 3))
        return false;
    X = V[0];
    Y = V[1];
    Z = V[2];
    return true;
}

void TRecordPropertyStream::WriteXYZM(const std::string& Name, double X, double Y, double Z,
                                      double M)
{
    const auto Bytes = Pack(X, Y, Z, M);
    WriteRecord(Name, pitXYZM, Bytes.data(), Bytes.size());
}

bool TRecordPropertyStream::ReadXYZM(const std::string& Name, double& X, double& Y, double& Z,
                                     double& M)
{
    double V[4];
    if (!ReadPointRecord(Name, pitXYZM, nullptr, V, 4))
        return false;
    X = V[0];
    Y = V[1];
    Z = V[2];
    M = V[3];
    return true;
}

void TRecordPropertyStream::WriteIdXY(const std::string& Name, std::int32_t ID, double X, double Y)
{
    const auto Bytes = Pack(ID, X, Y);
    WriteRecord(Name, pitIdXY, Bytes.data(), Bytes.size());
}

bool TRecordPropertyStream::ReadIdXY(const std::string& Name, std::int32_t& ID, double& X,
                                     double& Y)
{
    double V[2];
    // The id goes straight into the caller's variable, the coordinates by way of V.
    if (!ReadPointRecord(Name, pitIdXY, &ID, V, 2))
        return false;
    X = V[0];
    Y = V[1];
    return true;
}

void TRecordPropertyStream::WriteIdXYZ(const std::string& Name, std::int32_t ID, double X, double Y,
                                       double Z)
{
    const auto Bytes = Pack(ID, X, Y, Z);
    WriteRecord(Name, pitIdXYZ, Bytes.data(), Bytes.size());
}

bool TRecordPropertyStream::ReadIdXYZ(const std::string& Name, std::int32_t& ID, double& X,
                                      double& Y, double& Z)
{
    double V[3];
    if (!ReadPointRecord(Name, pitIdXYZ, &ID, V, 3))
        return false;
    X = V[0];
    Y = V[1];
    Z = V[2];
    return true;
}

void TRecordPropertyStream::WriteIdXYZM(const std::string& Name, std::int32_t ID, double X,
                                        double Y, double Z, double M)
{
    const auto Bytes = Pack(ID, X, Y, Z, M);
    WriteRecord(Name, pitIdXYZM, Bytes.data(), Bytes.size());
}

bool TRecordPropertyStream::ReadIdXYZM(const std::string& Name, std::int32_t& ID, double& X,
                                       double& Y, double& Z, double& M)
{
    double V[4];
    if (!ReadPointRecord(Name, pitIdXYZM, &ID, V, 4))
        return false;
    X = V[0];
    Y = V[1];
    Z = V[2];
    M = V[3];
    return true;
}

void TRecordPropertyStream::WriteXYint(const std::string& Name, std::int32_t X, std::int32_t Y)
{
    const auto Bytes = Pack(X, Y);
    WriteRecord(Name, pitXYint, Bytes.data(), Bytes.size());
}

bool TRecordPropertyStream::ReadXYint(const std::string& Name, std::int32_t& X, std::int32_t& Y)
{
    std::int32_t V[2];
    // Calls ReadRecord directly, as ReadPointRecord unpacks only doubles; two 32-bit integers make
    // 8 bytes, against 16 for pitXY.
    if (!ReadRecord(Name, pitXYint, V, sizeof V))
        return false;
    X = V[0];
    Y = V[1];
    return true;
}

} // namespace ovl
