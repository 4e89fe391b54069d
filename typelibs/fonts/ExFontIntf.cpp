/*
 * Builds the name tables through which automation callers reach an extended font and its items.
 * Both interfaces descend straight from IDispatch, so each table is complete in itself and starts
 * from no parent table. The two meet through their entries: a font hands out items by slot code,
 * and an item answers its font. Each table is created on the first request and lives until the
 * program ends, so the returned reference can be kept.
 */
#include "typelibs/fonts/ExFontIntf.h"

namespace ovl {

const TDispatchTable& IExSymbol::DispatchTable()
{
    using I = IExSymbol;
    // The counts have no put; states and scales are added and removed through the Add and Delete
    // methods. State takes two indices, state first and scale second, with the new value last in
    // its puts: State(0, 1) is the first state of the second scale. Clone is a property, yet
    // reading it produces a new free item.
    static const TDispatchTable table{
        DispProp("Radius", &I::GetRadius),
        DispProp("Description", &I::GetDescription, &I::SetDescription),
        DispProp("ColorCount", &I::GetColorCount),
        DispProp("ColorName", &I::GetColorName, &I::SetColorName),
        DispProp("ContactCount", &I::GetContactCount),
        DispProp("ContactDescription", &I::GetContactDescription, &I::SetContactDescription),
        DispProp("MapScaleLinked", &I::GetMapScaleLinked, &I::SetMapScaleLinked),
        DispProp("MapScaleRatio", &I::GetMapScaleRatio, &I::SetMapScaleRatio),
        DispProp("StateCount", &I::GetStateCount),
        DispProp("State", &I::GetState, &I::SetState, &I::SetStateRef),
        DispProp("ContactName", &I::GetContactName),
        DispProp("TextCount", &I::GetTextCount),
        DispProp("TextNumber", &I::GetTextNumber),
        DispProp("SymbolCode", &I::GetSymbolCode),
        DispMethod("Draw", &I::Draw),
        DispMethod("AddState", &I::AddState),
        DispMethod("DeleteState", &I::DeleteState),
        DispProp("Font", &I::GetFont),
        DispProp("Clone", &I::GetClone),
        DispProp("ScaleCount", &I::GetScaleCount),
        DispMethod("AddScale", &I::AddScale),
        DispMethod("DeleteScale", &I::DeleteScale),
        DispProp("Scale", &I::GetScale, &I::SetScale),
    };
    return table;
}

const TDispatchTable& IExFont::DispatchTable()
{
    using I = IExFont;
    // Symbol has a get only: slots are filled through AddSymbol and emptied through DeleteSymbol.
    // CanModify is listed as a plain property, but reading it may ask for the password, whereas
    // CheckPassword unlocks the font without a dialog. Registered reports the installed state, and
    // Register is the method that changes it.
    static const TDispatchTable table{
        DispProp("Registered", &I::GetRegistered),
        DispProp("FontType", &I::GetFontType),
        DispProp("Name", &I::GetName, &I::SetName),
        DispProp("Copyright", &I::GetCopyright, &I::SetCopyright),
        DispProp("Author", &I::GetAuthor, &I::SetAuthor),
        DispProp("IssueDate", &I::GetIssueDate, &I::SetIssueDate),
        DispProp("CanModify", &I::GetCanModify),
        DispProp("FileName", &I::GetFileName),
        DispMethod("SymbolExists", &I::SymbolExists),
        DispMethod("SaveAs", &I::SaveAs),
        DispMethod("Save", &I::Save),
        DispProp("Count", &I::GetCount),
        DispProp("Symbol", &I::GetSymbol),
        DispMethod("DrawPreview", &I::DrawPreview),
        DispMethod("DrawSymbol", &I::DrawSymbol),
        DispMethod("DrawLine", &I::DrawLine),
        DispMethod("DrawBezierLine", &I::DrawBezierLine),
        DispMethod("DrawSegment", &I::DrawSegment),
        DispMethod("DrawPolygon", &I::DrawPolygon),
        DispMethod("DrawBezierPolygon", &I::DrawBezierPolygon),
        DispMethod("FillRect", &I::FillRect),
        DispMethod("AddSymbol", &I::AddSymbol),
        DispMethod("DeleteSymbol", &I::DeleteSymbol),
        DispMethod("CheckPassword", &I::CheckPassword),
        DispMethod("ChangePassword", &I::ChangePassword),
        DispMethod("SaveToStream", &I::SaveToStream),
        DispMethod("Register", &I::Register),
    };
    return table;
}

} // namespace ovl
