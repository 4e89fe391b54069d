// The texts users see and the names written into files, held beside the
// constants that carry them: a changed letter, space or line break fails here.

#include "documents/composition/Composition.h"
#include "documents/composition/CompositionComponent.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/FigureEditingView.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/data/DatasetLinking.h"
#include "documents/data/FilePictureCreator.h"
#include "documents/data/LayerDataset.h"
#include "documents/layers/CompositionLayer.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/HotLink.h"
#include "documents/layers/LayerClassRegistry.h"
#include "documents/layers/LayerClipRegion.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/Renderer.h"
#include "documents/renderers/RendererClass.h"
#include "documents/renderers/RenderersDataFile.h"
#include "documents/states/Assembly.h"
#include "documents/states/ContainerBookmarks.h"

#include <gtest/gtest.h>

namespace ovl {

namespace {

// One row of the table below. It is a plain aggregate filled in member order, and its members have
// the same type, so swapping Actual and Expected would still compile and would only reverse their
// roles in a failure message. The struct holds pointers and owns nothing.
struct TTextCase {
    // Typed by hand beside the constant and used only in the trace of a failure. Nothing ties it
    // to Actual: a copied row with an old name would still pass, and a later failure would then
    // point to the wrong constant.
    const char* Name;
    // Taken from the constant itself, so renaming or removing a constant stops this file from
    // compiling instead of silently dropping the check.
    const char* Actual;
    // A separate literal, written out in full. It must not be built from the constant, or the row
    // would compare a text with itself. Adjacent literals are joined with nothing between them, so
    // where a long text is split, the space belongs inside one of the quotes, as after "масштабом
    // " in SLayerHiddenByFolderScale.
    const char* Expected;
};

} // namespace

// The texts are compared raw, without formatting: placeholders such as %s and %d count as ordinary
// characters, so a changed number, kind or order of them fails too. That matters because the
// arguments are supplied elsewhere. A deliberate change of wording has to be made in the constant
// and in its row here. A constant without a row is not noticed, so a new text needs a new row.
TEST(DocumentTextsTest, TextsAreAsWritten)
{
    // Grouped by declaring header, in the order of the includes above; the size follows from the
    // rows. Line breaks inside the texts are \r, and a \n in its place would fail. The wording of
    // SLinkedDatasetPostError is also expected, with the link's description filled in, by a test
    // in DatasetLinkingTest.cpp, so changing it means changing both tests.
    const TTextCase Cases[] = {
        // documents/composition/Composition.h
        {"SCompositionStreamType", SCompositionStreamType, "Trelvanex-Composition"},
        {"SUntitledComposition", SUntitledComposition, "Безымянный"},
        {"SSmoothPaintingProgress", SSmoothPaintingProgress,
         "Улучшение изображения методом %dx%d..."},
        // documents/composition/CompositionComponent.h
        {"SObserversLeft", SObserversLeft,
         "Internal observable error: ClassName = \"%s\", Length(FObservers) = %d"},
        // documents/composition/CompositionPage.h
        {"SDefaultPageCaption", SDefaultPageCaption, "Лист"},
        {"SUndoPageCaption", SUndoPageCaption, "Изменение имени листа"},
        {"SUndoBackPage", SUndoBackPage, "Изменение фонового листа"},
        {"SUnsupportedLayerFile", SUnsupportedLayerFile, "Неподдерживаемый тип файла слоя \"%s\""},
        {"SLayerFileNotLoaded", SLayerFileNotLoaded, "Файл \"%s\" не загружен\r\r(%s)"},
        {"SLayerFilesNotLoaded", SLayerFilesNotLoaded, "Следующие файлы не загружены:"},
        // documents/composition/FigureEditingView.h
        {"SFigureProtected", SFigureProtected,
         "Редактирование невозможно, т.к. фигура защищена от изменений"},
        // documents/composition/LayeredComposition.h
        {"SPagesNotSupported", SPagesNotSupported,
         "Добавление страниц в композицию не поддерживается"},
        {"SDeleteOnlyPage", SDeleteOnlyPage, "Удалить единственную страницу композиции нельзя"},
        {"SUndoAddPage", SUndoAddPage, "Добавление листа"},
        {"SUndoDeletePage", SUndoDeletePage, "Удаление листа"},
        {"SUndoMovePage", SUndoMovePage, "Перемещение листа"},
        // documents/data/DatasetLinking.h
        {"SLinkedDatasetPostError", SLinkedDatasetPostError,
         "Ошибка обновления связанного набора данных \"%s\":\r\r%s"},
        // documents/data/FilePictureCreator.h
        {"SPictureFileKind", SPictureFileKind, "Файл растрового изображения"},
        {"SPictureFileKinds", SPictureFileKinds, "Растровые изображения"},
        {"SPictureFileDialogTitle", SPictureFileDialogTitle, "Выбор файла растрового изображения"},
        {"SPictureFileSavePrefix", SPictureFileSavePrefix, "Image"},
        {"SPictureFileExt", SPictureFileExt, ".rst"},
        // documents/data/LayerDataset.h
        {"SLayerDatasetMustBeClosed", SLayerDatasetMustBeClosed,
         "Набор данных слоя должен быть закрыт"},
        {"SLayerNotSet", SLayerNotSet, "Слой не задан"},
        {"SLayerAccessError", SLayerAccessError, "Ошибка доступа к слою"},
        {"SLayerBookmarkNotFound", SLayerBookmarkNotFound, "Закладка не найдена"},
        {"SLayerNoRecords", SLayerNoRecords, "Записей нет"},
        {"SSortFieldMissing", SSortFieldMissing, "Поле для сортировки не указано"},
        {"SSortFieldUnsuitable", SSortFieldUnsuitable,
         "Поле \"%s\" (%s) не подходит для сортировки"},
        {"SSortProgress", SSortProgress, "Сортировка набора данных слоя..."},
        // documents/layers/CompositionLayer.h
        {"SDefaultLayerCaption", SDefaultLayerCaption, "Слой"},
        {"SUndoLayerCaption", SUndoLayerCaption, "Изменение имени слоя"},
        {"SUndoLayerEditable", SUndoLayerEditable, "Изменение редактируемости слоя"},
        {"SUndoLayerVisible", SUndoLayerVisible, "Изменение видимости слоя"},
        {"SUndoLayerPrintable", SUndoLayerPrintable, "Изменение печатаемости слоя"},
        {"SLayerDataInDocument", SLayerDataInDocument, "(данные сохраняются в файле документа)"},
        {"SLayerCopySuffix", SLayerCopySuffix, "(копия)"},
        {"SLayerCopyNumbered", SLayerCopyNumbered, "(копия %d)"},
        // documents/layers/FolderLayer.h
        {"SDefaultFolderCaption", SDefaultFolderCaption, "Папка"},
        {"SUndoInsertLayer", SUndoInsertLayer, "Добавление слоя"},
        {"SUndoDeleteLayer", SUndoDeleteLayer, "Удаление слоя"},
        {"SUndoMoveLayer", SUndoMoveLayer, "Перемещение слоя"},
        {"SUndoClearLayers", SUndoClearLayers, "Удаление слоёв"},
        {"SLayerSettingsHint", SLayerSettingsHint, "Настройка слоя"},
        {"SLayerHiddenByFolderScale", SLayerHiddenByFolderScale,
         "Слой \"%s\" не видим,\rт.к. видимость родительской папки\rограничена текущим масштабом "
         "изображения"},
        {"SLayerHiddenByFolder", SLayerHiddenByFolder,
         "Слой \"%s\" не видим,\rт.к. выключена видимость родительской папки"},
        {"SLayerHiddenByScale", SLayerHiddenByScale,
         "Слой \"%s\" не видим,\rт.к. видимость слоя ограничена\rтекущим масштабом изображения"},
        // documents/layers/HotLink.h
        {"SHotLinkNoColon", SHotLinkNoColon,
         "Ошибка задания горячей связи: не хватает двоеточия (%s)"},
        {"SHotLinkNoClosingBracket", SHotLinkNoClosingBracket,
         "Ошибка задания горячей связи: не хватает закрывающейся скобки (%s)"},
        {"SHotLinkNoCode", SHotLinkNoCode, "Ошибка задания горячей связи: не задан код связи (%s)"},
        {"SHotLinkNoDefaultAction", SHotLinkNoDefaultAction,
         "Ошибка задания горячей связи (не задано действие по умолчанию)"},
        {"SHotLinkUnknownCode", SHotLinkUnknownCode,
         "Ошибка задания горячей связи (неопознанный код горячей связи)"},
        {"SHotLinkFailed", SHotLinkFailed, "Ошибка выполнения горячей связи (%s)"},
        // documents/layers/LayerClassRegistry.h
        {"SLayerClassNotRegistered", SLayerClassNotRegistered,
         "Тип слоя %s не зарегистрирован в системе"},
        {"SAllLayerFormats", SAllLayerFormats, "Все поддерживаемые форматы"},
        // documents/layers/LayerClipRegion.h
        {"SMapClipRegionTitle", SMapClipRegionTitle, "Зона отсечения карты"},
        {"SLayerClipRegionTitle", SLayerClipRegionTitle, "Зона отсечения слоя \"%s\""},
        // documents/layers/VectorLayer.h
        {"SFiguresTransformProgress", SFiguresTransformProgress,
         "Преобразование координат фигур..."},
        {"SFlatTransformProgress", SFlatTransformProgress, "Преобразование координат..."},
        {"SUniqueValuesProgress", SUniqueValuesProgress, "Классификация по \"%s\"..."},
        {"SUniqueValuesFromLookup", SUniqueValuesFromLookup,
         "Заданное поле настроено для ввода из справочника.\rВзять значения атрибута из "
         "справочника?"},
        {"SUniqueValuesTooManyWarning", SUniqueValuesTooManyWarning,
         "Слой имеет слишком много разных значений атрибута %s\r(уже найдено %d). Продолжить "
         "поиск?"},
        {"SUniqueValuesTooManyError", SUniqueValuesTooManyError,
         "Классификация невозможна, т.к. слишком много разных значений атрибута %s (более %d)."},
        {"SNextRenderersMenuCaption", SNextRenderersMenuCaption, "Следующего вида"},
        {"SSnapFigureToGrid", SSnapFigureToGrid, "Подтяжка фигуры к сетке"},
        // documents/renderers/Renderer.h
        {"SRendererDataObject", SRendererDataObject, "Данные визуализатора"},
        // documents/renderers/RendererClass.h
        {"SDefaultRendererDescription", SDefaultRendererDescription, "Простая ненастраиваемая"},
        // documents/renderers/RenderersDataFile.h
        {"SRenderersDataSignature", SRenderersDataSignature, "Mirrowal Renderers Data"},
        {"SRenderersDataSignatureOld", SRenderersDataSignatureOld, "Terrova Renderers Data File"},
        {"SRenderersDataSaving", SRenderersDataSaving, "Сохранение данных визуализаторов..."},
        {"SRenderersDataLoading", SRenderersDataLoading, "Загрузка данных визуализаторов..."},
        // documents/states/Assembly.h
        {"SDefaultAssemblyCaption", SDefaultAssemblyCaption, "Собрание"},
        // documents/states/ContainerBookmarks.h
        {"SUndoAddBookmark", SUndoAddBookmark, "Добавление закладки"},
        {"SUndoDeleteBookmark", SUndoDeleteBookmark, "Удаление закладки"},
        {"SUndoClearBookmarks", SUndoClearBookmarks, "Удаление всех закладок"},
        {"SBookmarkDescription", SBookmarkDescription, "Закладка %d"},
    };
    // Goes through the rows in table order and does not stop at a mismatch, because the check in
    // the body is not fatal. One run therefore reports each text that differs, not just the first
    // one.
    for (const TTextCase& C : Cases) {
        // The checks share one source line and the same expressions, so without the trace a
        // failure would show the two texts but not the constant's name. The trace lives until the
        // end of the loop body, so a failure carries the name of its own row and not those of
        // earlier rows.
        SCOPED_TRACE(C.Name);
        // Compares the characters up to the terminating zero. EXPECT_EQ on two const char* would
        // compare addresses, which may differ for equal texts. The match is exact, with case,
        // spaces and letters such as "ё" in "Удаление слоёв" counting; an "е" there would fail. A
        // null pointer equals only another null pointer, so it does not pass for an empty text.
        EXPECT_STREQ(C.Actual, C.Expected);
    }
}

} // namespace ovl
