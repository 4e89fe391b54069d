/*
 * Holds the Russian captions, prompts, hints and mask samples of the browser item dialogs as
 * compile-time constants, grouped by the dialog they belong to. Being inline, they can be included
 * by many source files and still have one definition between them. The texts are UTF-8, and the
 * calculated field and mask forms decode them with QString::fromUtf8 before showing them. An
 * ampersand marks the letter after it as a keyboard shortcut. Texts such as OK repeat under a
 * separate name for each dialog, so one can be changed without touching the others.
 */
#pragma once
// Texts of the browser item dialogs.

namespace ovl {

// TBrowserItemForm
inline constexpr const char* SItemFormCaption = "Свойства элемента просмотра";
inline constexpr const char* SExampleCaption = "Пример";
inline constexpr const char* SViewGroup = "Способ ввода";
inline constexpr const char* SDirectList = "(Прямое задание)";
// Two prompts for one setting: this one speaks of the width alone, the next of width and height,
// so the choice between them has to match what can be entered.
inline constexpr const char* SSizeWidth = "Ширина элемента ввода:";
inline constexpr const char* SSizeAll = "Ширина и высота элемента ввода:";
inline constexpr const char* SItemOK = "OK";
inline constexpr const char* SItemCancel = "Отмена";
// The closing dots follow the desktop custom for a command that asks for more in another dialog;
// the same holds for the other texts here that end in dots.
inline constexpr const char* SItemFont = "&Шрифт...";
// Fourteen page titles known only by position, from 0 for "Общие" to 13 for "Дата/время".
// Inserting or moving one shifts the index of the titles behind it, so code that picks a title by
// index has to change along with the array.
inline constexpr const char* SItemSheetCaptions[] = {
    "Общие",        "Способ ввода", "Двоичный просмотр", "Связь", "Переключатель",     "Справочник",
    "Редактор",     "RTF-редактор", "Изображение",       "Текст", "Выпадающий список", "Целые",
    "Вещественные", "Дата/время",
};
// Nine link kinds, indexes 0 to 8. The brackets give the relation between the main and the linked
// rows: in M:1 many main rows share one linked row, in 1:M one main row has many, and in M:N both
// sides may have many. Several captions share a relation and differ in what the user may do, so
// the relation alone does not identify an entry.
inline constexpr const char* SSubModeCaptions[] = {
    "Кнопка только перехода (1:1, M:1)",   "Кнопка с выбором связи (1:1, M:1)",
    "Кнопка с удалением связи (1:1, M:1)", "Подтаблица с правкой (1:M)",
    "Связанная запись с правкой (1:1)",    "Список связей без правки (M:N)",
    "Подчиненная подтаблица (1:1)",        "Подчиненная подтаблица  (1:M)",
    "Подтаблица со связями (M:N)",
};
// Left, right, centre in that order: the centred entry is index 2 and does not stand between the
// other two. Code that turns an index into an alignment must count the same way.
inline constexpr const char* SAlignmentCaptions[] = {"По левому краю", "По правому краю",
                                                     "По центру"};
// Index 0 keeps both parts, 1 the time alone and 2 the date alone. The time comes before the date
// here, the reverse of the wording in the first caption.
inline constexpr const char* SDateTimeStyleCaptions[] = {"Дата и время", "Только время",
                                                         "Только дата"};
// Ordered from coarse to fine, each entry adding one part to the one before: the same moment reads
// 19:27, then 19:27:28, then 19:27:28.125.
inline constexpr const char* STimeViewCaptions[] = {"ЧЧ:ММ - минуты", "ЧЧ:ММ:СС - секунды",
                                                    "ЧЧ:ММ:СС.МММ - миллисекунды"};
// Twelve ways of input start here. Their order is not that of SItemSheetCaptions, where binary
// view comes early and the numbers late, so a way and its page cannot be matched by position.
inline constexpr const char* SViewString = "С &клавиатуры в строке ввода";
inline constexpr const char* SViewInteger = "Ввод &целых чисел";
inline constexpr const char* SViewFloat = "Ввод &вещественных чисел";
inline constexpr const char* SViewDateTime = "Ввод &даты и времени";
// The user reads "drop-down list" here, the same words as the page title at index 10 of
// SItemSheetCaptions; a change of wording should be made in both places.
inline constexpr const char* SViewRadioGroup = "&Выпадающий список";
inline constexpr const char* SViewCheck = "&Переключатель";
inline constexpr const char* SViewLookupCombo = "По справ&очнику";
inline constexpr const char* SViewMemo = "&Многострочный редактор";
inline constexpr const char* SViewRichEdit = "Р&едактор RTF";
inline constexpr const char* SViewImage = "&Графическое изображение";
inline constexpr const char* SViewBinary = "Дво&ичный просмотр";
inline constexpr const char* SViewLink = "Под&таблица или связь";
// When a prompt like this goes into a QLabel, the ampersand works only if the label is given a
// buddy control. Without a buddy the label prints the ampersand as an ordinary character.
inline constexpr const char* SLabelDatasetField = "&Поле набора данных:";
inline constexpr const char* SLabelDescription = "&Заголовок:";
inline constexpr const char* SLabelColumnName = "Заголовок &колонки:";
inline constexpr const char* SLabelDefaultText = "Значение по &умолчанию:";
inline constexpr const char* SLabelAlignment = "&Выравнивание:";
inline constexpr const char* SCheckVisible = "В&идимый";
inline constexpr const char* SCheckReadOnly = "Только &чтение";
inline constexpr const char* SCheckRequired = "&Обязательный для ввода";
inline constexpr const char* SLabelColWidth = "Ширина &колонки в таблице:";
// The escaped quotes are part of the text, and the shortcut letter stands inside them.
inline constexpr const char* SLabelValueChecked = "Значения \"&истина\":";
inline constexpr const char* SLabelValueUnchecked = "Значения \"&ложь\":";
inline constexpr const char* SButtonDefaultValues = "&Установить по умолчанию";
inline constexpr const char* SCheckWordWrap = "&Перенос по словам";
inline constexpr const char* SCheckHScroller = "&Горизонтальная полоса прокрутки";
inline constexpr const char* SCheckVScroller = "&Вертикальная полоса прокрутки";
inline constexpr const char* SCheckHideScrollers = "&Скрывать полосы прокрутки";
inline constexpr const char* SCheckPlainText = "Плоский &текст";
inline constexpr const char* SCheckAutoDraw = "&Автоматическая прорисовка";
inline constexpr const char* SCheckCenterImage = "По &центру";
inline constexpr const char* SCheckStretchImage = "&Растягивать";
inline constexpr const char* SLabelBytePerRow = "&Байт в строке:";
inline constexpr const char* SCheckShowAddress = "Показывать &адрес";
inline constexpr const char* SCheckShowText = "Показывать &текст";
inline constexpr const char* SCheckCtrlAsDot = "&Управляющие символы точками";
inline constexpr const char* SLabelInterface = "&Интерфейс:";
inline constexpr const char* SLabelItemDatabase = "&База данных:";
inline constexpr const char* SLabelDataset = "&Набор данных:";
inline constexpr const char* SLabelListField = "&Поле значений:";
inline constexpr const char* SLabelListItems = "&Список значений:";
inline constexpr const char* SLabelEditFormat = "&Маска ввода:";
inline constexpr const char* SButtonEditMask = "&Изменить...";
// The four prompts from here keep two things apart: the texts the user sees and the values that
// are stored. The first pair asks for the fields that supply them, the second for the lists
// themselves.
inline constexpr const char* SLabelRadioItemsField = "Поле &текстов:";
inline constexpr const char* SLabelRadioValuesField = "Поле &значений:";
inline constexpr const char* SLabelRadioItems = "Показываемые &тексты:";
inline constexpr const char* SLabelRadioValues = "Хранимые з&начения:";
inline constexpr const char* SLabelLookupDataset = "&Набор данных справочника:";
inline constexpr const char* SButtonLookupParams = "Параметры...";
inline constexpr const char* SLabelLookupLink = "&Ключевое поле:";
inline constexpr const char* SLabelLookupFields = "По&казываемые поля:";
inline constexpr const char* SButtonAddField = "&Добавить";
inline constexpr const char* SButtonAddAllFields = "&Все";
inline constexpr const char* SLabelDropDownAlign = "Выравнивание с&писка:";
inline constexpr const char* SLabelDropDownWidth = "&Ширина списка:";
inline constexpr const char* SCheckRange = "Проверять &диапазон значений";
inline constexpr const char* SLabelMinValue = "&Минимум:";
inline constexpr const char* SLabelMaxValue = "М&аксимум:";
inline constexpr const char* SLabelDisplayFormat = "&Формат отображения:";
inline constexpr const char* SLabelPrecision = "&Точность (цифр):";
inline constexpr const char* SLabelDateTimeStyle = "&Вид значения:";
inline constexpr const char* SLabelTimeView = "&Точность времени:";
inline constexpr const char* SLabelSubMode = "&Вид связи:";
inline constexpr const char* SButtonMultiLinks = "Cвяз&и по условиям...";

// TBrowserItemsForm
inline constexpr const char* SMainItemsCaption = "Главные элементы просмотра";
// The %s is the place for one string, shown between the quotes. A new wording has to keep exactly
// one %s, or the text no longer fits the argument it is formatted with.
inline constexpr const char* SDatasetItemsCaption = "Элементы просмотра \"%s\"";
inline constexpr const char* SItemsOK = "OK";
inline constexpr const char* SItemsCancel = "Отмена";
inline constexpr const char* SNewSeparator = "Разделитель";
// The lists' column titles.
inline constexpr const char* SColumnCaption = "Описание";
inline constexpr const char* SColumnField = "Поле";
inline constexpr const char* SColumnCalcName = "Имя";
inline constexpr const char* SColumnExpression = "Выражение";
inline constexpr const char* SActionItemProperties = "&Свойства поля...";
// The \r\n breaks the hint into two lines, which keeps it narrow; the other hints for these item
// actions are split the same way.
inline constexpr const char* SHintItemProperties = "Свойства\r\nполя";
inline constexpr const char* SActionMakeDefault = "&Поля по умолчанию";
inline constexpr const char* SHintMakeDefault = "Установить поля\r\nпо умолчанию";
inline constexpr const char* SActionItemAdd = "&Добавить поле...";
inline constexpr const char* SHintItemAdd = "Добавить\r\nполе";
inline constexpr const char* SActionSeparatorAdd = "Добавить разделитель...";
inline constexpr const char* SHintSeparatorAdd = "Добавить\r\nразделитель";
inline constexpr const char* SActionItemDelete = "Удалить";
inline constexpr const char* SHintItemDelete = "Удалить\r\nполе";
inline constexpr const char* SActionCalcFieldAdd = "&Добавить...";
// The calculated field hints name their object in full because the action texts beside them say
// only add, remove or change.
inline constexpr const char* SHintCalcFieldAdd = "Добавить вычисляемое поле";
inline constexpr const char* SActionCalcFieldRemove = "&Удалить";
inline constexpr const char* SHintCalcFieldRemove = "Удалить вычисляемое поле";
inline constexpr const char* SActionCalcFieldEdit = "&Изменить...";
inline constexpr const char* SHintCalcFieldEdit = "Изменить вычисляемое поле";

// TBrowserFieldForm
inline constexpr const char* SFieldFormCaption = "Выбор полей";
inline constexpr const char* SFieldFormList = "Доступные поля:";
inline constexpr const char* SFieldFormOK = "OK";
inline constexpr const char* SFieldFormCancel = "Отмена";

// TBrowserSeparatorForm
inline constexpr const char* SSeparatorCaption = "Свойства разделителя";
inline constexpr const char* SSeparatorText = "&Текст разделителя:";
inline constexpr const char* SSeparatorVisible = "Виден в диалоге/таблице";
inline constexpr const char* SSeparatorOK = "OK";
inline constexpr const char* SSeparatorCancel = "Отмена";

// TBrowserItemLinksForm
inline constexpr const char* SLinksCaption = "Множественные связи";
inline constexpr const char* SLinksDefault = "По умолчанию...";
inline constexpr const char* SLinksAdd = "Добавить...";
inline constexpr const char* SLinksEdit = "Изменить...";
inline constexpr const char* SLinksDelete = "Удалить";
inline constexpr const char* SLinksOK = "OK";
inline constexpr const char* SLinksCancel = "Отмена";

// TBrowserItemLinkForm
inline constexpr const char* SDefaultLinkCaption = "Связь по умолчанию";
inline constexpr const char* SDefaultLinkOK = "OK";
inline constexpr const char* SDefaultLinkCancel = "Отмена";

// TBrowserItemConditionalLinkForm
inline constexpr const char* SConditionalLinkCaption = "Условная связь";
inline constexpr const char* SConditionLabel = "&Условие связи по атрибутам:";
inline constexpr const char* SConditionalLinkOK = "OK";
inline constexpr const char* SConditionalLinkCancel = "Отмена";

// TBrowserLinkFrame
inline constexpr const char* SLabelLinkDataset = "&Подчиненный набор данных:";
inline constexpr const char* SLabelLinkField = "Поле &связи:";
inline constexpr const char* SLabelFilter = "Фильтр:";
// This prompt and the next belong together: a link through an intermediate dataset, as an M:N
// relation needs, takes one field towards the main dataset and another towards the subordinate
// one.
inline constexpr const char* SLabelInterDataset = "Про&межуточный набор данных:";
inline constexpr const char* SLabelInterFields = "Поля с&вязи с глав. и подчин.набором:";

// TBrDictParams
inline constexpr const char* SDictParamsCaption = "Параметры справочника \"%s\"";
// This caption and the heading below it each have room for one string at %s, here inside quotes
// and there without them.
inline constexpr const char* SParameterHeading = "Параметр %s";
inline constexpr const char* SValueFromField = "Значение из поля";
inline constexpr const char* SDictParamsOK = "ОК";
inline constexpr const char* SDictParamsCancel = "Отмена";

// TCalcFieldPropertiesForm
inline constexpr const char* SCalcFieldCaption = "Вычисляемое поле";
// The four prompts of this dialog use different shortcut letters, so each one leads straight to
// the control that AddCalcFieldLabel made its buddy.
inline constexpr const char* SCalcFieldName = "&Имя вычисляемого поля:";
inline constexpr const char* SCalcFieldType = "&Тип поля:";
inline constexpr const char* SCalcFieldSize = "&Размер:";
inline constexpr const char* SCalcFieldExpression = "&Выражение над другими атрибутами:";
inline constexpr const char* SCalcFieldOK = "OK";
inline constexpr const char* SCalcFieldCancel = "Отмена";
// These texts reach the type list only through CalcFieldTypeTable, which fixes the order of the
// rows and spells "BCD" itself. The eleven texts here and that literal make the twelve rows. A new
// type needs a row in the table as well as a text here, and reordering these lines changes nothing
// on screen.
inline constexpr const char* SFieldTypeString = "Строка";
inline constexpr const char* SFieldTypeInteger = "Целое";
inline constexpr const char* SFieldTypeSmallint = "Целое (короткое)";
inline constexpr const char* SFieldTypeWord = "Целое (слово)";
inline constexpr const char* SFieldTypeBoolean = "Логическое";
inline constexpr const char* SFieldTypeFloat = "Вещественное";
inline constexpr const char* SFieldTypeCurrency = "Валюта";
inline constexpr const char* SFieldTypeDate = "Дата";
inline constexpr const char* SFieldTypeTime = "Время";
inline constexpr const char* SFieldTypeDateTime = "Дата и время";
inline constexpr const char* SFieldTypeVariant = "Вариант";

// TMaskEditForm
inline constexpr const char* SMaskEditCaption = "Редактор маски для редактирования текста";
inline constexpr const char* SLabelMask = "&Маска для ввода текста:";
inline constexpr const char* SLabelSamples = "&Образцы масок:";
inline constexpr const char* SLabelTest = "&Тестирование маски:";
inline constexpr const char* SLabelBlank = "Символ для &пустых мест:";
// Ticked, the box puts 1 into the second field of the mask, cleared it puts 0: "!90:00;1;_"
// against "!90:00;0;_".
inline constexpr const char* SSaveMaskCheck = "Хранить &форматирующие символы";
inline constexpr const char* SMasksButton = "&Загрузить образцы масок...";
inline constexpr const char* SMaskOK = "OK";
inline constexpr const char* SMaskCancel = "Отмена";
inline constexpr const char* SGroupBox1 = "P.S. Допустимые символы";
// One text with line breaks, shown by a single label in the group box. The signs come in pairs: 0,
// L, A and C demand a character, while 9, l, a and c let the place stay empty. The last line needs
// two backslashes in the source to show one.
inline constexpr const char* SMaskCharacters = "0 - цифра, обязательна\n"
                                               "9 - цифра, может отсутствовать\n"
                                               "# - цифра или знак + -\n"
                                               "L - буква, обязательна\n"
                                               "l - буква, может отсутствовать\n"
                                               "A - буква или цифра, обязательна\n"
                                               "a - буква или цифра\n"
                                               "C - любой символ, обязателен\n"
                                               "c - любой символ\n"
                                               "> < <> - верхний, нижний, любой регистр\n"
                                               "! - без ведущих пробелов\n"
                                               "\\ - следующий символ как есть";
inline constexpr const char* SOpenTitle = "Загрузка образцов масок";
// Descriptions and patterns alternate between the bars, so the four parts make two filters. The
// pattern *.dem goes with the default extension "dem" that MasksClick sets.
inline constexpr const char* SOpenFilter = "Маски редактирования (*.dem)|*.dem|Все файлы (*.*)|*.*";
// Message of the exception that ReadMaskSamples throws when a line of a sample file lacks its two
// bars.
inline constexpr const char* SInvalidMask = "Неверная маска";
// Each entry is "description | text | mask", and the two bars are what the MaskSample functions
// split on. The text is written without fixed characters: 701234567 under "!000 000 000" is shown
// as 701 234 567. The mask ends in two fields, a flag for keeping the fixed characters and the
// blank character. Doubled backslashes are C++ escapes; the mask gets one, which makes the next
// character literal. DefaultMaskSamples does not check the entries, so a new one must have both
// bars.
inline constexpr const char* SDefaultSamples[] = {
    "Телефон московский | 1550437 | !000-00-00;1;_",
    "Телефон федеральный | 4951550437 | !\\(999\\)\\-000-0000;1;_",
    "Телефон сотовый | 9131234567 | !000\\-000-0000;1;_",
    "Телефон городской | 651386 | !00-00-00;1;_",
    "Почтовый индекс | 634000 | !000000;1;_",
    "Дата | 011008 | !99/99/00;1;_",
    "Время без секунд | 1927 | !90:00;1;_",
    "Время полное | 192728 | !90:00:00;1;_",
    "Время с миллисекундами | 192728125 | !90:00:00.000;1;_",
    "Номер внутреннего паспорта | 6900123456 | !0000 000000;1;_",
    "Номер заграничного паспорта | 621234567 | !00 № 0000000;1;_",
    "ИНН (индивидуальный налоговый номер) | 70011122233 | !000 000 000 00;1;_",
    "КПП (под причины постановки на учёт) | 701234567 | !000 000 000;1;_",
};

} // namespace ovl
