#pragma once
// Questions about the items of fonts by handle: they load the font's items
// when needed and answer neutrally (null, empty, 0, false) for a handle or
// item that names nothing.

#include "exfonts/fonts/ExDrawParams.h"
#include "exfonts/fonts/ExFontManager.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <string>

namespace ovl {

class TCustomSymbol;
class TExFontFigure;

/// Loads the font's items, then the item at ItemCode; null outside the slots,
/// for an empty slot or no font.
TExFontItem* GetExFontItemPointer(ExFontManager& Manager, HExFont Handle, int ItemCode);
/// Whether the item exists.
bool IsExistSymbol(ExFontManager& Manager, HExFont Handle, int SymbolNumber);
/// State StateNumber of scale ScaleIndex (the name drops the leading
/// underscore of the system's, which C++ reserves); null without the item. Raises for
/// indexes outside the item's scales and states.
TCustomSymbol* GetExFontItemStatePointer(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                         int StateNumber, int ScaleIndex);
/// The figures of the state's first list (the period's for lines); 0
/// without a state.
int GetExFontItemStateFigureCount(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                  int StateNumber, int ScaleIndex);
/// Figure FigureNumber of the state's first list; null without a state.
/// Raises for a figure number outside the list.
TExFontFigure* GetExFontItemStateFigurePointer(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                               int StateNumber, int ScaleIndex, int FigureNumber);
/// The item's name; empty without one.
std::string GetExSymbolDescription(ExFontManager& Manager, HExFont Handle, int ItemCode);
/// The item's caps with its radius brought up to date, all zero without it.
/// True when the item exists or the handle is a built-in set's, whose caps
/// come from the built-in signs' tables.
bool GetExSymbolCaps(ExFontManager& Manager, HExFont Handle, int ItemCode,
                     TExFontItemCaps& ExFontItemCaps);
/// The item's state count for a listed font, else 0.
int GetExSymbolStateCount(ExFontManager& Manager, HExFont Handle, int ItemCode);
/// The name of state Number of scale 0, else empty.
std::string GetExSymbolStateName(ExFontManager& Manager, HExFont Handle, int ItemCode, int Number);
/// The contact count of GetExSymbolCaps; 0 when that gives false.
int GetExSymbolContactCount(ExFontManager& Manager, HExFont Handle, int ItemCode);
/// The model position of contact Number of the point symbol DrawRecord
/// names, inserted at (X, Y) with DrawRecord's turn and mirror at the scale
/// DeviceScale × Size (DeviceScale recomputed from the item's map scale with
/// RecalcScale). False for another font type, no item or no such contact.
bool GetExSymbolContactPos(ExFontManager& Manager, HExFont Handle, double X, double Y, int Number,
                           TExDrawParams& DrawRecord, double& XContactPos, double& YContactPos,
                           double DeviceScale, bool RecalcScale);
/// GetExSymbolContactPos with a Latin letter naming the contact (A and a 0,
/// B and b 1, ...); false for any other character.
bool GetExSymbolContactPosByName(ExFontManager& Manager, HExFont Handle, double X, double Y,
                                 char Name, TExDrawParams& DrawRecord, double& XContactPos,
                                 double& YContactPos, double DeviceScale, bool RecalcScale);
/// The name of contact Number of a point symbol; empty otherwise.
std::string GetExSymbolContactDescription(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                          int Number);
/// The same with a Latin letter; empty for another character.
std::string GetExSymbolContactDescriptionByName(ExFontManager& Manager, HExFont Handle,
                                                int ItemCode, char Name);
/// The name of replaceable colour Number; empty otherwise.
std::string GetExSymbolColorDescription(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                        int Number);
/// Names contact Number of a point symbol (the list padded with empty names)
/// when the font may be changed (may ask for its password). True when set.
bool SetExSymbolContactDescription(ExFontManager& Manager, HExFont Handle, int ItemCode, int Number,
                                   const std::string& Description);
/// Names replaceable colour Number, as above, for any font type.
bool SetExSymbolColorDescription(ExFontManager& Manager, HExFont Handle, int ItemCode, int Number,
                                 const std::string& Description);
/// The number of distinct text placeholders over all states; 0 without the
/// item.
int GetExSymbolTextCount(ExFontManager& Manager, HExFont Handle, int ItemCode);
/// The number of the Number-th placeholder over all states; 0 without one.
std::int32_t GetExSymbolTextNumber(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                   int Number);
/// GetExSymbolTextCount over one state.
int GetExSymbolTextCountEx(ExFontManager& Manager, HExFont Handle, int ItemCode, int StateIndex,
                           int ScaleIndex);
/// GetExSymbolTextNumber over one state.
std::int32_t GetExSymbolTextNumberEx(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                     int Number, int StateIndex, int ScaleIndex);
/// The item's scale count for a listed font, else 1.
int GetExSymbolScaleCount(ExFontManager& Manager, HExFont Handle, int ItemCode);
/// The value of scale Number for a listed font, else 1.
double GetExSymbolScaleValue(ExFontManager& Manager, HExFont Handle, int ItemCode, int Number);
/// How many of the colours 0-3 the state uses; 0 without the item.
int GetExSymbolAdjustColorCountEx(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                  int StateIndex, int ScaleIndex);
/// The Index-th (from 0) colour among 0-3 the state uses, in rising order;
/// -1 when there is none.
int GetExSymbolAdjustColorNumberEx(ExFontManager& Manager, HExFont Handle, int ItemCode, int Index,
                                   int StateIndex, int ScaleIndex);
/// The colours (bit i for colour i) the chosen states use: ScaleIndex -1
/// every scale, StateIndex -1 every state of a scale; 0 without the item.
std::uint8_t GetExSymbolAdjustColorSet(ExFontManager& Manager, HExFont Handle, int ItemCode,
                                       int StateIndex, int ScaleIndex);
/// The pixels, relative to the insertion point, that a sign drawn with
/// DrawRecord covers at DeviceScale (a default box by font type when the
/// item, scale or state is missing). Top is the device offset of the design
/// box's lower edge and Bottom that of its upper edge (device y grows
/// downwards), each pushed out by half a pixel, so Top is not below Bottom:
/// the callers that place signs take them in this order.
void GetExSymbolBoundsRect(ExFontManager& Manager, HExFont Handle, TExDrawParams& DrawRecord,
                           double DeviceScale, TRect& ARect);
/// For a fill font: true when the state exists and keeps its back colour,
/// which then goes to Color; Color is white otherwise.
bool GetExSymbolFixedBackColor(ExFontManager& Manager, HExFont Handle, int ItemCode, int StateIndex,
                               TColor& Color, int ScaleIndex);
/// Whether a sign keeps its own back colour: always for fonts that are not
/// fills; for the built-in fills from sign 9 on; for a fill item unless the
/// state exists without FixBkColor.
bool IsExSymbolFixedBackColor(ExFontManager& Manager, HExFont Handle, int ItemCode, int StateIndex,
                              int ScaleIndex);

} // namespace ovl
