#pragma once
// The automation twins of shape files and their columns.

#include "base/automation/AutomationBase.h"
#include "figures/automation/FigureSetTwin.h"
#include "typelibs/figures/ShapeFileIntf.h"

namespace ovl {

class TShapeField;
class TShapeFile;
class TStartupList;

/// Message: a shape file member given no shape file of this system.
inline constexpr const char* SShapeFileNotAssigned = "Шейп-файл не задан";
/// Message: a shape file member given an object that is no shape.
inline constexpr const char* SShapeFileNotAShape = "Объект не является шейп-фигурой";
/// Message: a column kind outside 0..3 (with the kind).
inline constexpr const char* SShapeFileBadFieldKind = "Недопустимый тип атрибута (%d)";

/// IShapeField over a column that it never owns. Once the column is gone
/// every member answers a neutral value and writes change nothing.
class TCShapeField : public TAutoImpl<TComAutoObject, IShapeField> {
public:
    /// AShapeField may be nullptr (the twin stays neutral).
    explicit TCShapeField(TShapeField* AShapeField = nullptr);
    /// The column, or nullptr once it is gone.
    TShapeField* ShapeField() const { return FShapeField.get(); }

    ComResult<std::int32_t> GetFieldKind() override;
    ComResult<std::string> GetAsRaw() override;
    ComResult<void> SetAsRaw(const std::string& Value) override;
    ComResult<std::string> GetAsString() override;
    ComResult<void> SetAsString(const std::string& Value) override;
    ComResult<std::int32_t> GetAsInteger() override;
    ComResult<void> SetAsInteger(std::int32_t Value) override;
    ComResult<double> GetAsDouble() override;
    ComResult<void> SetAsDouble(double Value) override;
    ComResult<double> GetAsDate() override;
    ComResult<void> SetAsDate(double Value) override;
    ComResult<bool> GetAsBoolean() override;
    ComResult<void> SetAsBoolean(bool Value) override;
    ComResult<std::string> GetName() override;
    ComResult<std::int32_t> GetOffset() override;
    ComResult<std::int32_t> GetSize() override;
    ComResult<std::int32_t> GetScale() override;

private:
    TTwinRef<TShapeField> FShapeField{*this};
};

/// The column's own twin, made on the first request; the column does not
/// own it.
ComPtr<IShapeField> Com(TShapeField& ShapeField);

extern template class TCFigureBaseImpl<IShapeFile>;

/// IShapeFile over a shape file, on the terms of TCFigureBaseImpl: a twin
/// made by a client creates a closed file and owns it. Type codes outside
/// 0..255 are refused (the new temporary file takes the low 8 bits).
class TCShapeFile : public TCFigureBaseImpl<IShapeFile> {
public:
    using TCFigureBaseImpl<IShapeFile>::TCFigureBaseImpl;
    /// A closed shape file without owner events.
    TFigureBaseFactory TwinObjectClass() const override;
    /// The file, or nullptr once it is gone.
    TShapeFile* ShapeFile() const;

    ComResult<std::string> GetFileName() override;
    ComResult<bool> GetUseIndexFile() override;
    ComResult<void> SetUseIndexFile(bool Value) override;
    ComResult<std::int32_t> GetLastOpenErrorCount() override;
    ComResult<std::int32_t> GetShapeType() override;
    ComResult<std::int32_t> GetBaseShapeType() override;
    ComResult<void> CreateNew(const std::string& FileName, std::int32_t ShapeType) override;
    ComResult<void> CreateNewTemporal(std::int32_t ShapeType) override;
    ComResult<void> CreateNewLike(std::int32_t ShapeType, const ComPtr<IShapeFile>& Other) override;
    ComResult<void> OpenFromFile(const std::string& FileName) override;
    ComResult<void> Close() override;
    ComResult<void> Save() override;
    ComResult<void> SaveAsToFile(const std::string& FileName) override;
    ComResult<void> SaveCopyTo(const std::string& FileName) override;
    ComResult<void> SaveCopyToType(std::int32_t ShapeType, const std::string& FileName) override;
    ComResult<void> DeleteAllFields() override;
    ComResult<ComPtr<IShapeField>> CreateNewField(const std::string& Name, std::int32_t Kind,
                                                  std::int32_t Width,
                                                  std::int32_t Decimals) override;
    ComResult<std::int32_t> GetFieldCount() override;
    ComResult<ComPtr<IShapeField>> GetFields(std::int32_t Index) override;
    ComResult<ComPtr<IShapeField>> FieldByName(const std::string& Name) override;
    ComResult<ComPtr<IShapeFigure>> CreateAloneShape() override;
    ComResult<void> DeleteCurrentShape() override;
    ComResult<void> AddShape() override;
    ComResult<void> DeleteAllShapes() override;
    ComResult<std::int32_t> GetCurrent() override;
    ComResult<void> SetCurrent(std::int32_t Value) override;
    ComResult<ComPtr<IShapeFigure>> GetCurrentShape() override;
    ComResult<void> SetCurrentShape(const ComPtr<IDispatch>& Value) override;
    ComResult<void> SetCurrentShapeRef(const ComPtr<IDispatch>& Value) override;
    ComResult<ComPtr<IShapePoint>> GetCurrentPoint() override;
    ComResult<ComPtr<IShapePolyline>> GetCurrentPolyline() override;
    ComResult<ComPtr<IShapePolygon>> GetCurrentPolygon() override;
    ComResult<ComPtr<IShapeMultipoint>> GetCurrentMultipoint() override;
    ComResult<bool> GetHasZ() override;
    ComResult<bool> GetHasM() override;

private:
    /// Fn(file) as an automation result; Neutral once the file is gone.
    template <class R, class F> ComResult<R> OnFile(R Neutral, F&& Fn);
    template <class F> ComResult<void> WithFile(F&& Fn);
    /// The current figure through the interface I when it is a TFigure.
    template <class I, class TFigureKind> ComResult<ComPtr<I>> CurrentAs();
};

/// The file's own twin, made (linked) on the first request.
ComPtr<IShapeFile> Com(TShapeFile& ShapeFile);
/// The file behind a shape file twin of this system; nullptr for anything
/// else (and once the file is gone).
TShapeFile* ShapeFileOfIntf(const ComPtr<IShapeFile>& Intf);

/// Registers TCShapeFile as the twin class of shape files at start-up, so
/// that a shape file reached as a figure base answers IShapeFile.
void AddShapeFileTwinsUnit(TStartupList& List);

} // namespace ovl
