/*
 * Describes QObject classes to the property storage by translating their Qt meta-objects. Reflect
 * is the way in; ClassOf builds a class after its parents and keeps it, and TypeOf supplies the
 * type of each property. Each property carries closures that read and write through QMetaProperty
 * on an object passed as a bare pointer. Descriptions point at one another without owning, and
 * object getters call back into the cache, so nothing obtained from it may be used once the cache
 * is gone.
 */
#include "base/gui/QObjectReflection.h"

#include <QMetaEnum>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace ovl {

namespace {

// Sets keep at most 32 members.
constexpr int kSetBits = 32;

// The pointer must have been made from a QObject*, since a cast from void* makes no address
// adjustment.
QObject* AsQObject(void* o)
{
    return static_cast<QObject*>(o);
}

} // namespace

TQObjectClassCache::TQObjectClassCache() = default;
TQObjectClassCache::~TQObjectClassCache() = default;

TReflected TQObjectClassCache::Reflect(QObject* object)
{
    if (!object)
        return {};
    if (auto* own = dynamic_cast<IPublished*>(object))
        return own->Published();
    return {object, ClassOf(object->metaObject())};
}

// Simple types return a shared description and the new `type` is dropped. Enumerations, sets,
// classes and unsupported types get an entry of their own in FTypes for each property.
const TTypeInfo* TQObjectClassCache::TypeOf(const QMetaObject* meta, int propertyIndex)
{
    const QMetaProperty mp = meta->property(propertyIndex);
    auto type = std::make_unique<TTypeInfo>();
    type->Name = mp.typeName();
    if (mp.isEnumType()) {
        const QMetaEnum me = mp.enumerator();
        type->Kind = me.isFlag() ? tkSet : tkEnumeration;
        auto names = std::make_unique<TTypeInfo>();
        names->Kind = tkEnumeration;
        names->Name = me.name();
        for (int i = 0; i < me.keyCount(); ++i)
            names->Names.emplace_back(me.key(i));
        if (me.isFlag()) {
            // The raw pointer is taken before the move; moving a unique_ptr leaves the object
            // where it is, so CompType stays valid while FTypes owns it.
            type->CompType = names.get();
            FTypes.push_back(std::move(names));
        } else {
            // Names are in key order, which matches the ordinals that ClassOf's accessors use.
            type->Names = names->Names;
        }
    } else {
        switch (mp.metaType().id()) {
        case QMetaType::Bool:
            return TypeInfoBoolean();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
            return TypeInfoInteger();
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return TypeInfoInt64();
        case QMetaType::Double:
            return TypeInfoDouble();
        case QMetaType::Float:
            return TypeInfoSingle();
        case QMetaType::QString:
            return TypeInfoString();
        case QMetaType::QChar:
            return TypeInfoChar();
        default:
            if (mp.metaType().flags() & QMetaType::PointerToQObject) {
                type->Kind = tkClass;
                const QMetaObject* sub = mp.metaType().metaObject();
                // Calls back into ClassOf, possibly for a class still being built; see there why
                // this ends.
                type->ClassType = sub ? ClassOf(sub) : nullptr;
            } else {
                type->Kind = tkVariant; // not kept
            }
        }
    }
    FTypes.push_back(std::move(type));
    return FTypes.back().get();
}

const TClassInfo* TQObjectClassCache::ClassOf(const QMetaObject* meta)
{
    if (!meta)
        return nullptr;
    auto found = FClasses.find(meta);
    if (found != FClasses.end())
        return found->second.get();
    const TClassInfo* parent = ClassOf(meta->superClass());
    auto cls = std::make_unique<TClassInfo>(meta->className(), parent);
    TClassInfo* result = cls.get();
    // Entered before the properties are read, so that a property pointing to its own class, or two
    // classes pointing to each other, find this entry instead of recursing for ever.
    FClasses.emplace(meta, std::move(cls));
    // Starts at the class's own properties; inherited ones are in the parent's description.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty mp = meta->property(i);
        if (!mp.isReadable())
            continue;
        TPropInfo p;
        p.Name = mp.name();
        p.Type = TypeOf(meta, i);
        // A read-only property gets its getter but no setter.
        const bool writable = mp.isWritable();
        switch (p.Type->Kind) {
        case tkEnumeration:
            if (mp.isEnumType()) {
                const QMetaEnum me = mp.enumerator();
                // Ordinal n is the n-th key, whatever its value.
                p.GetOrd = [mp, me](void* o) -> std::int64_t {
                    // With keys of values 1, 2 and 4, a stored 4 reads as ordinal 2, and writing
                    // ordinal 2 puts 4 back. If two keys share a value the first one wins. A value
                    // without a key gives -1, which the setter ignores.
                    const int v = mp.read(AsQObject(o)).toInt();
                    for (int k = 0; k < me.keyCount(); ++k)
                        if (me.value(k) == v)
                            return k;
                    return -1;
                };
                if (writable)
                    p.SetOrd = [mp, me](void* o, std::int64_t ord) {
                        if (ord >= 0 && ord < me.keyCount())
                            mp.write(AsQObject(o), me.value(static_cast<int>(ord)));
                    };
            } else {
                // Booleans come here: their type is handled as an enumeration but has no
                // QMetaEnum.
                p.GetOrd = [mp](void* o) -> std::int64_t { return mp.read(AsQObject(o)).toBool(); };
                if (writable)
                    p.SetOrd = [mp](void* o, std::int64_t v) { mp.write(AsQObject(o), v != 0); };
            }
            break;
        case tkSet: {
            const QMetaEnum me = mp.enumerator();
            // Bit k stands for the k-th key, not for the key's value. With keys None=0, A=1, B=2,
            // AB=3 the value 3 reads as bits 1, 2 and 3, that is 14, and writing 14 joins 1|2|3
            // back to 3. A key of value 0 is skipped, as it would match any value.
            p.GetOrd = [mp, me](void* o) -> std::int64_t {
                const int v = mp.read(AsQObject(o)).toInt();
                std::int64_t bits = 0;
                for (int k = 0; k < me.keyCount() && k < kSetBits; ++k)
                    if (me.value(k) != 0 && (v & me.value(k)) == me.value(k))
                        bits |= std::int64_t(1) << k;
                return bits;
            };
            if (writable)
                p.SetOrd = [mp, me](void* o, std::int64_t bits) {
                    int v = 0;
                    for (int k = 0; k < me.keyCount() && k < kSetBits; ++k)
                        if (bits & (std::int64_t(1) << k))
                            v |= me.value(k);
                    mp.write(AsQObject(o), QVariant(v));
                };
            break;
        }
        case tkInteger:
        case tkWChar:
            p.GetOrd = [mp](void* o) -> std::int64_t {
                const QVariant v = mp.read(AsQObject(o));
                // A character travels as its UTF-16 code unit.
                return v.metaType().id() == QMetaType::QChar ? v.toChar().unicode()
                                                             : v.toLongLong();
            };
            if (writable)
                p.SetOrd = [mp](void* o, std::int64_t v) {
                    if (mp.metaType().id() == QMetaType::QChar)
                        mp.write(AsQObject(o), QChar(static_cast<char16_t>(v)));
                    else
                        mp.write(AsQObject(o), QVariant(static_cast<int>(v)));
                };
            break;
        case tkFloat:
            // Values pass through double, so the extra precision of a long double is lost.
            p.GetFloat = [mp](void* o) -> long double { return mp.read(AsQObject(o)).toDouble(); };
            if (writable)
                p.SetFloat = [mp](void* o, long double v) {
                    mp.write(AsQObject(o), QVariant(static_cast<double>(v)));
                };
            break;
        case tkUString:
            p.GetStr = [mp](void* o) { return mp.read(AsQObject(o)).toString().toStdString(); };
            if (writable)
                p.SetStr = [mp](void* o, const std::string& v) {
                    mp.write(AsQObject(o), QString::fromStdString(v));
                };
            break;
        case tkClass:
            // The object behind the pointer is described at each read, by its actual class, and a
            // null pointer gives an empty result. There is no setter: the pointer itself cannot be
            // replaced this way.
            p.GetObject = [this, mp](void* o) {
                return Reflect(mp.read(AsQObject(o)).value<QObject*>());
            };
            break;
        // Other kinds are still listed by name and type, but without accessors.
        default:
            break;
        }
        result->Add(std::move(p));
    }
    return result;
}

} // namespace ovl
