/*
 * Gives automation clients access to native shape files and their columns. A call on a file twin
 * looks up the live TShapeFile, runs a small lambda on it under SafeCall and turns the answer into
 * a plain number, a string or another twin; a column twin does the same through its TTwinRef.
 * Arguments such as type codes, column kinds and figures are checked or converted before the
 * native file sees them. The twin class is registered at start-up, which lets a shape file known
 * only as a figure base answer IShapeFile.
 */
#include "shapes/automation/ShapeFileTwins.h"

#include "figures/automation/FigureSetTwinImpl.h"
#include "figures/automation/FigureTwinImpl.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"
#include "shapes/automation/ShapeTwins.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/files/ShapeField.h"
#include "shapes/files/ShapeFile.h"

namespace ovl {

// Each member forwards to its column; the first argument of Call is the
// answer without one.

TCShapeField::TCShapeField(TShapeField* AShapeField)
{
    // The false leaves ownership where it is, so destroying the twin does not destroy the column.
    FShapeField.Attach(AShapeField, false);
}

ComResult<std::int32_t> TCShapeField::GetFieldKind()
{
    // The kind crosses the interface as its number, from the same range that CreateNewField
    // accepts.
    return FShapeField.Call(0, [](auto& f) { return static_cast<std::int32_t>(f.FieldKind()); });
}

ComResult<std::string> TCShapeField::GetAsRaw()
{
    return FShapeField.Call(std::string(), [](auto& f) { return f.AsRaw(); });
}

ComResult<void> TCShapeField::SetAsRaw(const std::string& Value)
{
    return FShapeField.Do([&](auto& f) { f.SetAsRaw(Value); });
}

ComResult<std::string> TCShapeField::GetAsString()
{
    return FShapeField.Call(std::string(), [](auto& f) { return f.AsString(); });
}

ComResult<void> TCShapeField::SetAsString(const std::string& Value)
{
    return FShapeField.Do([&](auto& f) { f.SetAsString(Value); });
}

ComResult<std::int32_t> TCShapeField::GetAsInteger()
{
    // The client gets 32 bits, the width of the interface, whatever integer type the column works
    // with.
    return FShapeField.Call(0, [](auto& f) { return static_cast<std::int32_t>(f.AsInteger()); });
}

ComResult<void> TCShapeField::SetAsInteger(std::int32_t Value)
{
    return FShapeField.Do([&](auto& f) { f.SetAsInteger(Value); });
}

ComResult<double> TCShapeField::GetAsDouble()
{
    return FShapeField.Call(0.0, [](auto& f) { return f.AsDouble(); });
}

ComResult<void> TCShapeField::SetAsDouble(double Value)
{
    return FShapeField.Do([&](auto& f) { f.SetAsDouble(Value); });
}

ComResult<double> TCShapeField::GetAsDate()
{
    return FShapeField.Call(0.0, [](auto& f) { return static_cast<double>(f.AsDate()); });
}

ComResult<void> TCShapeField::SetAsDate(double Value)
{
    // A date crosses the interface as a bare double; GetAsDate makes the opposite conversion.
    return FShapeField.Do([&](auto& f) { f.SetAsDate(TDateTime(Value)); });
}

ComResult<bool> TCShapeField::GetAsBoolean()
{
    return FShapeField.Call(false, [](auto& f) { return f.AsBoolean(); });
}

ComResult<void> TCShapeField::SetAsBoolean(bool Value)
{
    return FShapeField.Do([&](auto& f) { f.SetAsBoolean(Value); });
}

ComResult<std::string> TCShapeField::GetName()
{
    return FShapeField.Call(std::string(), [](auto& f) { return f.Name(); });
}

ComResult<std::int32_t> TCShapeField::GetOffset()
{
    return FShapeField.Call(0, [](auto& f) { return f.Offset(); });
}

ComResult<std::int32_t> TCShapeField::GetSize()
{
    return FShapeField.Call(0, [](auto& f) { return f.Size(); });
}

ComResult<std::int32_t> TCShapeField::GetScale()
{
    return FShapeField.Call(0, [](auto& f) { return static_cast<std::int32_t>(f.Scale()); });
}

ComPtr<IShapeField> Com(TShapeField& ShapeField)
{
    return TwinOf<TCShapeField, IShapeField>(ShapeField);
}

// -- TCShapeFile ------------------------------------------------------------------------

template class TCFigureBaseImpl<IShapeFile>;

namespace {

// Keeps bits 0 to 6 of a type code: 0x85 becomes 5.
constexpr std::int32_t BaseTypeMask = 0x7F;
// Keeps the low byte: 261 becomes 5 and -1 becomes 255, so a code outside the byte range is
// changed, not refused.
constexpr std::int32_t TemporalTypeMask = 0xFF;

// A type code an automation client gives; one that no byte holds is refused
// rather than cut to another code.
TShapeType TypeOfArgument(std::int32_t ShapeType)
{
    // Passing this test means only that the code fits a byte; whether a shape type exists for it
    // is left to the file.
    if (ShapeType < 0 || ShapeType > 0xFF)
        throw EShapeError(SShapeFileUnsupportedType);
    return static_cast<TShapeType>(ShapeType);
}

// The figure an argument names: the shape of a shape twin of this system as
// it is, else a new figure made from what its shape interfaces tell.
TShapeFigure* ShapeOfArgument(const ComPtr<IDispatch>& Value, std::unique_ptr<TShapeFigure>& Made)
{
    if (!Value)
        throw Exception(SFigureNotAssigned);
    // A twin of this system is tried first, so that its own figure is used without a copy. A twin
    // whose figure is no shape falls through to the interface query below.
    if (auto* Twin = dynamic_cast<TFigureTwinBase*>(Value.get()))
        if (TShapeFigure* Shape = AsShape(Twin->Figure()))
            return Shape;
    ComPtr<IShapeFigure> Shape = Value.As<IShapeFigure>();
    if (!Shape)
        throw EShapeError(SShapeFileNotAShape);
    // Made belongs to the caller and must outlive the use of the returned pointer, which points
    // into it. It stays empty when an existing shape is returned above.
    Made = ShapeFromInterface(Shape);
    return Made.get();
}

ComPtr<IShapeField> FieldTwin(TShapeField* Field)
{
    // A null column becomes an empty interface pointer, so callers can pass on what the file gives
    // them without a test.
    return Field ? Com(*Field) : ComPtr<IShapeField>();
}

ComPtr<IFigureBase> MakeShapeFileTwin(TFigureBase& FigureBase)
{
    // The downcast is unchecked. It holds because this function is registered for
    // typeid(TShapeFile) alone.
    return Com(static_cast<TShapeFile&>(FigureBase));
}

} // namespace

// The file is looked up on each call, because a twin can outlive it. Fn runs inside SafeCall, so
// the argument checks that throw belong in Fn and not before it. With the file gone Fn does not
// run, and a bad argument then raises nothing.
template <class R, class F> ComResult<R> TCShapeFile::OnFile(R Neutral, F&& Fn)
{
    return SafeCall([&]() -> R {
        TShapeFile* File = ShapeFile();
        return File ? R(Fn(*File)) : std::move(Neutral);
    });
}

template <class F> ComResult<void> TCShapeFile::WithFile(F&& Fn)
{
    return SafeCall([&] {
        if (TShapeFile* File = ShapeFile())
            Fn(*File);
    });
}

// The native class decides: a current figure that is no TFigureKind gives an empty pointer, not an
// error. dynamic_cast of null is null, so a file without a current shape ends the same way and Com
// is not reached.
template <class I, class TFigureKind> ComResult<ComPtr<I>> TCShapeFile::CurrentAs()
{
    return OnFile(ComPtr<I>(), [](TShapeFile& f) {
        TShapeFigure* Shape = f.CurrentShape();
        return dynamic_cast<TFigureKind*>(Shape) ? Com(*Shape).template As<I>() : ComPtr<I>();
    });
}

TCShapeFile::TFigureBaseFactory TCShapeFile::TwinObjectClass() const
{
    // The lambda returns the base pointer type explicitly; ownership of the new file passes to
    // whoever runs the factory.
    return [] { return std::unique_ptr<TFigureBase>(std::make_unique<TShapeFile>()); };
}

// Null has two causes, a base that is gone and a base that is no shape file. Both make OnFile
// answer Neutral and WithFile do nothing.
TShapeFile* TCShapeFile::ShapeFile() const
{
    return dynamic_cast<TShapeFile*>(FigureBase());
}

ComResult<std::string> TCShapeFile::GetFileName()
{
    return OnFile(std::string(), [](TShapeFile& f) { return f.FileName(); });
}

ComResult<bool> TCShapeFile::GetUseIndexFile()
{
    return OnFile(false, [](TShapeFile& f) { return f.UseIndexFile(); });
}

ComResult<void> TCShapeFile::SetUseIndexFile(bool Value)
{
    return WithFile([&](TShapeFile& f) { f.SetUseIndexFile(Value); });
}

ComResult<std::int32_t> TCShapeFile::GetLastOpenErrorCount()
{
    return OnFile(0, [](TShapeFile& f) { return f.LastOpenErrorCount(); });
}

ComResult<std::int32_t> TCShapeFile::GetShapeType()
{
    return OnFile(0, [](TShapeFile& f) { return static_cast<std::int32_t>(f.ShapeType()); });
}

ComResult<std::int32_t> TCShapeFile::GetBaseShapeType()
{
    // Bit 7 and above are dropped here, while GetShapeType passes the code whole.
    return OnFile(0, [](TShapeFile& f) { return f.BaseShapeType() & BaseTypeMask; });
}

ComResult<void> TCShapeFile::CreateNew(const std::string& FileName, std::int32_t ShapeType)
{
    return WithFile([&](TShapeFile& f) { f.CreateNew(FileName, TypeOfArgument(ShapeType), true); });
}

ComResult<void> TCShapeFile::CreateNewTemporal(std::int32_t ShapeType)
{
    return WithFile([&](TShapeFile& f) {
        // The code is masked here, where CreateNew would throw for the same number.
        f.CreateNewTemporal(static_cast<TShapeType>(ShapeType & TemporalTypeMask), true);
    });
}

ComResult<void> TCShapeFile::CreateNewLike(std::int32_t ShapeType, const ComPtr<IShapeFile>& Other)
{
    return WithFile([&](TShapeFile& f) {
        TShapeFile* Source = ShapeFileOfIntf(Other);
        // An empty pointer, a foreign implementation of IShapeFile and a twin whose file is gone
        // all end here, since the native call needs a real TShapeFile.
        if (!Source)
            throw EShapeError(SShapeFileNotAssigned);
        f.CreateNewTemporalLike(TypeOfArgument(ShapeType), *Source);
    });
}

ComResult<void> TCShapeFile::OpenFromFile(const std::string& FileName)
{
    return WithFile([&](TShapeFile& f) { f.OpenFromFile(FileName); });
}

ComResult<void> TCShapeFile::Close()
{
    return WithFile([](TShapeFile& f) { f.Close(); });
}

ComResult<void> TCShapeFile::Save()
{
    return WithFile([](TShapeFile& f) { f.Save(); });
}

ComResult<void> TCShapeFile::SaveAsToFile(const std::string& FileName)
{
    return WithFile([&](TShapeFile& f) { f.SaveAsToFile(FileName); });
}

ComResult<void> TCShapeFile::SaveCopyTo(const std::string& FileName)
{
    return WithFile([&](TShapeFile& f) { f.SaveCopyTo(FileName); });
}

ComResult<void> TCShapeFile::SaveCopyToType(std::int32_t ShapeType, const std::string& FileName)
{
    return WithFile([&](TShapeFile& f) { f.SaveCopyTo(FileName, TypeOfArgument(ShapeType)); });
}

ComResult<void> TCShapeFile::DeleteAllFields()
{
    return WithFile([](TShapeFile& f) { f.DeleteAllFields(); });
}

ComResult<ComPtr<IShapeField>> TCShapeFile::CreateNewField(const std::string& Name,
                                                           std::int32_t Kind, std::int32_t Width,
                                                           std::int32_t Decimals)
{
    return OnFile(ComPtr<IShapeField>(), [&](TShapeFile& f) {
        // Tested before the cast, so that no number outside the enumeration reaches the file.
        // Judging the name, width and decimals is left to the file.
        if (Kind < fkNumeric || Kind > fkBoolean)
            throw EShapeError(Format(SShapeFileBadFieldKind, Kind));
        return FieldTwin(
            f.CreateNewField(Name, static_cast<TShapeFieldKind>(Kind), Width, Decimals));
    });
}

ComResult<std::int32_t> TCShapeFile::GetFieldCount()
{
    return OnFile(0, [](TShapeFile& f) { return f.FieldCount(); });
}

ComResult<ComPtr<IShapeField>> TCShapeFile::GetFields(std::int32_t Index)
{
    return OnFile(ComPtr<IShapeField>(), [&](TShapeFile& f) {
        // Valid indexes run from 0 to FieldCount() - 1: with three columns 2 is the last and 3
        // throws; with none, 0 throws too.
        if (Index < 0 || Index >= f.FieldCount())
            throw EListError(Format(SShapeListIndexOutOfBounds, Index));
        return FieldTwin(f.Fields(Index));
    });
}

// A null column from the file comes back as an empty pointer, so clients must test the answer
// before using it.
ComResult<ComPtr<IShapeField>> TCShapeFile::FieldByName(const std::string& Name)
{
    return OnFile(ComPtr<IShapeField>(),
                  [&](TShapeFile& f) { return FieldTwin(f.FieldByName(Name)); });
}

ComResult<ComPtr<IShapeFigure>> TCShapeFile::CreateAloneShape()
{
    return OnFile(ComPtr<IShapeFigure>(), [](TShapeFile& f) {
        // The twin takes ownership of the new figure, which is then freed with the twin. release()
        // only moves it from one pointer type to the other on the way.
        return OwningTwin(std::unique_ptr<TFigure>(f.CreateAloneShape().release()))
            .As<IShapeFigure>();
    });
}

ComResult<void> TCShapeFile::DeleteCurrentShape()
{
    return WithFile([](TShapeFile& f) {
        // A negative position means that no shape is current; nothing is deleted then.
        if (f.Current() >= 0)
            f.Shapes().Delete(f.Current());
    });
}

ComResult<void> TCShapeFile::AddShape()
{
    return WithFile([](TShapeFile& f) { f.Shapes().Add(); });
}

ComResult<void> TCShapeFile::DeleteAllShapes()
{
    return WithFile([](TShapeFile& f) { f.Shapes().Clear(); });
}

ComResult<std::int32_t> TCShapeFile::GetCurrent()
{
    // -1 stands for a file that is gone, because 0 is already the position of the first shape.
    return OnFile(-1, [](TShapeFile& f) { return f.Current(); });
}

ComResult<void> TCShapeFile::SetCurrent(std::int32_t Value)
{
    return WithFile([&](TShapeFile& f) { f.SetCurrent(Value); });
}

ComResult<ComPtr<IShapeFigure>> TCShapeFile::GetCurrentShape()
{
    return OnFile(ComPtr<IShapeFigure>(), [](TShapeFile& f) {
        TShapeFigure* Shape = f.CurrentShape();
        return Shape ? Com(*Shape).As<IShapeFigure>() : ComPtr<IShapeFigure>();
    });
}

ComResult<void> TCShapeFile::SetCurrentShape(const ComPtr<IDispatch>& Value)
{
    return WithFile([&](TShapeFile& f) {
        // Keeps a figure built from a foreign interface alive during the call below. It is
        // destroyed when the lambda ends, so such a pointer is good for that call only.
        std::unique_ptr<TShapeFigure> Made;
        f.SetCurrentShape(ShapeOfArgument(Value, Made));
    });
}

ComResult<void> TCShapeFile::SetCurrentShapeRef(const ComPtr<IDispatch>& Value)
{
    return SetCurrentShape(Value);
}

ComResult<ComPtr<IShapePoint>> TCShapeFile::GetCurrentPoint()
{
    return CurrentAs<IShapePoint, TShapePoint>();
}

ComResult<ComPtr<IShapePolyline>> TCShapeFile::GetCurrentPolyline()
{
    return CurrentAs<IShapePolyline, TShapePolyline>();
}

ComResult<ComPtr<IShapePolygon>> TCShapeFile::GetCurrentPolygon()
{
    return CurrentAs<IShapePolygon, TShapePolygon>();
}

ComResult<ComPtr<IShapeMultipoint>> TCShapeFile::GetCurrentMultipoint()
{
    return CurrentAs<IShapeMultipoint, TShapeMultipoint>();
}

ComResult<bool> TCShapeFile::GetHasZ()
{
    return OnFile(false, [](TShapeFile& f) { return f.HasZ(); });
}

ComResult<bool> TCShapeFile::GetHasM()
{
    return OnFile(false, [](TShapeFile& f) { return f.HasM(); });
}

ComPtr<IShapeFile> Com(TShapeFile& ShapeFile)
{
    return TwinOf<TCShapeFile, IShapeFile>(ShapeFile);
}

TShapeFile* ShapeFileOfIntf(const ComPtr<IShapeFile>& Intf)
{
    // The cast is how a twin of this system is recognised: another implementation of the interface
    // gives null here.
    auto* Twin = dynamic_cast<TCShapeFile*>(Intf.get());
    return Twin ? Twin->ShapeFile() : nullptr;
}

void AddShapeFileTwinsUnit(TStartupList& List)
{
    // The registration is handed over as a lambda, for the list to run at start-up.
    List.AddUnit("ShapeFileTwins",
                 [] { RegisterFigureBaseTwinClass(typeid(TShapeFile), &MakeShapeFileTwin); });
}

} // namespace ovl
