#pragma once
// What the data model can hold, checked before anything is written: names
// that are there, service names that are identifiers, a value type chosen,
// no name twice, and texts that fit their columns.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TADOConnection;
class TADOQuery;
class TAttribute;
class TDataType;
struct TStoredModel;

/// The editor field a refusal is about.
enum TModelField { mfNone, mfLogicalName, mfPhysicalName, mfDataType, mfAttributes };

/// Why an entry cannot be written; an empty Message means it can.
struct TModelRefusal {
    std::string Message; ///< Russian: what is wrong and what to do
    TModelField Field = mfNone;
    /// True when something is wrong.
    explicit operator bool() const { return !Message.empty(); }
};

/// The names and the parent of a type already in the model.
struct TTypeNames {
    int ID = 0;
    std::string LogicalName;
    std::string PhysicalName;
    int ParentTypeID = 0; ///< 0 for none
};

/// The names and parent of the current row of a query on DictObjectTypes.
TTypeNames ReadTypeNames(const TADOQuery& row);

/// The checks, with the widths of the name columns as the server declares
/// them (a column without a known width takes any length).
class TModelRules {
public:
    /// Reads the declared widths of the columns of DictObjectTypes and
    /// Attribute; a server that cannot tell leaves them unknown.
    static TModelRules Read(TADOConnection& connection);

    /// Width of `column` in `table` in characters; 0 when unknown. Names
    /// are compared without regard to case.
    int Limit(std::string_view table, std::string_view column) const;
    /// Declares the width of a column (characters, 0: unknown).
    void SetLimit(std::string_view table, std::string_view column, int characters);

    /// What keeps `attribute` out of a type whose other attributes are
    /// `siblings` (names compared without regard to case).
    TModelRefusal CheckAttribute(const TAttribute& attribute,
                                 const std::vector<const TAttribute*>& siblings) const;
    /// What keeps `type` out of the model: each of its names that differs
    /// from `before` (the names as read; every name of a type not yet
    /// written), also against `others`, the other types; then every
    /// attribute not yet written. Names kept as read are left as they are,
    /// so that a type of an older model can still be edited.
    TModelRefusal CheckType(const TDataType& type, const std::vector<TTypeNames>& others,
                            const TTypeNames& before) const;

    /// What keeps `type` from being written over what the database holds
    /// now (`stored`, read inside the writing transaction), when CheckType
    /// allowed it against what was read when the editor opened: the type's
    /// row differs from `before` (the row as read) or is gone, an attribute
    /// already written differs or is gone, or a name the type or a new
    /// attribute takes was taken meanwhile. The message says what changed.
    TModelRefusal CheckStored(const TDataType& type, const TTypeNames& before,
                              const TStoredModel& stored) const;

private:
    TModelRefusal CheckTypeAmong(const TDataType& type, const std::vector<TTypeNames>& others,
                                 const TTypeNames& before,
                                 const std::vector<const TAttribute*>& storedSiblings) const;
    TModelRefusal CheckLogicalName(std::string_view table, const std::string& name,
                                   const char* what) const;
    TModelRefusal CheckServiceName(std::string_view table, const std::string& name,
                                   const char* what) const;

    std::map<std::string, int> FLimits; ///< by "table.column" in lower case
};

/// Whether `name` is a service name: a Latin letter or "_", then Latin
/// letters, digits and "_".
bool IsServiceName(std::string_view name);

/// Number of characters of a UTF-8 text.
int CharacterCount(std::string_view text);

} // namespace ovl
