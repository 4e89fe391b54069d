/*
 * Generates the override declarations that a property stream format puts in its class body, so
 * that the formats' classes keep the same set. One macro covers directories and single values, a
 * second the points, and a third joins the two. Each declared method has to match a virtual method
 * of TPropertyStream: because of override, a changed signature there stops the compilation of a
 * class that expands the macro instead of quietly adding a new method. The macros hold
 * declarations without bodies, so the expanding class must supply those.
 */
#pragma once
// The members each property stream format overrides: the walk through its
// directories and the reading and writing of every kind of value. The
// formats differ in how they hold items, never in which they offer: each
// format's class declares them all with OVL_PROPERTY_STREAM_FORMAT_MEMBERS
// (public), and its header says where the format departs from what
// TPropertyStream documents. The formats that keep points as fixed records
// take the point members from TRecordPropertyStream and declare
// OVL_RECORD_PROPERTY_STREAM_MEMBERS.

#include "base/streams/PropertyStream.h"

// Declares the walk (OpenRoot, OpenDir, CreateDir, Close), the enumeration and a Write and Read
// pair per kind of value. The two using lines are needed because an override hides the base
// overloads of the same name; without them calls to the other CreateDir and OpenDir overloads
// would not compile on the format's own type. Several writers and readers take a default: a value
// equal to it may be left out of the data, so both sides have to name the same one. Expand it in a
// public section, since it sets no access itself.
#define OVL_PROPERTY_STREAM_VALUE_MEMBERS                                                          \
    int GetCount() override;                                                                       \
    int GetItemSizeDirect(const std::string& Name) override;                                       \
    bool ItemExistsDirect(const std::string& Name) override;                                       \
    void OpenRoot() override;                                                                      \
    void CreateDir(const std::string& Name) override;                                              \
    bool OpenDir(const std::string& Name) override;                                                \
    bool Close() override;                                                                         \
    void Clear() override;                                                                         \
    bool GetItem(int Index, TPropertyItemType& ItemType, std::string& Name) override;              \
    using TPropertyStream::CreateDir;                                                              \
    using TPropertyStream::OpenDir;                                                                \
    void WriteInteger(const std::string& Name, std::int32_t Value, std::int32_t DefaultValue)      \
        override;                                                                                  \
    std::int32_t ReadInteger(const std::string& Name, std::int32_t DefaultValue) override;         \
    void WriteInt64(const std::string& Name, std::int64_t Value, std::int64_t DefaultValue)        \
        override;                                                                                  \
    std::int64_t ReadInt64(const std::string& Name, std::int64_t DefaultValue) override;           \
    void WriteBoolean(const std::string& Name, bool Value, bool DefaultValue) override;            \
    bool ReadBoolean(const std::string& Name, bool DefaultValue) override;                         \
    void WriteString(const std::string& Name, const std::string& Value,                            \
                     const std::string& DefaultValue) override;                                    \
    std::string ReadString(const std::string& Name, const std::string& DefaultValue) override;     \
    void WriteDoubleDirect(const std::string& Name, double Value) override;                        \
    double ReadDouble(const std::string& Name, double DefaultValue) override;                      \
    void WriteImage(const std::string& Name, const TStreamPicture* GR) override;                   \
    bool ReadImage(const std::string& Name, TStreamPicture* GR) override;                          \
    void WriteBinaryDirect(const std::string& Name, const void* Data, int Size) override;          \
    bool ReadBinaryDirect(const std::string& Name, void* Data, int Size) override;                 \
    void WriteGUID(const std::string& Name, const TGUID& Value) override;                          \
    bool ReadGUID(const std::string& Name, TGUID& Value) override;                                 \
    void WriteDate(const std::string& Name, TDateTime Value, TDateTime DefaultValue) override;     \
    TDateTime ReadDate(const std::string& Name, TDateTime DefaultValue) override;

// Declares the point pairs, from X and Y up to an ID with four coordinates, plus the integer pair.
// The readers return bool and fill reference parameters, so a caller tells a missing point by the
// result and not by the coordinates. A class expands this when it stores points in its own way;
// one derived from TRecordPropertyStream, such as the old format, gets them from there.
#define OVL_PROPERTY_STREAM_POINT_MEMBERS                                                          \
    void WriteXY(const std::string& Name, double X, double Y) override;                            \
    bool ReadXY(const std::string& Name, double& X, double& Y) override;                           \
    void WriteXYZ(const std::string& Name, double X, double Y, double Z) override;                 \
    bool ReadXYZ(const std::string& Name, double& X, double& Y, double& Z) override;               \
    void WriteXYZM(const std::string& Name, double X, double Y, double Z, double M) override;      \
    bool ReadXYZM(const std::string& Name, double& X, double& Y, double& Z, double& M) override;   \
    void WriteIdXY(const std::string& Name, std::int32_t ID, double X, double Y) override;         \
    bool ReadIdXY(const std::string& Name, std::int32_t& ID, double& X, double& Y) override;       \
    void WriteIdXYZ(const std::string& Name, std::int32_t ID, double X, double Y, double Z)        \
        override;                                                                                  \
    bool ReadIdXYZ(const std::string& Name, std::int32_t& ID, double& X, double& Y, double& Z)     \
        override;                                                                                  \
    void WriteIdXYZM(const std::string& Name, std::int32_t ID, double X, double Y, double Z,       \
                     double M) override;                                                           \
    bool ReadIdXYZM(const std::string& Name, std::int32_t& ID, double& X, double& Y, double& Z,    \
                    double& M) override;                                                           \
    void WriteXYint(const std::string& Name, std::int32_t X, std::int32_t Y) override;             \
    bool ReadXYint(const std::string& Name, std::int32_t& X, std::int32_t& Y) override;

// Expands to both lists and so cannot stand beside either of them in one class: the same members
// would be declared twice. The last line ends without a backslash; a list added below it needs one
// there.
#define OVL_PROPERTY_STREAM_FORMAT_MEMBERS                                                         \
    OVL_PROPERTY_STREAM_VALUE_MEMBERS                                                              \
    OVL_PROPERTY_STREAM_POINT_MEMBERS
