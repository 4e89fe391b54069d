/*
 * Holds the Russian texts of the calculator as UTF-8 literals: first the labels, columns and
 * buttons that the form's constructor sets, then the descriptions shown beside the functions in
 * its list. The form turns them into Qt strings with QString::fromUtf8() or ToQString(), so the
 * source must stay in UTF-8. As inline constants they can be included in several sources without a
 * second definition.
 */
#pragma once
// Texts of the calculator dialog and the descriptions of its functions.

namespace ovl {

// TVisualCalcForm
inline constexpr const char* SCalcLabelMain = "Выражение:";
inline constexpr const char* SCalcLabelValue = "Значение:";
inline constexpr const char* SCalcLabelAvailable = "Доступные функции и константы:";
// This and the next text head the list's two columns, in this order.
inline constexpr const char* SCalcColumnName = "Название";
inline constexpr const char* SCalcColumnDescription = "Описание";
inline constexpr const char* SCalcButtonOk = "ОК";
inline constexpr const char* SCalcButtonCancel = "Отмена";
inline constexpr const char* SCalcButtonCalc = "Вычислить";

// VisualCalcFunctions()
inline constexpr const char* SAggregateAvg = "Среднее арифметическое всех значений поля";
// The four aggregate texts speak of all values of one field; the form offers such functions only
// while it has an active dataset.
inline constexpr const char* SAggregateMax = "Максимальное из всех значений поля";
inline constexpr const char* SAggregateMin = "Минимальное из всех значений поля";
inline constexpr const char* SAggregateSum = "Сумма всех значений поля";
inline constexpr const char* SFunctionPi = "Число Пи";
inline constexpr const char* SFunctionAbs = "Модуль числа";
inline constexpr const char* SFunctionArcCos = "Арккосинус аргумента";
inline constexpr const char* SFunctionArcSin = "Арксинус аргумента";
inline constexpr const char* SFunctionArcTan = "Арктангенс аргумента";
// Rounds up, where others below round down, to the nearest or towards zero. They differ for
// negative numbers: -2.5 goes up to -2, down to -3 and towards zero to -2.
inline constexpr const char* SFunctionCeil = "Округление вверх";
inline constexpr const char* SFunctionChr = "Символ с заданным кодом";
inline constexpr const char* SFunctionCos = "Косинус аргумента";
// Describes the fractional part of a number, not a rounding.
inline constexpr const char* SFunctionFix = "Дробная часть числа";
inline constexpr const char* SFunctionFloor = "Округление вниз";
inline constexpr const char* SFunctionIf = "Значение по условию";
inline constexpr const char* SFunctionIsNull = "Нет значения";
inline constexpr const char* SFunctionLeft = "Выделение подстроки слева";
inline constexpr const char* SFunctionLength = "Длина строки";
inline constexpr const char* SFunctionLn = "Натуральный логарифм";
inline constexpr const char* SFunctionLoCase = "Перевод в нижний регистр";
inline constexpr const char* SFunctionLog10 = "Логарифм по основанию 10";
inline constexpr const char* SFunctionLog2 = "Логарифм по основанию 2";
inline constexpr const char* SFunctionMiddle = "Выделение подстроки";
// The smallest of a set of given values, unlike the aggregate text above, which speaks of a
// field's values.
inline constexpr const char* SFunctionMin = "Минимум из набора значений";
inline constexpr const char* SFunctionMax = "Максимум из набора значений";
inline constexpr const char* SFunctionMaxInt = "Максимальное целое";
inline constexpr const char* SFunctionMaxReal = "Максимальное вещественное";
inline constexpr const char* SFunctionPos = "Позиция вхождения строки";
inline constexpr const char* SFunctionRight = "Выделение подстроки справа";
inline constexpr const char* SFunctionRound = "Округление до ближайшего";
inline constexpr const char* SFunctionSign = "Знак числа (-1,0,1)";
inline constexpr const char* SFunctionSin = "Синус аргумента";
inline constexpr const char* SFunctionSqr = "Квадрат аргумента";
inline constexpr const char* SFunctionSqrt = "Корень квадратный";
// Value to string; the text for string to value, further down, is its reverse.
inline constexpr const char* SFunctionStr = "Значение в строку";
inline constexpr const char* SFunctionString = "Размножение строки N раз";
inline constexpr const char* SFunctionTan = "Тангенс аргумента";
inline constexpr const char* SFunctionToday = "Сегодняшняя дата";
inline constexpr const char* SFunctionTrim = "Удаление крайних пробелов";
inline constexpr const char* SFunctionTrimLeft = "Удаление начальных пробелов";
inline constexpr const char* SFunctionTrimRight = "Удаление конечных пробелов";
inline constexpr const char* SFunctionTrunc = "Округление к нулю";
inline constexpr const char* SFunctionUpCase = "Перевод в верхний регистр";
inline constexpr const char* SFunctionVal = "Строка в значение";
inline constexpr const char* SFunctionWordCase = "Регистр как в именах";

} // namespace ovl
