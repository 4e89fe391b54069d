#pragma once
// User attributes of a figure set: typed, named fields whose values every
// figure carries in one packed string. The definitions are undoable and are
// stored in property streams and in the compact stream form.

#include "figures/UndoTypes.h"
#include "platform/automation/TwinSlot.h"
#include "platform/dataset/FieldType.h"
#include "platform/dataset/Fields.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _xmlNode;

namespace ovl {

class TBytesStream;
class TDataSet;
class TEditableFigureSet;
class TFigureAttrs;
class TPropertyStream;
class TStream;
class TUndoManager;

/// Message: EndUpdate of an attribute without BeginUpdate.
inline constexpr const char* SFigureAttrEndUpdateWithoutBegin =
    "Невозможно вызвать метод EndUpdate без предшествующего вызова BeginUpdate";
/// Object names of the compact form's version check.
inline constexpr const char* SFigureAttrsObjName = "атрибуты фигур";
inline constexpr const char* SFigureAttrObjName = "атрибут фигур";
/// Undo captions.
inline constexpr TResStringRec SChangeAttrFieldType{"Изменение типа данных в атрибуте"};
inline constexpr TResStringRec SChangeAttrFieldName{"Изменение внутреннего имени атрибута"};
inline constexpr TResStringRec SChangeAttrDisplayName{"Изменение отображаемого имени атрибута"};
inline constexpr TResStringRec SChangeAttrDefaultValue{"Изменение значения атрибута по умолчанию"};
inline constexpr TResStringRec SChangeAttrReadOnly{"Изменение признака неизменяемости атрибута"};
inline constexpr TResStringRec SChangeAttrVisible{"Изменение видимости атрибута по умолчанию"};
inline constexpr TResStringRec SChangeAttrSize{"Изменение размера атрибута"};
inline constexpr TResStringRec SChangeAttrPrecision{
    "Изменение количества цифр после запятой вещественного атрибута"};
inline constexpr TResStringRec SChangeAttrParams{"Изменение параметров атрибута"};
inline constexpr TResStringRec SChangeAttrsParams{"Изменение параметров атрибутов"};
inline constexpr TResStringRec SAddAttr{"Добавление атрибута"};
inline constexpr TResStringRec SDeleteAttr{"Удаление атрибута"};
inline constexpr TResStringRec SMoveAttr{"Перемещение атрибута в списке"};
inline constexpr TResStringRec SClearAttrs{"Удаление всех атрибутов"};
inline constexpr TResStringRec SLoadAttrs{"Загрузка параметров атрибутов"};
inline constexpr TResStringRec SLoadAttr{"Загрузка параметров атрибута"};

/// Largest attribute size and precision.
inline constexpr std::int32_t MaxFigureAttrSize = 10000;
inline constexpr std::int32_t MaxFigureAttrPrecision = 20;

// -- Packed attribute values -------------------------------------------------
// One figure's values: pairs KEY #0 VALUE separated by #0 (a trailing #0 may
// follow). KEY is the field name with ASCII letters upper-cased.

/// The key of a field name in a packed string.
std::string PackedAttrKey(const std::string& FieldName);
/// The value of the first pair whose key is exactly Key; false when none.
bool GetPackedAttrValue(const std::string& Attrs, const std::string& Key, std::string& Value);
/// Cuts the first pair of Key out and puts (Key, Value) in front.
void SetPackedAttrValue(std::string& Attrs, const std::string& Key, const std::string& Value);
/// Size bytes at Data as two capital letters each ("A" + high half-byte,
/// "A" + low half-byte), in memory order.
std::string EncodePackedBytes(const void* Data, std::size_t Size);
/// Decodes exactly Size bytes into Data; false (Data untouched) unless Text
/// has exactly 2 * Size characters.
bool DecodePackedBytes(const std::string& Text, void* Data, std::size_t Size);

/// One user attribute. Free-standing (no list) or owned by a TFigureAttrs.
class TFigureAttr {
public:
    /// A string attribute named "Attr", visible; AAttrs (may be nullptr) is
    /// the owning list, which appends it itself (TFigureAttrs::Add).
    explicit TFigureAttr(TFigureAttrs* AAttrs = nullptr);
    ~TFigureAttr();
    TFigureAttr(const TFigureAttr&) = delete;
    TFigureAttr& operator=(const TFigureAttr&) = delete;

    /// Opens an update of the attribute; the outermost one starts an undo
    /// step named UndoCaption that restores all parameters at once.
    void BeginUpdate(const TUndoCaption& UndoCaption);
    /// Closes an update; Exception SFigureAttrEndUpdateWithoutBegin without
    /// one.
    void EndUpdate();
    /// Takes every parameter of Source (as one update).
    void Assign(const TFigureAttr& Source);

    /// Property-stream form: the eight keys, defaults omitted; loading goes
    /// through the property writes (invalid values are corrected).
    void SaveTo(TPropertyStream& Stream) const;
    void LoadFrom(TPropertyStream& Stream);
    /// Compact form (version 1); loading stores the values as read. A newer
    /// version raises EVersionMismatch.
    void SaveToStream(TStream& S) const;
    void LoadFromStream(TStream& S);

    /// The value type; writes of types other than ftString, ftInteger,
    /// ftBoolean, ftFloat, ftDate, ftTime, ftDateTime, ftLargeint are ignored.
    TFieldType FieldType() const { return FFieldType; }
    void SetFieldType(TFieldType Value);
    /// The internal name: Latin letters, digits and "_", not starting with a
    /// digit; other characters become "_", and "_" is appended while another
    /// attribute of the list has the name. An empty value is ignored.
    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& Value);
    /// The caption; empty when it equals the field name.
    const std::string& DisplayName() const { return FDisplayName; }
    void SetDisplayName(const std::string& Value);
    /// The default value as text.
    const std::string& DefaultValue() const { return FDefaultValue; }
    void SetDefaultValue(const std::string& Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    /// Shown in inspectors.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    /// 0 .. 10000 (clamped).
    std::int32_t Size() const { return FSize; }
    void SetSize(std::int32_t Value);
    /// Digits after the point of a float, 0 .. 20 (clamped).
    std::int32_t Precision() const { return FPrecision; }
    void SetPrecision(std::int32_t Value);
    /// The dataset field class of the type; nullptr for other types.
    TFieldClass FieldClass() const;
    /// The owning list; nullptr for a free-standing attribute.
    TFigureAttrs* Attrs() const { return FAttrs; }
    /// The automation twins (not owned).
    TTwinSlot& ComSlot() { return FCom; }

    /// The default value in the packed encoding of the type; false when the
    /// default is empty or invalid for the type, or the type has no encoding.
    bool PackedDefaultValue(std::string& Value) const;

private:
    friend class TFigureAttrs;
    /// Stores a parameter under its own undo step when it changes.
    template <class T> void Change(T& Field, const T& Value, PResStringRec Caption);

    TFigureAttrs* FAttrs;
    TTwinSlot FCom;
    TFieldType FFieldType = ftString;
    std::string FFieldName = "Attr";
    std::string FDisplayName;
    std::string FDefaultValue;
    bool FReadOnly = false;
    bool FVisible = true;
    std::int32_t FSize = 0;
    std::int32_t FPrecision = 0;
    std::int32_t FUpdateCount = 0;
};

/// An ordered list of attributes that owns them. The editable figure set's
/// list (TFigureSetAttrs) reaches the set's undo manager and the figures'
/// packed values.
class TFigureAttrs {
public:
    TFigureAttrs();
    virtual ~TFigureAttrs();
    TFigureAttrs(const TFigureAttrs&) = delete;
    TFigureAttrs& operator=(const TFigureAttrs&) = delete;

    /// The manager that records changes; nullptr here.
    virtual TUndoManager* GetUndoManager() { return nullptr; }
    /// The packed values of record Item; false here.
    virtual bool GetItemAttrs(void* Item, std::string& Attrs);
    /// Stores the packed values of record Item; nothing here.
    virtual void SetItemAttrs(void* Item, const std::string& Attrs);

    int Count() const { return static_cast<int>(FAttrs.size()); }
    /// The attribute at Index (0-based); EListError out of range.
    TFigureAttr& Item(int Index) const;
    TFigureAttr& operator[](int Index) const { return Item(Index); }
    /// The index of Attr in the list; -1 when it is not in it.
    int IndexOf(const TFigureAttr* Attr) const;

    /// A new attribute appended (undo deletes it).
    TFigureAttr* Add();
    /// Deletes and frees the attribute at Index (undo puts a copy back).
    void Delete(int Index);
    /// Moves the attribute at FromIndex to ToIndex.
    void Move(int FromIndex, int ToIndex);
    /// Deletes every attribute, each one recorded, as one step.
    void Clear();
    /// Start / Finish of the undo manager, when there is one.
    void BeginUpdate(const TUndoCaption& UndoCaption);
    void EndUpdate();
    /// Takes the whole list of Source (as one update).
    void Assign(const TFigureAttrs& Source);

    /// Property-stream form: "Count" and the directories "Attr_0" ...
    virtual void SaveTo(TPropertyStream& Stream) const;
    virtual void LoadFrom(TPropertyStream& Stream);
    /// Compact form (version 1).
    void SaveToStream(TStream& S) const;
    void LoadFromStream(TStream& S);

    /// One child element "Attribute" of Node per attribute.
    void ExportToXmlNode(_xmlNode* Node) const;
    /// A child "Attrs" of Node holding one "Attrs" element per attribute
    /// whose value (from AAttrs, else its default text) is not empty.
    /// Nothing for empty AAttrs.
    void ExportValuesToXmlNode(_xmlNode* Node, const std::string& AAttrs) const;
    /// The packed default values of the attributes that have a valid one.
    std::string GetDefaultPackedValues() const;

    /// One dataset field per attribute, in list order, tagged with its index.
    void CreateFields(TDataSet* Dataset);
    /// Reads the attribute value of Field for record Item into Buffer (the
    /// field's native form); with Buffer nullptr only whether Field is an
    /// attribute field. False when the field or the record has none.
    bool GetFieldData(TField* Field, void* Item, void* Buffer);
    /// Writes the attribute value of Field for record Item from Buffer; the
    /// pair goes first in the packed string. False when it cannot.
    bool SetFieldData(TField* Field, void* Item, const void* Buffer);

    /// The automation twins (not owned).
    TTwinSlot& ComSlot() { return FCom; }

private:
    friend class TFigureAttr;
    /// The undo method of an attribute's update: index, then compact form.
    void RestoreAttr(TBytesStream& Stream);
    /// The undo method of Delete: inserts a new attribute at the index.
    void InsertAttr(TBytesStream& Stream);
    /// The attribute of a field's tag, checked against the field's type
    /// and the record's packed string.
    TFigureAttr* FieldAttr(const TField& Field);

    TTwinSlot FCom;
    std::vector<std::unique_ptr<TFigureAttr>> FAttrs;
};

/// The attribute list of an editable figure set: its undo manager and the
/// packed values of its figures.
class TFigureSetAttrs : public TFigureAttrs {
public:
    /// The list of AFigureSet (not owned; the set owns the list).
    explicit TFigureSetAttrs(TEditableFigureSet* AFigureSet) : FFigureSet(AFigureSet) {}
    TUndoManager* GetUndoManager() override;
    /// Item is a TFigure; false unless its set is an editable set.
    bool GetItemAttrs(void* Item, std::string& Attrs) override;
    void SetItemAttrs(void* Item, const std::string& Attrs) override;
    TEditableFigureSet* FigureSet() const { return FFigureSet; }

private:
    TEditableFigureSet* FFigureSet;
};

/// Makes a field of FieldClass owned by Dataset with the given name, label,
/// flags and design-time tag; Size (when not negative) is the precision of a
/// float field and the size of any other.
TField* CreateDataSetField(TDataSet& Dataset, TFieldClass FieldClass, const std::string& FieldName,
                           int Tag, int Size, bool Visible, bool ReadOnly,
                           const std::string& DisplayLabel);

} // namespace ovl
