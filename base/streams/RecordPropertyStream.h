#pragma once
// The point members of the formats that keep a point as one fixed record of
// bytes (the binary and the old format): the id, when the type carries one, as
// a little-endian 32-bit integer, then the coordinates as doubles. A format
// supplies only how a record is found and stored.

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamMembers.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovl {

/// A property stream whose points are fixed records (see the file comment).
class TRecordPropertyStream : public TDirectAccessPropertyStream {
public:
    void WriteXY(const std::string& Name, double X, double Y) override;
    bool ReadXY(const std::string& Name, double& X, double& Y) override;
    void WriteXYZ(const std::string& Name, double X, double Y, double Z) override;
    bool ReadXYZ(const std::string& Name, double& X, double& Y, double& Z) override;
    void WriteXYZM(const std::string& Name, double X, double Y, double Z, double M) override;
    bool ReadXYZM(const std::string& Name, double& X, double& Y, double& Z, double& M) override;
    void WriteIdXY(const std::string& Name, std::int32_t ID, double X, double Y) override;
    bool ReadIdXY(const std::string& Name, std::int32_t& ID, double& X, double& Y) override;
    void WriteIdXYZ(const std::string& Name, std::int32_t ID, double X, double Y,
                    double Z) override;
    bool ReadIdXYZ(const std::string& Name, std::int32_t& ID, double& X, double& Y,
                   double& Z) override;
    void WriteIdXYZM(const std::string& Name, std::int32_t ID, double X, double Y, double Z,
                     double M) override;
    bool ReadIdXYZM(const std::string& Name, std::int32_t& ID, double& X, double& Y, double& Z,
                    double& M) override;
    void WriteXYint(const std::string& Name, std::int32_t X, std::int32_t Y) override;
    bool ReadXYint(const std::string& Name, std::int32_t& X, std::int32_t& Y) override;

protected:
    using TDirectAccessPropertyStream::TDirectAccessPropertyStream;

    /// Stores an item Name of Type holding the Size bytes at Data.
    virtual void WriteRecord(const std::string& Name, TPropertyItemType Type, const void* Data,
                             std::size_t Size) = 0;
    /// Copies the Size bytes of the item Name into Data when it has exactly
    /// Type; false when there is none of that type (or the format finds its
    /// data short; a format may raise instead, as its other reads do).
    virtual bool ReadRecord(const std::string& Name, TPropertyItemType Type, void* Data,
                            std::size_t Size) = 0;

private:
    /// Reads a point record: the id when ID is given, then Count doubles.
    bool ReadPointRecord(const std::string& Name, TPropertyItemType Type, std::int32_t* ID,
                         double* Values, int Count);
};

} // namespace ovl

// What a format on TRecordPropertyStream declares where the others declare
// OVL_PROPERTY_STREAM_FORMAT_MEMBERS: the value members (public), then
// (protected, as the macro leaves the access) how the format keeps a record.
#define OVL_RECORD_PROPERTY_STREAM_MEMBERS                                                         \
    OVL_PROPERTY_STREAM_VALUE_MEMBERS                                                              \
                                                                                                   \
protected:                                                                                         \
    void WriteRecord(const std::string& Name, TPropertyItemType Type, const void* Data,            \
                     std::size_t Size) override;                                                   \
    bool ReadRecord(const std::string& Name, TPropertyItemType Type, void* Data, std::size_t Size) \
        override;
