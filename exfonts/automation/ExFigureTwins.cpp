/*
 * Lets automation clients read and change the figures of a font symbol through one twin object per
 * figure. Com() answers the figure's existing twin or makes one of the class that fits its kind.
 * Getters go through Read, which gives a neutral value once the figure is gone; setters go through
 * Edit, which asks the font's edit lock and then runs the change. Values are forced into range or
 * converted on the way in. Point and rectangle objects handed to clients carry a callback that
 * leads back into the same Edit path for as long as the twin lives.
 */
#include "exfonts/automation/ExFigureTwins.h"

#include "exfonts/automation/FigureEditLock.h"
#include "exfonts/automation/SingleValue.h"
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/BitmapFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/Figures.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/automation/SafeArrays.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

// The upper limit SetPenWidth forces widths to; the lower one is 0.
constexpr float MaxPenWidth = 255;
// The floor for picture scales, which keeps zero and negative values away from the figure.
constexpr double MinBitmapScale = 0.00001;

// Widens a figure's single-precision point to the double-precision one of the geometry objects.
TModelPoint ModelOf(TSinglePoint P)
{
    return {P.x, P.y};
}

// Narrows a client's point to what a figure stores. A coordinate such as 0.1 has no exact single
// form, so reading it back can give a slightly different double.
TSinglePoint SingleOf(const TModelPoint& P)
{
    return {SingleFromDouble(P.X), SingleFromDouble(P.Y)};
}

// Bit Index of Styles; false outside 0 to 7.
bool StyleBit(std::uint8_t Styles, std::int32_t Index)
{
    // The range test comes first, so the shift is not reached with a negative or oversized count.
    // With Styles 5 (binary 101), Index 2 gives 5 >> 2 = 1, so true; Index 1 gives 2, whose low
    // bit is 0, so false.
    return Index >= 0 && Index <= 7 && (Styles >> Index & 1) != 0;
}

// Styles with bit Index set or cleared; unchanged outside 0 to 7.
std::uint8_t WithStyleBit(std::uint8_t Styles, std::int32_t Index, bool Value)
{
    // Answering the old set lets callers store the result without a check of their own; it also
    // keeps the shift below within the eight bits.
    if (Index < 0 || Index > 7)
        return Styles;
    const auto Bit = static_cast<std::uint8_t>(1U << Index);
    // Both operators work on int, hence the cast back to a byte. Clearing bit 2 of 5 gives 5 & ~4
    // = 1; setting bit 1 of 5 gives 7.
    return static_cast<std::uint8_t>(Value ? Styles | Bit : Styles & ~Bit);
}

// The picture type of bytes a reader takes; raises Exception for bytes no
// reader takes. The checks decode the bytes as drawing will.
TFigurePictureType CheckedPictureType(const std::vector<std::uint8_t>& Bytes)
{
    // A picture of its own takes the trial decoding, so bytes that fail do not touch the picture
    // the figure already has.
    TFigurePicture Probe;
    // The leading bytes choose which single reader is tried, and a failed reader is not followed
    // by another. Bytes that start with "BM" but do not decode as a bitmap are refused without a
    // try as an icon or metafile.
    const bool Bmp = Bytes.size() >= 2 && Bytes[0] == 'B' && Bytes[1] == 'M';
    const bool Icon =
        Bytes.size() >= 4 && Bytes[0] == 0 && Bytes[1] == 0 && Bytes[2] == 1 && Bytes[3] == 0;
    try {
        if (Bmp) {
            Probe.SetData(fptBitmap, Bytes);
            if (Probe.DecodeBitmap())
                return fptBitmap;
        } else if (Icon) {
            Probe.SetData(fptIcon, Bytes);
            if (Probe.DecodeIcon())
                return fptIcon;
        } else {
            // Everything without a bitmap or icon start lands here, very short data included. Two
            // conditions must hold: there is a metafile, and reading it left no error text.
            Probe.SetData(fptMetafile, Bytes);
            if (Probe.Metafile() && Probe.MetafileError().empty())
                return fptMetafile;
        }
    } catch (const Exception&) {
        // Swallowed: falls through to the one message of bytes no reader takes.
    }
    throw Exception(SBadFigurePicture);
}

// A picture of a file by its extension, or raises.
std::vector<std::uint8_t> ReadPictureFile(const std::string& FileName)
{
    // Lower case makes the comparison blind to case, so "A.BMP" passes. The extension only decides
    // whether the file is opened; the picture's type is found later from the bytes, so a bitmap
    // saved as ".ico" is still taken as a bitmap.
    const std::string Ext = LowerCase(ExtractFileExt(FileName));
    if (Ext != ".bmp" && Ext != ".emf" && Ext != ".wmf" && Ext != ".ico")
        throw Exception(Format(SBadFigurePictureFile, FileName));
    // Other programs may go on reading the file meanwhile, but not write to it, so the size taken
    // next stays right for the read.
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(File.Size()));
    File.ReadBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    return Bytes;
}

// Takes Bytes as the picture when a reader takes them (empty: no picture).
void PutPicture(TBitmapFigure& Figure, const std::vector<std::uint8_t>& Bytes)
{
    // Empty data is a request to remove the picture, not an error. An empty file given to
    // LoadPicture therefore clears it too.
    if (Bytes.empty()) {
        Figure.Picture().Clear();
        return;
    }
    // The type is worked out before SetData runs, so when CheckedPictureType raises, the figure
    // keeps its former picture.
    Figure.Picture().SetData(CheckedPictureType(Bytes), Bytes);
}

} // namespace

// ---- every figure

template <class I>
TCExFontFigureImpl<I>::TCExFontFigureImpl(TExFontFigure* AFigure, TFigures* AFigures,
                                          ExFontManager* AManager)
    : FFigures(AFigures), FManager(AManager)
{
    FFigure.Attach(AFigure, false);
}

// The question can reach the user as a password prompt, so Edit asks it once per change and Read
// does not call it at all.
template <class I> bool TCExFontFigureImpl<I>::CanModify(bool ResetRadius) const
{
    return CanModifyFigures(FFigures, FManager, ResetRadius);
}

// R is deduced from Neutral, which is why callers spell out types such as std::int32_t{-1}: that
// argument fixes the type of the automation result, and Fn's answer has to fit it.
template <class I>
template <class TFig, class R, class F>
ComResult<R> TCExFontFigureImpl<I>::Read(R Neutral, F&& Fn) const
{
    return FFigure.template CallAs<TFig>(Neutral, std::forward<F>(Fn));
}

template <class I>
template <class TFig, class F>
ComResult<void> TCExFontFigureImpl<I>::Edit(F&& Fn, bool ResetRadius) const
{
    // The lock is asked inside the callback, so a twin whose figure is gone brings up no password
    // question. A refusal just skips Fn, and the call still ends as a success; a client that must
    // know has to read the value back.
    return FFigure.template DoAs<TFig>([&](TFig& Figure) {
        if (CanModify(ResetRadius))
            Fn(Figure);
    });
}

// A gone figure reads as -1.
template <class I> ComResult<std::int32_t> TCExFontFigureImpl<I>::GetFigureKind()
{
    return Read<TExFontFigure>(std::int32_t{-1},
                               [](auto& f) { return std::int32_t(f.FigureKind()); });
}

// Answers -1 for a gone figure, a value outside the 0 to 3 that SetAdjustColor stores.
template <class I> ComResult<std::int32_t> TCExFontFigureImpl<I>::GetAdjustColor()
{
    return Read<TExFontFigure>(std::int32_t{-1},
                               [](auto& f) { return std::int32_t(f.AdjustColor()); });
}

template <class I> ComResult<void> TCExFontFigureImpl<I>::SetAdjustColor(std::int32_t Value)
{
    // Clamping has to come before the cast to a byte: 256 becomes 3 here, while the cast alone
    // would make it 0. Negative values become 0.
    const auto Forced = static_cast<std::uint8_t>(std::clamp(Value, 0, 3));
    return Edit<TExFontFigure>([&](auto& f) { f.SetAdjustColor(Forced); });
}

// There is no flag of its own behind this: a figure counts as adjustable when its adjust colour is
// anything but FixedAdjustColor. A gone figure reads as not adjustable.
template <class I> ComResult<bool> TCExFontFigureImpl<I>::GetAdjustable()
{
    return Read<TExFontFigure>(false, [](auto& f) { return f.AdjustColor() != FixedAdjustColor; });
}

template <class I> ComResult<void> TCExFontFigureImpl<I>::SetAdjustable(bool Value)
{
    // Turning it on keeps an adjust colour already chosen and only replaces the fixed one by 0.
    // The former choice is not remembered: a figure at 1 that is set to false and then to true
    // ends at 0.
    return Edit<TExFontFigure>([&](auto& f) {
        if (!Value)
            f.SetAdjustColor(FixedAdjustColor);
        else if (f.AdjustColor() == FixedAdjustColor)
            f.SetAdjustColor(0);
    });
}

template <class I> ComResult<std::int32_t> TCExFontFigureImpl<I>::GetFixedColor()
{
    return Read<TExFontFigure>(std::int32_t{0}, [](auto& f) { return f.FixedColor(); });
}

template <class I> ComResult<void> TCExFontFigureImpl<I>::SetFixedColor(std::int32_t Value)
{
    // Giving a fixed colour also switches the figure over to using it, so GetAdjustable answers
    // false afterwards. Both changes share one Edit and thus one lock question.
    // SetAdjustable(true) later leaves the stored colour in place.
    return Edit<TExFontFigure>([&](auto& f) {
        f.SetFixedColor(Value);
        f.SetAdjustColor(FixedAdjustColor);
    });
}

template <class I> ComResult<double> TCExFontFigureImpl<I>::GetPenWidth()
{
    return Read<TExFontFigure>(0.0, [](auto& f) { return double(f.PenWidth()); });
}

template <class I> ComResult<void> TCExFontFigureImpl<I>::SetPenWidth(double Value)
{
    // NaN is tested apart because std::clamp compares, and NaN fails every comparison and would
    // come through unchanged. Otherwise 300 becomes 255 and -1 becomes 0.
    const float Forced =
        std::isnan(Value) ? 0.0F : static_cast<float>(std::clamp(Value, 0.0, double(MaxPenWidth)));
    return Edit<TExFontFigure>([&](auto& f) { f.SetPenWidth(Forced); });
}

// ---- bound geometry objects

namespace {

// A point object holding Value whose changes go to Write while Twin lives;
// once the client dropped the twin, the object is a free copy. Its writes
// ask the edit lock as every put does: a point object handed out earlier
// must not change a font that is locked now.
template <class TTwin, class W>
ComPtr<IModelPoint> BoundPoint(const TModelPoint& Value, TTwin* Twin, W Write)
{
    // Twin is a plain pointer and does not keep the twin alive, so Life, held weakly, must be
    // tested before it is used. Keep both captures together in any new callback of this kind.
    return MakeModelPointIntf(Value, nullptr,
                              [Life = Twin->Life(), Twin, Write](const TModelPoint& P, void*) {
                                  if (!Life.expired())
                                      Write(*Twin, P);
                              });
}

} // namespace

// The point starts from the position at the time of the call. Its callback fetches the figure anew
// through Edit instead of holding on to f, so a figure that has gone since is simply not written.
// The callback returns nothing, hence Check() on the result; a refused lock counts as success
// there.
template <class I> ComResult<ComPtr<IModelPoint>> TCExPointFigureImpl<I>::GetPos()
{
    return this->template Read<TPointFigure>(ComPtr<IModelPoint>(), [this](TPointFigure& f) {
        return BoundPoint(
            ModelOf(f.Pos()), this, [](TCExPointFigureImpl& Twin, const TModelPoint& P) {
                Twin.template Edit<TPointFigure>([&](TPointFigure& g) { g.SetPos(SingleOf(P)); })
                    .Check();
            });
    });
}

// A null object is accepted and ignored before the lock is asked, so it causes no password
// question. Otherwise the coordinates are copied, and the client's object is not tied to the
// figure.
template <class I> ComResult<void> TCExPointFigureImpl<I>::SetPos(const ComPtr<IModelPoint>& Value)
{
    if (!Value)
        return {};
    return this->template Edit<TPointFigure>(
        [&](TPointFigure& f) { f.SetPos(SingleOf(IntfToModelPoint(Value))); });
}

// Assignment by reference does the same as by value: the coordinates are copied and the object
// itself is not kept.
template <class I>
ComResult<void> TCExPointFigureImpl<I>::SetPosRef(const ComPtr<IModelPoint>& Value)
{
    return SetPos(Value);
}

// Serves the GetRadius of both the circle and the arc twins, which is why it asks for the figure
// as TCircleFigure and not as an arc.
template <class I> ComResult<double> TCExPointFigureImpl<I>::ReadRadius() const
{
    return this->template Read<TCircleFigure>(0.0,
                                              [](TCircleFigure& f) { return double(f.Radius()); });
}

// The counterpart for their SetRadius; the value is narrowed to single precision as coordinates
// are.
template <class I> ComResult<void> TCExPointFigureImpl<I>::WriteRadius(double Value) const
{
    return this->template Edit<TCircleFigure>(
        [&](TCircleFigure& f) { f.SetRadius(SingleFromDouble(Value)); });
}

// ---- arcs

template <class I> ComResult<ComPtr<IModelPoint>> TCExArcFigureImpl<I>::GetAngle1()
{
    // Angle1 is exchanged as a point with two coordinates, not as a number of degrees. The object
    // is bound just as the one from GetPos is.
    return this->template Read<TArcFigure>(ComPtr<IModelPoint>(), [this](TArcFigure& f) {
        return BoundPoint(
            ModelOf(f.Angle1()), this, [](TCExArcFigureImpl& Twin, const TModelPoint& P) {
                Twin.template Edit<TArcFigure>([&](TArcFigure& g) { g.SetAngle1(SingleOf(P)); })
                    .Check();
            });
    });
}

template <class I> ComResult<void> TCExArcFigureImpl<I>::SetAngle1(const ComPtr<IModelPoint>& Value)
{
    // As in SetPos, null changes nothing and does not reach the lock.
    if (!Value)
        return {};
    return this->template Edit<TArcFigure>(
        [&](TArcFigure& f) { f.SetAngle1(SingleOf(IntfToModelPoint(Value))); });
}

template <class I>
ComResult<void> TCExArcFigureImpl<I>::SetAngle1Ref(const ComPtr<IModelPoint>& Value)
{
    return SetAngle1(Value);
}

// Works as GetAngle1 does, with the callback writing the second point; the two are read and
// written independently.
template <class I> ComResult<ComPtr<IModelPoint>> TCExArcFigureImpl<I>::GetAngle2()
{
    return this->template Read<TArcFigure>(ComPtr<IModelPoint>(), [this](TArcFigure& f) {
        return BoundPoint(
            ModelOf(f.Angle2()), this, [](TCExArcFigureImpl& Twin, const TModelPoint& P) {
                Twin.template Edit<TArcFigure>([&](TArcFigure& g) { g.SetAngle2(SingleOf(P)); })
                    .Check();
            });
    });
}

template <class I> ComResult<void> TCExArcFigureImpl<I>::SetAngle2(const ComPtr<IModelPoint>& Value)
{
    if (!Value)
        return {};
    return this->template Edit<TArcFigure>(
        [&](TArcFigure& f) { f.SetAngle2(SingleOf(IntfToModelPoint(Value))); });
}

template <class I>
ComResult<void> TCExArcFigureImpl<I>::SetAngle2Ref(const ComPtr<IModelPoint>& Value)
{
    return SetAngle2(Value);
}

// ---- polylines

template <class I> ComResult<std::int32_t> TCExPolylineFigureImpl<I>::GetCount()
{
    // A read answers what is there and never asks for the password.
    return this->template Read<TPolyLineFigure>(std::int32_t{0},
                                                [](TPolyLineFigure& f) { return f.PointCount(); });
}

// The new count sets the range GetPoint and SetPoint accept: after a change to 3, indexes 0 to 2
// are valid.
template <class I> ComResult<void> TCExPolylineFigureImpl<I>::SetCount(std::int32_t Value)
{
    return this->template Edit<TPolyLineFigure>(
        [&](TPolyLineFigure& f) { f.SetPointCount(Value); });
}

template <class I>
ComResult<ComPtr<IModelPoint>> TCExPolylineFigureImpl<I>::GetPoint(std::int32_t Index)
{
    return this->template Read<TPolyLineFigure>(ComPtr<IModelPoint>(), [&](TPolyLineFigure& f) {
        // An index outside the list answers a null object with success, so clients have to test
        // the object and not only the result. With three points, Index 3 already gives null.
        if (Index < 0 || Index >= f.PointCount())
            return ComPtr<IModelPoint>();
        const TModelPoint Value = ModelOf(f.Points()[static_cast<std::size_t>(Index)]);
        // The object remembers the index, not the point. If points are replaced meanwhile, it
        // writes to whatever stands at that index then; if the list became shorter, the write is
        // dropped. Going through SetPoint gives it that range check and the lock question.
        return BoundPoint(Value, this, [Index](TCExPolylineFigureImpl& Twin, const TModelPoint& P) {
            Twin.SetPoint(Index, MakeModelPointIntf(P)).Check();
        });
    });
}

template <class I>
ComResult<void> TCExPolylineFigureImpl<I>::SetPoint(std::int32_t Index,
                                                    const ComPtr<IModelPoint>& Value)
{
    if (!Value)
        return {};
    return this->template Edit<TPolyLineFigure>([&](TPolyLineFigure& f) {
        // The range is checked only after the lock agreed, since the count is known only with the
        // figure at hand. A wrong index can thus lead to the password question and then change
        // nothing.
        if (Index < 0 || Index >= f.PointCount())
            return;
        // The list is changed in a copy and put back whole, so the figure learns of the change
        // through SetPoints. Each call copies all the points, which counts when a client sets a
        // long line point by point.
        TSinglePointDynArray Points = f.Points();
        Points[static_cast<std::size_t>(Index)] = SingleOf(IntfToModelPoint(Value));
        f.SetPoints(std::move(Points));
    });
}

template <class I>
ComResult<void> TCExPolylineFigureImpl<I>::SetPointRef(std::int32_t Index,
                                                       const ComPtr<IModelPoint>& Value)
{
    return SetPoint(Index, Value);
}

// ---- rectangles

namespace {

TModelRect RectOf(const TLineFigure& f)
{
    return {f.Pos(0).x, f.Pos(0).y, f.Pos(1).x, f.Pos(1).y};
}

// A rectangle is held as the two ends of a TLineFigure: end 0 takes (Xmin, Ymax) and end 1 takes
// (Xmax, Ymin). For Xmin 1, Xmax 4, Ymin 2, Ymax 6 the ends become (1, 6) and (4, 2).
void SetRectOf(TLineFigure& f, const TModelRect& R)
{
    f.SetPos(0, SingleOf({R.Xmin, R.Ymax}));
    f.SetPos(1, SingleOf({R.Xmax, R.Ymin}));
}

} // namespace

// The callback receives the full rectangle whichever side the client changed, so both ends are
// rewritten each time.
template <class I> ComResult<ComPtr<IModelRect>> TCExRectangleFigureImpl<I>::GetRect()
{
    return this->template Read<TLineFigure>(ComPtr<IModelRect>(), [this](TLineFigure& f) {
        // Bound as the point objects are: only while this twin lives, and
        // through the edit lock.
        return MakeModelRectIntf(
            RectOf(f), nullptr, [Life = this->Life(), this](const TModelRect& R, void*) {
                if (!Life.expired())
                    this->template Edit<TLineFigure>([&](TLineFigure& g) { SetRectOf(g, R); })
                        .Check();
            });
    });
}

template <class I>
ComResult<void> TCExRectangleFigureImpl<I>::SetRect(const ComPtr<IModelRect>& Value)
{
    if (!Value)
        return {};
    return this->template Edit<TLineFigure>([&](TLineFigure& f) {
        // Property by property, in the order clients see them read.
        TModelRect R;
        // The client's object is read only once the lock has agreed, and all four sides are
        // gathered before SetRectOf touches the figure. A rectangle that depends on this same
        // figure is therefore not read half changed.
        R.Xmin = Value->Xmin().Value();
        R.Xmax = Value->Xmax().Value();
        R.Ymin = Value->Ymin().Value();
        R.Ymax = Value->Ymax().Value();
        SetRectOf(f, R);
    });
}

template <class I>
ComResult<void> TCExRectangleFigureImpl<I>::SetRectRef(const ComPtr<IModelRect>& Value)
{
    return SetRect(Value);
}

// ---- segments

ComResult<double> TCExSegmentFigure::ReadEnd(int Index, int Axis) const
{
    // Index 0 is the end behind X1 and Y1, index 1 the one behind X2 and Y2. An Axis other than 0
    // means y.
    return Read<TLineFigure>(0.0, [&](TLineFigure& f) {
        const TSinglePoint P = f.Pos(Index);
        return double(Axis == 0 ? P.x : P.y);
    });
}

ComResult<void> TCExSegmentFigure::WriteEnd(int Index, int Axis, double Value) const
{
    return Edit<TLineFigure>([&](TLineFigure& f) {
        // The whole point is read, changed in one coordinate and put back, so the other coordinate
        // stays: SetY2(5) on an end at (3, 4) gives (3, 5). Moving an end takes two calls, each
        // with its own lock question.
        TSinglePoint P = f.Pos(Index);
        (Axis == 0 ? P.x : P.y) = SingleFromDouble(Value);
        f.SetPos(Index, P);
    });
}

ComResult<double> TCExSegmentFigure::GetX1()
{
    return ReadEnd(0, 0);
}

ComResult<void> TCExSegmentFigure::SetX1(double Value)
{
    return WriteEnd(0, 0, Value);
}

ComResult<double> TCExSegmentFigure::GetY1()
{
    return ReadEnd(0, 1);
}

ComResult<void> TCExSegmentFigure::SetY1(double Value)
{
    return WriteEnd(0, 1, Value);
}

ComResult<double> TCExSegmentFigure::GetX2()
{
    return ReadEnd(1, 0);
}

ComResult<void> TCExSegmentFigure::SetX2(double Value)
{
    return WriteEnd(1, 0, Value);
}

ComResult<double> TCExSegmentFigure::GetY2()
{
    return ReadEnd(1, 1);
}

ComResult<void> TCExSegmentFigure::SetY2(double Value)
{
    return WriteEnd(1, 1, Value);
}

// ---- characters

ComResult<std::string> TCExCharFigure::GetSymbol()
{
    // The figure holds a single character; it is answered as UTF-8 text, and a gone figure as
    // empty text.
    return Read<TCharFigure>(std::string(), [](TCharFigure& f) {
        std::string Text;
        AppendUtf8(Text, f.Symbol());
        return Text;
    });
}

ComResult<void> TCExCharFigure::SetSymbol(const std::string& Value)
{
    // Only the first character of the text counts: "AB" stores "A".
    std::size_t Pos = 0;
    char32_t First = 0;
    // Text without a readable first character stores 0, whatever the decoder left in First. For
    // the case beyond 16 bits below, 0x1F600 gives 0xF600 >> 10 = 0x3D and so the unit 0xD83D.
    if (!NextUtf8CodePoint(Value, Pos, First))
        First = 0;
    // A character beyond the 16-bit range keeps its first UTF-16 unit.
    const auto Unit = First > 0xFFFF ? static_cast<char16_t>(0xD800 + ((First - 0x10000) >> 10))
                                     : static_cast<char16_t>(First);
    // Locked like every other put: the character is what the figure draws,
    // so changing it unasked would change a locked font.
    return Edit<TCharFigure>([&](TCharFigure& f) { f.SetSymbol(Unit); });
}

// Index is a bit number in the figure's style set; one outside 0 to 7 reads as false.
ComResult<bool> TCExCharFigure::GetFontStyle(std::int32_t Index)
{
    return Read<TCharFigure>(false,
                             [&](TCharFigure& f) { return StyleBit(f.FontStyles(), Index); });
}

// The set is read and written back within one Edit, so the other styles stay. An index outside 0
// to 7 still goes through the lock but stores the same set again.
ComResult<void> TCExCharFigure::SetFontStyle(std::int32_t Index, bool Value)
{
    return Edit<TCharFigure>(
        [&](TCharFigure& f) { f.SetFontStyles(WithStyleBit(f.FontStyles(), Index, Value)); });
}

ComResult<std::string> TCExCharFigure::GetFontName()
{
    return Read<TCharFigure>(std::string(), [](TCharFigure& f) { return f.FontName(); });
}

ComResult<void> TCExCharFigure::SetFontName(const std::string& Value)
{
    return Edit<TCharFigure>([&](TCharFigure& f) { f.SetFontName(Value); });
}

ComResult<std::int32_t> TCExCharFigure::GetFontCharset()
{
    return Read<TCharFigure>(std::int32_t{0},
                             [](TCharFigure& f) { return std::int32_t(f.FontCharset()); });
}

// The value is cut to its low eight bits, not clamped as the adjust colour is: 260 becomes 4.
ComResult<void> TCExCharFigure::SetFontCharset(std::int32_t Value)
{
    return Edit<TCharFigure>(
        [&](TCharFigure& f) { f.SetFontCharset(static_cast<std::uint8_t>(Value)); });
}

ComResult<std::int32_t> TCExCharFigure::GetSize()
{
    return Read<TCharFigure>(std::int32_t{0}, [](TCharFigure& f) { return f.Size(); });
}

ComResult<void> TCExCharFigure::SetSize(std::int32_t Value)
{
    return Edit<TCharFigure>([&](TCharFigure& f) { f.SetSize(Value); });
}

// ---- pictures

ComResult<Variant> TCExPictureFigure::GetPicture()
{
    // A gone figure answers an empty byte array, so clients get an array in either case. The bytes
    // come without their picture type, which SetPicture finds again from their start.
    return Read<TBitmapFigure>(BytesToSafeArray({}), [](TBitmapFigure& f) {
        return BytesToSafeArray(f.Picture().Data());
    });
}

ComResult<void> TCExPictureFigure::SetPicture(const Variant& Value)
{
    // The client's array is unpacked only after the lock agreed. An empty one removes the picture;
    // bytes no reader takes raise and leave the old picture.
    return Edit<TBitmapFigure>([&](TBitmapFigure& f) { PutPicture(f, SafeArrayToBytes(Value)); });
}

ComResult<void> TCExPictureFigure::SetPictureRef(const Variant& Value)
{
    return SetPicture(Value);
}

ComResult<double> TCExPictureFigure::GetBitmapScale()
{
    return Read<TBitmapFigure>(0.0, [](TBitmapFigure& f) { return f.BitmapScale(); });
}

ComResult<void> TCExPictureFigure::SetBitmapScale(double Value)
{
    // NaN is handled first because std::max with NaN as its first argument would return it. Zero
    // and negative values become 0.00001; there is no upper limit.
    const double Forced = std::isnan(Value) ? MinBitmapScale : std::max(Value, MinBitmapScale);
    return Edit<TBitmapFigure>([&](TBitmapFigure& f) { f.SetBitmapScale(Forced); }, false);
}

ComResult<void> TCExPictureFigure::LoadPicture(const std::string& FileName)
{
    // The file is opened only after the lock agreed, so a refusal hides a wrong name or extension:
    // the call then succeeds without looking at the file.
    return Edit<TBitmapFigure>([&](TBitmapFigure& f) { PutPicture(f, ReadPictureFile(FileName)); },
                               false);
}

// ---- texts in rectangles

ComResult<bool> TCExRectangleTextFigure::GetFontStyle(std::int32_t Index)
{
    // Style bits follow the same rules as those of the character twin, through the same helpers,
    // but on another figure class. The rectangle itself comes from the base template.
    return Read<TRectangleTextFigure>(
        false, [&](TRectangleTextFigure& f) { return StyleBit(f.FontStyles(), Index); });
}

ComResult<void> TCExRectangleTextFigure::SetFontStyle(std::int32_t Index, bool Value)
{
    return Edit<TRectangleTextFigure>([&](TRectangleTextFigure& f) {
        f.SetFontStyles(WithStyleBit(f.FontStyles(), Index, Value));
    });
}

ComResult<std::string> TCExRectangleTextFigure::GetFontName()
{
    return Read<TRectangleTextFigure>(std::string(),
                                      [](TRectangleTextFigure& f) { return f.FontName(); });
}

ComResult<void> TCExRectangleTextFigure::SetFontName(const std::string& Value)
{
    return Edit<TRectangleTextFigure>([&](TRectangleTextFigure& f) { f.SetFontName(Value); });
}

ComResult<std::int32_t> TCExRectangleTextFigure::GetFontCharset()
{
    return Read<TRectangleTextFigure>(
        std::int32_t{0}, [](TRectangleTextFigure& f) { return std::int32_t(f.FontCharset()); });
}

ComResult<void> TCExRectangleTextFigure::SetFontCharset(std::int32_t Value)
{
    return Edit<TRectangleTextFigure>(
        [&](TRectangleTextFigure& f) { f.SetFontCharset(static_cast<std::uint8_t>(Value)); });
}

// An empty answer means either that the figure has no text or that it is gone.
ComResult<std::string> TCExRectangleTextFigure::GetFixText()
{
    return Read<TRectangleTextFigure>(std::string(),
                                      [](TRectangleTextFigure& f) { return f.FixText(); });
}

ComResult<void> TCExRectangleTextFigure::SetFixText(const std::string& Value)
{
    return Edit<TRectangleTextFigure>([&](TRectangleTextFigure& f) { f.SetFixText(Value); });
}

// The template bodies stand in this source file, so other sources can use only the instances made
// here. A new alias in the header needs its own line in this list, or its users will not link. The
// four twins that are plain classes bring in their bases by being defined here.
template class TCExFontFigureImpl<IExFigure>;
template class TCExPointFigureImpl<IExPointFigure>;
template class TCExPointFigureImpl<IExContactFigure>;
template class TCExPolylineFigureImpl<IExPolylineFigure>;
template class TCExPolylineFigureImpl<IExPolygonFigure>;
template class TCExPolylineFigureImpl<IExBezierFigure>;
template class TCExPolylineFigureImpl<IExFillBezierFigure>;
template class TCExRectangleFigureImpl<IExRectangleFigure>;
template class TCExRectangleFigureImpl<IExFillRectangleFigure>;
template class TCExCircleFigureImpl<IExCircleFigure>;
template class TCExCircleFigureImpl<IExRoundFigure>;
template class TCExArcFigureImpl<IExArcFigure>;
template class TCExArcFigureImpl<IExPieFigure>;
template class TCExArcFigureImpl<IExChordFigure>;

namespace {

// Passes the arguments on to the constructor the twin classes share and answers the new object by
// the interface common to all kinds. Figures and Manager may be null here.
template <class TTwin>
ComPtr<IExFigure> MakeTwin(TExFontFigure& Figure, TFigures* Figures, ExFontManager* Manager)
{
    return ComPtr<IExFigure>(CreateComObject<TTwin>(&Figure, Figures, Manager));
}

} // namespace

ComPtr<IExFigure> Com(TExFontFigure& Figure, TFigures* Figures, ExFontManager* Manager)
{
    // An existing twin is looked for first, so clients that ask twice get the same object. It
    // keeps the Figures and Manager it was made with; those of this call are used only for a new
    // twin. A linked object that does not offer IExFigure is passed over and a twin is made.
    if (TTwinLink* Link = Figure.ComSlot().First())
        if (ComPtr<IExFigure> Twin = ComPtr<IUnknown>(Link->Twin()).As<IExFigure>())
            return Twin;
    // The twin's class decides which figure class its members ask for, so each kind must be paired
    // with a twin that fits the figure behind it. A new kind needs a case here to offer more than
    // the shared members.
    switch (Figure.FigureKind()) {
    case fkPoint:
        return MakeTwin<TCExPointFigure>(Figure, Figures, Manager);
    case fkContact:
        return MakeTwin<TCExContactFigure>(Figure, Figures, Manager);
    case fkLine:
        return MakeTwin<TCExSegmentFigure>(Figure, Figures, Manager);
    case fkPolyline:
        return MakeTwin<TCExPolylineFigure>(Figure, Figures, Manager);
    case fkPolygon:
        return MakeTwin<TCExPolygonFigure>(Figure, Figures, Manager);
    case fkBezier:
        return MakeTwin<TCExBezierFigure>(Figure, Figures, Manager);
    case fkFillBezier:
        return MakeTwin<TCExFillBezierFigure>(Figure, Figures, Manager);
    case fkRectangle:
        return MakeTwin<TCExRectangleFigure>(Figure, Figures, Manager);
    case fkFillRectangle:
        return MakeTwin<TCExFillRectangleFigure>(Figure, Figures, Manager);
    case fkCircle:
        return MakeTwin<TCExCircleFigure>(Figure, Figures, Manager);
    case fkFillCircle:
        return MakeTwin<TCExRoundFigure>(Figure, Figures, Manager);
    case fkArc:
        return MakeTwin<TCExArcFigure>(Figure, Figures, Manager);
    case fkPie:
        return MakeTwin<TCExPieFigure>(Figure, Figures, Manager);
    case fkChord:
        return MakeTwin<TCExChordFigure>(Figure, Figures, Manager);
    case fkChar:
        return MakeTwin<TCExCharFigure>(Figure, Figures, Manager);
    case fkBitmap:
        return MakeTwin<TCExPictureFigure>(Figure, Figures, Manager);
    case fkTextInRect:
        return MakeTwin<TCExRectangleTextFigure>(Figure, Figures, Manager);
    default:
        // The plain twin still gives the kind, the colours and the pen width, so clients can
        // handle a figure of unknown kind instead of getting null.
        return MakeTwin<TCExFontFigure>(Figure, Figures, Manager);
    }
}

} // namespace ovl
