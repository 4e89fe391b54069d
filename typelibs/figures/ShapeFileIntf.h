#pragma once
// The automation interfaces of shape files.

#include "platform/automation/DispatchTable.h"
#include "typelibs/figures/FigureSetIntf.h"
#include "typelibs/figures/ShapesIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

/// An attribute column of a shape file seen by automation clients; values
/// are those of the file's current record. Once the column is gone every
/// member answers a neutral value and writes change nothing.
class IShapeField : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60100017, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// The kind: 0 numeric, 1 date, 2 string, 3 logical.
    virtual ComResult<std::int32_t> GetFieldKind() = 0;
    /// The stored text without trailing blanks.
    virtual ComResult<std::string> GetAsRaw() = 0;
    virtual ComResult<void> SetAsRaw(const std::string& Value) = 0;
    virtual ComResult<std::string> GetAsString() = 0;
    virtual ComResult<void> SetAsString(const std::string& Value) = 0;
    virtual ComResult<std::int32_t> GetAsInteger() = 0;
    virtual ComResult<void> SetAsInteger(std::int32_t Value) = 0;
    virtual ComResult<double> GetAsDouble() = 0;
    virtual ComResult<void> SetAsDouble(double Value) = 0;
    /// The date as days since 30 December 1899.
    virtual ComResult<double> GetAsDate() = 0;
    virtual ComResult<void> SetAsDate(double Value) = 0;
    virtual ComResult<bool> GetAsBoolean() = 0;
    virtual ComResult<void> SetAsBoolean(bool Value) = 0;
    virtual ComResult<std::string> GetName() = 0;
    /// Byte offset in the record (the status byte is 0).
    virtual ComResult<std::int32_t> GetOffset() = 0;
    /// Width in bytes.
    virtual ComResult<std::int32_t> GetSize() = 0;
    /// Decimal count.
    virtual ComResult<std::int32_t> GetScale() = 0;
};

/// A shape file seen by automation clients: its figures, its columns and its
/// current record. Once the file is gone every member answers a neutral
/// value and changes nothing.
class IShapeFile : public IFigureBase {
public:
    static constexpr TGUID IID{
        0x60100019, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IFigureBase;
    static const TDispatchTable& DispatchTable();

    /// The main file's name; empty for a closed file.
    virtual ComResult<std::string> GetFileName() = 0;
    /// Whether reading goes through the ".shx" index.
    virtual ComResult<bool> GetUseIndexFile() = 0;
    virtual ComResult<void> SetUseIndexFile(bool Value) = 0;
    /// Records the last read dropped.
    virtual ComResult<std::int32_t> GetLastOpenErrorCount() = 0;
    /// The type code of the file's figures (0 for a closed file).
    virtual ComResult<std::int32_t> GetShapeType() = 0;
    /// The base type code (point, polyline, polygon, multipoint).
    virtual ComResult<std::int32_t> GetBaseShapeType() = 0;
    /// Starts a new, empty file of ShapeType named FileName with the column
    /// "ID"; nothing is written before a save.
    virtual ComResult<void> CreateNew(const std::string& FileName, std::int32_t ShapeType) = 0;
    /// CreateNew under a temporary name deleted on close (the type's low 8
    /// bits count).
    virtual ComResult<void> CreateNewTemporal(std::int32_t ShapeType) = 0;
    /// A new temporary file of ShapeType with the columns of Other (a shape
    /// file of this system); an error for anything else.
    virtual ComResult<void> CreateNewLike(std::int32_t ShapeType,
                                          const ComPtr<IShapeFile>& Other) = 0;
    /// Reads the ESRI triple of FileName.
    virtual ComResult<void> OpenFromFile(const std::string& FileName) = 0;
    virtual ComResult<void> Close() = 0;
    /// Saves to the file's own name.
    virtual ComResult<void> Save() = 0;
    /// Saves to FileName, which becomes the file's name.
    virtual ComResult<void> SaveAsToFile(const std::string& FileName) = 0;
    /// Saves a copy to FileName; the file keeps its name.
    virtual ComResult<void> SaveCopyTo(const std::string& FileName) = 0;
    /// Saves a copy to FileName with its figures converted to ShapeType.
    virtual ComResult<void> SaveCopyToType(std::int32_t ShapeType, const std::string& FileName) = 0;
    virtual ComResult<void> DeleteAllFields() = 0;
    /// Appends a column (Kind: 0 numeric, 1 date, 2 string, 3 logical) and
    /// answers it.
    virtual ComResult<ComPtr<IShapeField>> CreateNewField(const std::string& Name,
                                                          std::int32_t Kind, std::int32_t Width,
                                                          std::int32_t Decimals) = 0;
    virtual ComResult<std::int32_t> GetFieldCount() = 0;
    /// Column Index (from 0); an index out of range fails.
    virtual ComResult<ComPtr<IShapeField>> GetFields(std::int32_t Index) = 0;
    /// The column named Name ignoring case; null when there is none.
    virtual ComResult<ComPtr<IShapeField>> FieldByName(const std::string& Name) = 0;
    /// A new free figure of the file's type, owned by the answer.
    virtual ComResult<ComPtr<IShapeFigure>> CreateAloneShape() = 0;
    /// Removes the current figure; nothing without one.
    virtual ComResult<void> DeleteCurrentShape() = 0;
    /// Appends an empty figure, which becomes the current one.
    virtual ComResult<void> AddShape() = 0;
    /// Removes every figure.
    virtual ComResult<void> DeleteAllShapes() = 0;
    /// The current figure's index (-1 without figures); writing clamps it.
    virtual ComResult<std::int32_t> GetCurrent() = 0;
    virtual ComResult<void> SetCurrent(std::int32_t Value) = 0;
    /// The current figure; null without one.
    virtual ComResult<ComPtr<IShapeFigure>> GetCurrentShape() = 0;
    /// Gives the current figure the geometry of Value (any shape); an error
    /// for null or an interface that is no shape.
    virtual ComResult<void> SetCurrentShape(const ComPtr<IDispatch>& Value) = 0;
    virtual ComResult<void> SetCurrentShapeRef(const ComPtr<IDispatch>& Value) = 0;
    /// The current figure through the interface of its family; null when it
    /// is of another family or there is none.
    virtual ComResult<ComPtr<IShapePoint>> GetCurrentPoint() = 0;
    virtual ComResult<ComPtr<IShapePolyline>> GetCurrentPolyline() = 0;
    virtual ComResult<ComPtr<IShapePolygon>> GetCurrentPolygon() = 0;
    virtual ComResult<ComPtr<IShapeMultipoint>> GetCurrentMultipoint() = 0;
    virtual ComResult<bool> GetHasZ() = 0;
    virtual ComResult<bool> GetHasM() = 0;
};

} // namespace ovl
