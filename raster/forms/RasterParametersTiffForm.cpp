/*
 * Lets the user pick a TIFF depth and compression while keeping the pair consistent. The raster's
 * kind decides which depth buttons are enabled, and the checked depth decides which compressions
 * are. Each depth change runs UpdateCompressions, which also drops a compression that no longer
 * fits. Stored choices are applied on top through the storage callbacks, and only to enabled
 * buttons. The button index is the shared key: it links captions, object names, settings keys and
 * the returned enum values.
 */
#include "raster/forms/RasterParametersTiffForm.h"

#include "base/gui/Storage.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"
#include "raster/forms/RasterFormButtons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ovl {

namespace {

// Entry i is the result for depth button i, so the order must follow the captions in the
// constructor: button 3 reads "24 бита" and gives rtcd24bit.
constexpr TRasterTiffColorDepth kDepthValues[] = {rtcd1bit, rtcd4bit, rtcd8bit, rtcd24bit,
                                                  rtcd32bit};
// Matches the compression buttons by index in the same way; entry 0 must stay "none", because
// UpdateCompressions falls back to button 0.
constexpr TRasterTiffCompression kCompressionValues[] = {rtcNone, rtcLZW, rtcRle, rtcCCITT3,
                                                         rtcCCITT4};

} // namespace

TRasterParametersTiffForm::TRasterParametersTiffForm(TRasterKind kind, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("RasterParametersTiffForm");
    setWindowTitle(ToQString(SRasterTiffParameters));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    auto* depthBox = new QGroupBox(ToQString(SRasterTiffDepthGroup), this);
    auto* depthLayout = new QVBoxLayout(depthBox);
    auto* depthGroup = new QButtonGroup(this);
    const char* depthTexts[] = {SRasterTiffDepth1, SRasterTiffDepth4, SRasterTiffDepth8,
                                SRasterTiffDepth24, SRasterTiffDepth32};
    for (int i = 0; i < kDepthCount; ++i) {
        auto* button = new QRadioButton(ToQString(depthTexts[i]), depthBox);
        button->setObjectName(ToQString(Format("RadioButtonDepth%d", i)));
        // Every depth starts disabled; EnableForKind then opens those that suit the kind.
        button->setEnabled(false);
        depthGroup->addButton(button);
        depthLayout->addWidget(button);
        // Connected before the compression buttons exist, so no depth may be checked until
        // FCompressions is filled.
        connect(button, &QRadioButton::toggled, this, [this] { UpdateCompressions(); });
        FDepths[std::size_t(i)] = button;
    }
    auto* compressionBox = new QGroupBox(ToQString(SRasterTiffCompressionGroup), this);
    auto* compressionLayout = new QVBoxLayout(compressionBox);
    auto* compressionGroup = new QButtonGroup(this);
    const char* compressionTexts[] = {SRasterTiffNoCompression, "LZW", "RLE", "CCITT3", "CCITT4"};
    for (int i = 0; i < kCompressionCount; ++i) {
        auto* button = new QRadioButton(ToQString(compressionTexts[i]), compressionBox);
        button->setObjectName(ToQString(Format("RadioButtonCompression%d", i)));
        compressionGroup->addButton(button);
        compressionLayout->addWidget(button);
        FCompressions[std::size_t(i)] = button;
    }
    // One compression is checked from the start, so the exclusive group always has a selection for
    // Compression() to find.
    FCompressions[0]->setChecked(true);
    groups->addWidget(depthBox);
    groups->addWidget(compressionBox);
    layout->addLayout(groups);
    AddRasterFormButtons(*this, *layout);
    // Must follow both button loops, since checking a depth runs UpdateCompressions, which uses
    // both arrays.
    EnableForKind(kind);
    FStorage = new TStorage(this);
    FStorage->OnSave = [this](TStorage*) { SaveValues(); };
    FStorage->OnRestore = [this](TStorage*) { RestoreValues(); };
    setFixedSize(sizeHint());
}

void TRasterParametersTiffForm::EnableForKind(TRasterKind kind)
{
    // Enables a single depth and selects it, which leaves the user no other depth for these kinds.
    auto offer = [this](int index) {
        FDepths[std::size_t(index)]->setEnabled(true);
        FDepths[std::size_t(index)]->setChecked(true);
    };
    if (kind == rtBitmap1bppPaletted || kind == rtBitmap1bppGrayscale) {
        offer(0);
    } else if (kind == rtBitmap4bppPaletted || kind == rtBitmap4bppGrayscale) {
        offer(1);
    } else if (kind == rtBitmap8bppPaletted || kind == rtBitmap8bppGrayscale) {
        offer(2);
    } else {
        // All remaining kinds may choose 24 or 32 bits. Kinds with an alpha channel start at 32
        // and the others at 24, so rtBitmap16bppARGB1555 selects button 4.
        FDepths[3]->setEnabled(true);
        FDepths[4]->setEnabled(true);
        const bool alpha = kind == rtBitmap16bppARGB1555 || kind == rtBitmap32bppARGB;
        FDepths[alpha ? 4 : 3]->setChecked(true);
    }
    // Called once more so that the compression buttons match the depth whether or not a toggle was
    // signalled.
    UpdateCompressions();
}

void TRasterParametersTiffForm::UpdateCompressions()
{
    const bool indexed =
        FDepths[0]->isChecked() || FDepths[1]->isChecked() || FDepths[2]->isChecked();
    const bool oneBit = FDepths[0]->isChecked();
    // LZW is offered for 1, 4 and 8 bits, and the compressions after it for 1 bit only. At 24 or
    // 32 bits only "none" remains.
    FCompressions[1]->setEnabled(indexed);
    for (int i = 2; i < kCompressionCount; ++i)
        FCompressions[std::size_t(i)]->setEnabled(oneBit);
    // Disabling a radio button does not uncheck it, so a checked one that has just been disabled
    // gives way to button 0, which is never disabled here. The group unchecks the old button by
    // itself.
    for (int i = 1; i < kCompressionCount; ++i)
        if (FCompressions[std::size_t(i)]->isChecked() &&
            !FCompressions[std::size_t(i)]->isEnabled())
            FCompressions[0]->setChecked(true);
}

TRasterTiffColorDepth TRasterParametersTiffForm::ColorDepth() const
{
    for (int i = 0; i < kDepthCount; ++i)
        if (FDepths[std::size_t(i)]->isChecked())
            return kDepthValues[i];
    return rtcdDefault;
}

TRasterTiffCompression TRasterParametersTiffForm::Compression() const
{
    for (int i = 0; i < kCompressionCount; ++i)
        if (FCompressions[std::size_t(i)]->isChecked())
            return kCompressionValues[i];
    return rtcDefault;
}

void TRasterParametersTiffForm::SaveValues()
{
    for (int i = 0; i < kDepthCount; ++i)
        FStorage->WriteBoolean(Format("RadioButtonDepth%d_Checked", i),
                               FDepths[std::size_t(i)]->isChecked());
    for (int i = 0; i < kCompressionCount; ++i)
        FStorage->WriteBoolean(Format("RadioButtonCompression%d_Checked", i),
                               FCompressions[std::size_t(i)]->isChecked());
}

// Depths come first: checking one updates which compressions are enabled, and the second loop
// relies on that. With LZW stored and a 24-bit depth selected, the LZW button is disabled and
// "none" stays.
void TRasterParametersTiffForm::RestoreValues()
{
    // A stored depth the kind does not allow stays unselected.
    for (int i = 0; i < kDepthCount; ++i) {
        QRadioButton* button = FDepths[std::size_t(i)];
        // The present state is the default, so a missing setting changes nothing, and a stored
        // false never unchecks a button. After a save with 1 bit selected, a 24-bit raster finds
        // false for buttons 3 and 4 and keeps the depth chosen for its kind.
        if (button->isEnabled() &&
            FStorage->ReadBoolean(Format("RadioButtonDepth%d_Checked", i), button->isChecked()))
            button->setChecked(true);
    }
    for (int i = 0; i < kCompressionCount; ++i) {
        QRadioButton* button = FCompressions[std::size_t(i)];
        if (button->isEnabled() &&
            FStorage->ReadBoolean(Format("RadioButtonCompression%d_Checked", i),
                                  button->isChecked()))
            button->setChecked(true);
    }
}

bool EditTiffParameters(TRasterKind kind, TRasterTiffColorDepth& depth,
                        TRasterTiffCompression& compression)
{
    TRasterParametersTiffForm form(kind);
    if (DialogService().ExecDialog(form) != mrOk)
        return false;
    // Both results are written only after OK; a cancelled form leaves the caller's values alone.
    depth = form.ColorDepth();
    compression = form.Compression();
    return true;
}

} // namespace ovl
