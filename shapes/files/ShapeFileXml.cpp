// The XML form of a shape file: type, columns and figures with their values
// in one property stream.

#include "base/Progress.h"
#include "base/packs/IdentifierDictionary.h"
#include "base/streams/PropertyStreamXML.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/figures/ShapeStreams.h"
#include "shapes/figures/ShapeTypes.h"
#include "shapes/files/DbfCodePage.h"
#include "shapes/files/ShapeField.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/files/ShapeFileLoad.h"
#include "shapes/files/ShapeFileRecords.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace ovl {

namespace {

constexpr int XmlProgressCount = ShapeFileProgressSteps;

std::string AttributeItem(int Index)
{
    return "Attribute_" + std::to_string(Index);
}

/// The code page of a table read from the XML form, and whether its texts
/// are first cut as UTF-8 cuts them.
struct TXmlCodePage {
    TDbfCodePage CodePage;
    bool CutAsUtf8 = false;
};

/// Text as far as a UTF-8 column of Def keeps it.
std::string KeptAsUtf8(std::string Text, const TShapeFileFieldDef& Def)
{
    Text.resize(TDbfCodePage::Utf8().Cut(Text, static_cast<std::size_t>(std::max(Def.Size, 0))));
    return Text;
}

/// The texts are UTF-8 in the XML form: the table takes the first of our
/// code pages that holds every one of them as far as its column keeps it, so
/// that none becomes "?" and what is cut off decides nothing. Where only
/// UTF-8 would do, because a letter no other code page has falls beyond
/// what UTF-8 keeps, the texts are cut as UTF-8 cuts them and the first code
/// page holding what is left is taken: the texts are the same, and a second
/// round through the XML form takes the same code page. OpenFigure enters
/// the directory of each of Count figures.
TXmlCodePage ChooseXmlCodePage(TPropertyStream& Stream, const std::vector<TShapeFileFieldDef>& Defs,
                               int Count, const std::function<bool(int)>& OpenFigure)
{
    const auto Holds = [&](const TDbfCodePage& CodePage, bool CutAsUtf8) {
        for (const TShapeFileFieldDef& Def : Defs)
            if (!CodePage.Holds(Def.Name))
                return false;
        for (int I = 0; I < Count; ++I) {
            if (!OpenFigure(I))
                continue;
            bool Held = true;
            for (std::size_t F = 0; F < Defs.size() && Held; ++F) {
                std::string Text = Stream.ReadString(AttributeItem(static_cast<int>(F)), "");
                if (CutAsUtf8)
                    Text = KeptAsUtf8(std::move(Text), Defs[F]);
                Held =
                    CodePage.HoldsWithin(Text, static_cast<std::size_t>(std::max(Defs[F].Size, 0)));
            }
            Stream.Close();
            if (!Held)
                return false;
        }
        return true;
    };
    for (const bool CutAsUtf8 : {false, true})
        for (const TDbfCodePage& CodePage : {TDbfCodePage(), TDbfCodePage::Cp1252()})
            if (Holds(CodePage, CutAsUtf8))
                return {CodePage, CutAsUtf8};
    return {TDbfCodePage::Utf8(), false};
}

/// The code page File's texts, as its table keeps them, are read back in
/// from the XML form (its ".cpg" text): the first of ours that holds its
/// column names and every one of its texts whole.
std::string XmlCodePageOfTexts(TShapeFile& File)
{
    const int Current = File.Current();
    std::string Chosen = TDbfCodePage::Utf8().CpgText();
    for (const TDbfCodePage& CodePage : {TDbfCodePage(), TDbfCodePage::Cp1252()}) {
        bool Held = true;
        for (int F = 0; F < File.FieldCount() && Held; ++F)
            Held = CodePage.Holds(File.Fields(F)->Name());
        for (int I = 0; I < File.Shapes().Count() && Held; ++I) {
            File.SetCurrent(I);
            for (int F = 0; F < File.FieldCount() && Held; ++F)
                Held = CodePage.Holds(File.Fields(F)->AsString());
        }
        if (Held) {
            Chosen = CodePage.CpgText();
            break;
        }
    }
    if (Current >= 0 && Current < File.Shapes().Count())
        File.SetCurrent(Current);
    return Chosen;
}

/// The code whose key or old key is Key, ignoring case; 0 for none.
TShapeType ShapeTypeOfKey(const std::string& Key)
{
    const std::string Upper = AnsiUpperCase(Key);
    for (int Code = 1; Code < static_cast<int>(ShapeTypeKeys.size()); ++Code) {
        const auto Index = static_cast<std::size_t>(Code);
        for (std::string_view Candidate : {ShapeTypeKeys[Index], ShapeTypeOldKeys[Index]})
            if (!Candidate.empty() && AnsiUpperCase(std::string(Candidate)) == Upper)
                return static_cast<TShapeType>(Code);
    }
    return 0;
}

} // namespace

bool IsXmlShapeFileName(const std::string& FileName)
{
    return AnsiLowerCase(ExtractFileExt(FileName)) == ShapeFileXmlExt;
}

void TShapeFile::SaveToXml(const std::string& FileName)
{
    CheckOpen();
    const std::string Name = FileNameToCaption(FileName, nullptr);
    const TScopedProgress Progress(XmlProgressCount, Format(SShapeFileExporting, Name),
                                   XmlProgressCount);
    const TScopedProgressRange Range(0, XmlProgressCount);
    SafeReplaceFile(
        FileName,
        [&](TStream& Out) {
            TPropertyStreamXML Stream(BorrowStream(Out), ShapeFileStreamType);
            SaveTo(Stream);
            SetProgressText(Format(SShapeFileSaving, Name));
            Stream.CloseAll();
            Stream.Save();
        },
        false);
}

void TShapeFile::SaveXmlCopyTo(const std::string& FileName, TShapeType ShapeType)
{
    if (ShapeType == FShapeType) {
        SaveToXml(FileName);
        return;
    }
    TShapeFile Copy;
    Copy.CreateNewTemporalLike(ShapeType, *this);
    for (int I = 0; I < FShapes->Count(); ++I) {
        std::unique_ptr<TShapeFigure> Converted = FShapes->Shapes(I)->CloneAs(ShapeType);
        if (!Converted)
            throw EShapeError(SShapeUnsupportedFormat);
        Copy.Shapes().Add(Converted.release());
        SetCurrent(I);
        Copy.CopyAttrValues(*this);
    }
    Copy.SaveToXml(FileName);
}

void TShapeFile::LoadFromXml(const std::string& FileName)
{
    const TScopedProgress Progress(XmlProgressCount,
                                   Format(SShapeFileLoading, FileNameToCaption(FileName, nullptr)),
                                   XmlProgressCount);
    const TScopedProgressRange Range(0, XmlProgressCount);
    // The file belongs to the XML file, which its saves write back.
    TShapeFileLoad::Run(*this, FileName, false, [&](TShapeFileLoad& Load) {
        auto File = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
        TPropertyStreamXML Stream(std::move(File), ShapeFileStreamType);
        ReadXml(Load, Stream);
    });
    SettleXmlCodePage(FileName, false);
}

void TShapeFile::SaveTo(TPropertyStream& Stream)
{
    CheckOpen();
    const int Count = FShapes->Count();
    const TScopedProgress Progress(Count, Format(SShapeFileSaving, Caption()),
                                   ShapeFileProgressSteps);
    const std::string Key(ShapeTypeKeys.at(FShapeType));
    Stream.WriteString("ShapeType", Key, "");
    Stream.WriteModelRect("Bounds", Bounds());
    Stream.CreateDir("Attributes");
    Stream.WriteInteger("Count", FieldCount(), -1);
    for (int I = 0; I < FieldCount(); ++I) {
        Stream.CreateDir(AttributeItem(I));
        Fields(I)->SaveTo(Stream);
        Stream.Close();
    }
    Stream.Close();
    Stream.CreateDir("Shapes");
    Stream.WriteInteger("Count", Count, -1);
    for (int I = 0; I < Count; ++I) {
        Progress.Step();
        SetCurrent(I);
        Stream.CreateDir(Key + "_" + std::to_string(I));
        SaveShapeFigureTo(Stream, *FShapes->Shapes(I), false, false);
        for (int F = 0; F < FieldCount(); ++F) {
            const std::string Value = Fields(F)->AsString();
            if (!Value.empty())
                Stream.WriteString(AttributeItem(F), Value, "");
        }
        Stream.Close();
    }
    Stream.Close();
}

void TShapeFile::LoadFrom(TPropertyStream& Stream)
{
    TShapeFileLoad::Run(*this, {}, true, [&](TShapeFileLoad& Load) { ReadXml(Load, Stream); });
    SettleXmlCodePage({}, true);
}

void TShapeFile::SettleXmlCodePage(const std::string& FileName, bool Temporal)
{
    if (XmlCodePageOfTexts(*this) == FCodePage.CpgText())
        return;
    TBytesStream Bytes;
    {
        TPropertyStreamXML Out(BorrowStream(Bytes), ShapeFileStreamType);
        SaveTo(Out);
        Out.CloseAll();
    }
    TPropertyStreamXML In(std::make_unique<TBytesStream>(Bytes.TakeBytes()), ShapeFileStreamType);
    TShapeFileLoad::Run(*this, FileName, Temporal,
                        [&](TShapeFileLoad& Load) { ReadXml(Load, In); });
}

void TShapeFile::ReadXml(TShapeFileLoad& Load, TPropertyStream& Stream)
{
    const std::string Key = Stream.ReadString("ShapeType", "");
    if (Key.empty())
        throw EShapeError(SShapeFileUnsupportedRecords);
    const TShapeType Code = ShapeTypeOfKey(Key);
    if (Code == 0)
        throw EShapeError(Format(SShpUnsupportedType, Key));
    const TShapeFileKind& Kind = Load.SetShapeType(Code);
    // The column definitions; none without "Attributes" (the table keeps
    // its "ID").
    std::optional<std::vector<TShapeFileFieldDef>> Defs;
    if (Stream.OpenDir("Attributes")) {
        Defs.emplace();
        const int FieldTotal = Stream.ReadInteger("Count", 0);
        if (FieldTotal > Stream.GetCount() + ShapeStreamMaxUnstoredItems)
            throw EShapeError(SShapeStreamBadCount);
        for (int I = 0; I < FieldTotal; ++I) {
            if (Stream.OpenDir(AttributeItem(I))) {
                TShapeField Def(nullptr);
                Def.LoadFrom(Stream);
                Stream.Close();
                Defs->push_back({Def.FieldKind(), Def.Name(), Def.Size(), Def.Scale()});
            } else {
                Defs->push_back({fkString, "Attr", 10, 0});
            }
        }
        Stream.Close();
    }
    const bool HasShapes = Stream.OpenDir("Shapes");
    const int Count = HasShapes ? std::max(Stream.ReadInteger("Count", 0), 0) : 0;
    // Figures without a directory load empty; a count far beyond what is
    // stored is a damaged file, not a request for memory.
    if (HasShapes && Count > Stream.GetCount() + ShapeStreamMaxUnstoredItems)
        throw EShapeError(SShapeStreamBadCount);
    const std::string NewKey(ShapeTypeKeys.at(Code));
    const std::string OldKey(ShapeTypeOldKeys.at(Code));
    const auto OpenFigure = [&](int I) {
        const std::string Suffix = "_" + std::to_string(I);
        return Stream.OpenDir(NewKey + Suffix) ||
               (!OldKey.empty() && Stream.OpenDir(OldKey + Suffix));
    };

    const std::vector<TShapeFileFieldDef> NoDefs;
    const TXmlCodePage Chosen =
        ChooseXmlCodePage(Stream, Defs ? *Defs : NoDefs, HasShapes ? Count : 0, OpenFigure);
    FCodePage = Chosen.CodePage;
    const std::size_t FieldTotal = Defs ? Defs->size() : 0;

    Load.NewTable(true);
    if (Defs) {
        DeleteAllFields();
        for (const TShapeFileFieldDef& Def : *Defs)
            AddField(Def.Name, Def.FieldKind, Def.Size, Def.Scale, false, true);
    }
    if (!HasShapes)
        return;
    Load.StartProgress(Count, Format(SShapeFileImporting, Caption()));
    for (int I = 0; I < Count; ++I) {
        Load.StepProgress();
        // The record's values are NULL until read, as the DBF form spells
        // NULL: the XML form leaves NULL values out.
        Load.AddFigureWithRecord(Kind.Create(nullptr));
        if (!OpenFigure(I))
            continue;
        TShapeFigure& Figure = *FShapes->Shapes(I);
        // A point's setters take a value within the tolerance of the one it
        // holds as no change: starting from values no number equals, it
        // keeps what is read bit for bit (negative zero, subnormals).
        if (auto* Point = dynamic_cast<TShapePoint*>(&Figure)) {
            constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();
            Point->SetPosition({NoNumber, NoNumber});
            Point->SetM(NoNumber);
            Point->SetZ(NoNumber);
        }
        LoadShapeFigureFrom(Stream, Figure, false, false);
        SetCurrent(I);
        for (int F = 0; F < FieldCount(); ++F) {
            std::string Value = Stream.ReadString(AttributeItem(F), "");
            if (Chosen.CutAsUtf8 && static_cast<std::size_t>(F) < FieldTotal)
                Value = KeptAsUtf8(std::move(Value), (*Defs)[static_cast<std::size_t>(F)]);
            if (!Value.empty())
                Fields(F)->SetAsString(Value);
        }
        Stream.Close();
    }
    Stream.Close();
}

} // namespace ovl
