// What a script does through the twins, by name only: take the open
// document, add a layer from a shape file, find and select figures, make a
// dataset and walk it, flash, and let go. Everything made on the way goes
// with the last reference; AddressSanitizer's leak check at the end of the
// binary reports anything left.

#include "documents/automation/LayeredCompositionTwin.h"
#include "documents/automation/VectorContainerTwin.h"
#include "documents/automation/tests/VectorViewTwinFixture.h"
#include "geometry/automation/ValueWrappers.h"
#include "shapes/files/ShapeFile.h"
#include "testsupport/TestFolder.h"

namespace ovl::test {

namespace script_sequence_twin_test {

/// A vector layer over the figures of a shape file it reads when made from
/// a file; its figures all have DefId 1.
class TShapeFileTestLayer : public TVectorLayer {
public:
    using TVectorLayer::TVectorLayer;
    static TCompositionLayerClass StaticClass()
    {
        static const TCompositionLayerClassInfo info(
            "TShapeFileTestLayer",
            TGUID{0x6E2F7A31, 0x1B4C, 0x4D5E, {0x9F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76}},
            TVectorLayer::StaticClass(), LayerCreatorOf<TShapeFileTestLayer>(),
            [](TCompositionPage* page, TFolderLayer* parent,
               const std::string& fileName) -> TCompositionLayer* {
                auto* layer = new TShapeFileTestLayer(page, parent);
                layer->FFile = TShapeFile::CreateFromFile(fileName);
                for (int i = 0; i < layer->FFile->Shapes().Count(); ++i)
                    layer->FAll.push_back(layer->FFile->Shapes().Shapes(i));
                return layer;
            });
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    TLayerFigureList GetAllFigures() override { return TLayerFigureList::Borrow(FAll); }
    TLayerFigureList GetDefIDFigures(int DefID, bool WantCopy) override
    {
        if (DefID >= 0 && DefID != 1)
            return TLayerFigureList::Own({});
        return WantCopy ? TLayerFigureList::Own(FAll) : TLayerFigureList::Borrow(FAll);
    }
    int GetDefIDFigureCount(int DefID) override
    {
        return DefID < 0 || DefID == 1 ? int(FAll.size()) : 0;
    }
    int GetFigureDefId(TFigure* /*Figure*/) override { return 1; }
    void GetFiguresAtRect(const TModelRect& R, TLayerFigures& Figures) override
    {
        Figures.clear();
        for (TFigure* figure : FAll) {
            const TModelRect b = figure->Bounds();
            if (b.Xmax >= R.Xmin && b.Xmin <= R.Xmax && b.Ymax >= R.Ymin && b.Ymin <= R.Ymax)
                Figures.push_back(figure);
        }
    }
    void GetSelectedFigures(TLayerFigures& Figures) override
    {
        Figures.clear();
        for (TFigure* figure : FAll)
            if (figure->Selected())
                Figures.push_back(figure);
    }
    void SelectFigures(const std::vector<TFigure*>& Figures, bool* Need) override
    {
        for (TFigure* figure : FAll)
            figure->SetSelected(std::find(Figures.begin(), Figures.end(), figure) != Figures.end());
        if (Need != nullptr)
            *Need = !Figures.empty();
    }

private:
    std::unique_ptr<TShapeFile> FFile;
    TLayerFigures FAll;
};

class ScriptSequenceTwin : public VectorViewTwinFixture {
protected:
    ScriptSequenceTwin()
    {
        Unit.LayerClasses().RegisterLayerClass(TShapeFileTestLayer::StaticClass(), "Точки|*.shp",
                                               "", LayerClassOpenable);
        // Three points: two in the lower left quarter, one beyond it.
        auto file = TShapeFile::CreateNewFile(Folder / "points.shp", stPoint, false);
        file->SetOwnUndoManager(true);
        for (const TModelPoint& at :
             {TModelPoint{5, 5}, TModelPoint{20, 15}, TModelPoint{80, 70}}) {
            TShapePoint point(nullptr);
            point.SetPosition(at);
            file->Shapes().Append(&point);
        }
        file->Save();
    }

    TestFolder Folder;
};

/// The interface of a Variant answer; null for a failure or no interface.
ComPtr<IDispatch> DispatchOf(const ComResult<Variant>& answer)
{
    return answer.Succeeded() ? InterfaceFromVariant<IDispatch>(answer.Value()) : nullptr;
}

TEST_F(ScriptSequenceTwin, AScriptByNameLeavesNoLeak)
{
    ComPtr<IDispatch> document(ComPtr<IUnknown>(Com(*Composition)).As<IDispatch>());
    ComPtr<IDispatch> view(ComPtr<IUnknown>(Com(*View)).As<IDispatch>());
    ASSERT_TRUE(document && view);

    ComPtr<IDispatch> layer = DispatchOf(
        CallByName(*document, "AddLayerFromFile", {Variant::FromOleStr(Folder / "points.shp")}));
    ASSERT_TRUE(layer);
    EXPECT_EQ(TwinNameAnswer(CallByName(*layer, "DefIDFigureCount", {Variant(-1)})), Variant(3));
    ASSERT_TRUE(PutByName(*view, "EditedLayer", {VariantFromInterface(layer)}).Succeeded());

    // The figures of the lower left quarter become selected.
    ComPtr<IDispatch> found = DispatchOf(
        CallByName(*layer, "FiguresAtRect",
                   {VariantFromInterface(MakeModelRectIntf({0, 50, 50, 0})), Variant(false)}));
    ASSERT_TRUE(found);
    EXPECT_EQ(TwinNameAnswer(CallByName(*found, "Count")), Variant(2));
    EXPECT_EQ(TwinNameAnswer(CallByName(*layer, "SelectFigures", {VariantFromInterface(found)})),
              Variant(true));
    ComPtr<IDispatch> selected = DispatchOf(CallByName(*layer, "SelectedFigures"));
    ASSERT_TRUE(selected);
    EXPECT_EQ(TwinNameAnswer(CallByName(*selected, "Count")), Variant(2));

    // A dataset of the layer's figures, walked from the first record.
    ComPtr<IDispatch> dataset =
        DispatchOf(CallByName(*layer, "CreateDataset", {Variant(0), Variant(-1), Variant(true)}));
    ASSERT_TRUE(dataset);
    int walked = 0;
    ASSERT_TRUE(CallByName(*dataset, "First").Succeeded());
    while (CallByName(*dataset, "GetEof").Value() == Variant(false) && walked < 10) {
        EXPECT_EQ(TwinNameAnswer(CallByName(*dataset, "Figure")), Variant("set"));
        ++walked;
        ASSERT_TRUE(CallByName(*dataset, "Next").Succeeded());
    }
    EXPECT_EQ(walked, 3);

    // Flashes through the layer and the view, and the edited figures.
    EXPECT_TRUE(CallByName(*layer, "FlashSelected", {Variant(false), Variant(0)}).Succeeded());
    EXPECT_TRUE(CallByName(*view, "FlashSelected", {Variant(true), Variant(0)}).Succeeded());
    EXPECT_TRUE(CallByName(*view, "FlashFigures",
                           {VariantFromInterface(layer), VariantFromInterface(selected),
                            Variant(false), Variant(0)})
                    .Succeeded());
    EXPECT_TRUE(CallByName(*view, "EditSelected").Succeeded());
    EXPECT_EQ(TwinNameAnswer(CallByName(*view, "EditedFigureCount")), Variant(2));
    EXPECT_EQ(TwinNameAnswer(CallByName(*view, "SelectionExtent")), Variant("set"));
    EXPECT_TRUE(CallByName(*view, "StopEdit").Succeeded());
    EXPECT_TRUE(CallByName(*layer, "UnselectAll").Succeeded());
    EXPECT_TRUE(CallByName(*dataset, "Close").Succeeded());

    // Let go of everything, then of the document and its view.
    dataset = nullptr;
    selected = nullptr;
    found = nullptr;
    layer = nullptr;
    view = nullptr;
    document = nullptr;
    View->SetComposition(nullptr);
    View.reset();
    Composition.reset();
}

} // namespace script_sequence_twin_test

} // namespace ovl::test
