#pragma once
// Class descriptions of QObjects made from their meta-objects, so that the
// published-property storage reaches the Q_PROPERTYs of any widget: integers,
// booleans and enumerations, floats, strings, characters, flags as sets and
// QObject pointers as class-type properties.

#include "base/streams/PropertyReflection.h"

#include <map>
#include <memory>
#include <vector>

class QMetaObject;
class QObject;

namespace ovl {

/// Makes and keeps the descriptions; they live as long as the cache.
class TQObjectClassCache {
public:
    TQObjectClassCache();
    ~TQObjectClassCache();
    TQObjectClassCache(const TQObjectClassCache&) = delete;
    TQObjectClassCache& operator=(const TQObjectClassCache&) = delete;

    /// The description of a meta-object's class, with its parents.
    const TClassInfo* ClassOf(const QMetaObject* meta);
    /// `object` seen through its class: its own description when it is an
    /// IPublished, else its meta-object's; empty for nullptr.
    TReflected Reflect(QObject* object);

private:
    const TTypeInfo* TypeOf(const QMetaObject* meta, int propertyIndex);

    std::map<const QMetaObject*, std::unique_ptr<TClassInfo>> FClasses;
    std::vector<std::unique_ptr<TTypeInfo>> FTypes;
};

} // namespace ovl
