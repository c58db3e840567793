#pragma once
// Reflection of field values: how a field of a given C++ type reads from and
// writes to a Value, copies, and re-points its object references. Scene and
// template loading, Instantiate, the `vesk run` watch/set verbs and UI
// bindings all go through this one description.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/json_reader.h"
#include "platform/core/layer_mask.h"
#include "platform/core/object.h"
#include "platform/core/value.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace vesk {

struct TypeInfo;
struct TypeDesc;
class Component;

namespace detail {
/// A registration that cannot work (a name used twice): reported, then the program stops.
[[noreturn]] void RegistrationFault(const std::string& message);
}  // namespace detail

/// Where a value being read came from, for error messages, and how its
/// references resolve. The scene loader supplies a context that knows the
/// objects of the file being loaded. Every problem is collected (JsonReader).
class ReadContext : public JsonReader {
 public:
  explicit ReadContext(std::string file = {}) : JsonReader(std::move(file)) {}

  /// Resolves a reference value to an object: a GameObject when `wanted` is
  /// null, else a component of (a type derived from) `wanted`. Calls Fail and
  /// returns null when it cannot.
  virtual Object* ResolveObject(const Value& v, const TypeInfo* wanted);
  /// Loads an asset named by `v` (a path relative to the assets folder).
  virtual std::shared_ptr<Asset> LoadAsset(const Value& v, const AssetType& type);
  /// Checks a field value that names a scene (a level to load); the default
  /// refuses names that are not plain scene names.
  virtual bool CheckSceneName(const std::string& name);
};

/// Maps references into a template onto the matching objects of its copy.
using RefRemap = std::function<Object*(Object*)>;

/// The range a number field must keep (for a vector or a list, each of its
/// numbers), declared at registration and checked when a file is read and when
/// a tool sets the field. Every number read from a file is finite already.
struct FieldLimits {
  double min = -JsonReader::kNoLimit;
  double max = JsonReader::kNoLimit;
  bool minExclusive = false;  // "above min" rather than "min or more"
  /// The field names a scene to load: checked by the rule scene names follow.
  bool sceneName = false;
  bool bounded() const { return min > -JsonReader::kNoLimit || max < JsonReader::kNoLimit; }
};

/// When a field matters: only while the field `field` of the same component
/// holds `value` (its JSON text: `true`, `"Scope"`); the editor shows it
/// read-only otherwise (the scope picture only counts for a scoped weapon).
struct EditableCondition {
  std::string field;
  std::string value;
  bool empty() const { return field.empty(); }
};

/// One reflected field of a component or of a plain record.
struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  /// Gives the field's address inside its owner (a Component* for component
  /// fields, the record's address for record fields).
  std::function<void*(void*)> access;
  /// Runtime state owned by the code: not read from files nor copied by Instantiate.
  bool hidden = false;
  /// Editor group title the field sits under.
  std::string group;
  /// Editor sub-heading inside the group (empty for none).
  std::string subgroup;
  /// The field's unit in words ("seconds", "m/s"), empty where it has none.
  std::string unit;
  /// Set when the field only matters while another field has a given value.
  EditableCondition editableWhen;
  FieldLimits limits;
  /// How a tool's write (a script's `set`) reaches a running component: through the component's
  /// own setter, so what it drives (a physics body, a shape, a joint) takes the value at once.
  /// False when the value is refused (ctx names why); the field then keeps what it held. Null:
  /// the component reads the stored value where it uses it, so writing it is enough.
  std::function<bool(Component&, const Value&, ReadContext&)> set;
  /// Read when the component is built and never again: a tool's write is refused, naming it.
  bool setOnlyInFiles = false;
};

/// Checks the value a field holds (at `value`, the field's address) against its
/// limits; false with one problem per number out of range recorded in `ctx`.
bool CheckFieldLimits(const FieldInfo& field, const void* value, ReadContext& ctx);

/// The limit setters shared by TypeBuilder and RecordBuilder: each applies to
/// the field registered just before it, e.g. `.Field(VESK_MEMBER(T, Speed)).Min(0)`.
template <class Builder>
class FieldLimitSetters {
 public:
  /// The field must be `lo` or more.
  Builder& Min(double lo) {
    return Set([lo](FieldLimits& l) { l.min = lo, l.minExclusive = false; });
  }
  /// The field must be above `lo` (a speed that divides, a rate that must advance).
  Builder& Above(double lo) {
    return Set([lo](FieldLimits& l) { l.min = lo, l.minExclusive = true; });
  }
  /// The field must be `hi` or less.
  Builder& Max(double hi) {
    return Set([hi](FieldLimits& l) { l.max = hi; });
  }
  /// The field must lie from `lo` to `hi`.
  Builder& Range(double lo, double hi) { return Min(lo).Max(hi); }
  /// The field is the name of a scene to load (a level transition's target).
  Builder& SceneName() {
    return Set([](FieldLimits& l) { l.sceneName = true; });
  }
  /// The field's unit, as the component reference prints it ("seconds", "m/s", "degrees").
  Builder& Unit(std::string unit) {
    return SetField([&unit](FieldInfo& f) { f.unit = std::move(unit); });
  }
  /// The field only matters while the bool field `field` is `on`; the editor
  /// shows it read-only otherwise.
  Builder& EditableWhen(std::string field, bool on) {
    return SetField([&](FieldInfo& f) { f.editableWhen = {std::move(field), on ? "true" : "false"}; });
  }
  /// The field only matters while the enum field `field` holds `valueName`.
  Builder& EditableWhen(std::string field, const char* valueName) {
    return SetField([&](FieldInfo& f) {
      f.editableWhen = {std::move(field), std::string("\"") + valueName + "\""};
    });
  }

 private:
  template <class Fn>
  Builder& Set(Fn fn) {
    auto& self = static_cast<Builder&>(*this);
    if (!self.fieldList().empty()) fn(self.fieldList().back().limits);
    return self;
  }
  template <class Fn>
  Builder& SetField(Fn fn) {
    auto& self = static_cast<Builder&>(*this);
    if (!self.fieldList().empty()) fn(self.fieldList().back());
    return self;
  }
};

struct TypeDesc {
  enum class Kind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Quaternion,
    Color,
    Enum,
    LayerMask,
    ObjectRef,
    Asset,
    List,
    Record
  };
  Kind kind;
  std::string name;
  Value (*toValue)(const TypeDesc&, const void*) = nullptr;
  bool (*fromValue)(const TypeDesc&, void*, const Value&, ReadContext&) = nullptr;
  void (*copy)(void* dst, const void* src) = nullptr;

  // ObjectRef: the referenced kind (null target = GameObject).
  const TypeInfo* (*refTarget)() = nullptr;
  Object* (*getRef)(const void*) = nullptr;
  void (*setRef)(void*, Object*) = nullptr;
  // Asset
  const AssetType* (*assetType)() = nullptr;
  std::shared_ptr<Asset> (*getAsset)(const void*) = nullptr;
  void (*setAsset)(void*, std::shared_ptr<Asset>) = nullptr;
  // List
  const TypeDesc* (*element)() = nullptr;
  size_t (*size)(const void*) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  // Record
  const std::vector<FieldInfo>* (*recordFields)() = nullptr;
  // Enum
  const std::vector<std::string>* (*enumNames)() = nullptr;
  int (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, int) = nullptr;
};

/// Re-points every object reference reachable from a value of type `desc`.
void RemapRefs(const TypeDesc& desc, void* value, const RefRemap& remap);
/// Calls `fn` on every object a value of type `desc` references.
void ForEachRef(const TypeDesc& desc, const void* value, const std::function<void(Object*)>& fn);

/// Names of the values of an enum used in fields: specialise with VESK_ENUM.
template <class E>
struct EnumNames;

#define VESK_ENUM(E, ...)                                       \
  template <>                                                   \
  struct vesk::EnumNames<E> {                                   \
    static const std::vector<std::string>& Get() {              \
      static const std::vector<std::string> names{__VA_ARGS__}; \
      return names;                                             \
    }                                                           \
  };

/// A field or method registered under its member's own name, so the two can
/// never differ: `t.Field(VESK_MEMBER(C, Speed))` is `t.Field(VESK_MEMBER(C, Speed))`.
#define VESK_MEMBER(Owner, member) #member, &Owner::member
/// The same for a member kept as `name_` behind accessors: `VESK_PRIVATE_MEMBER(C, center)`
/// registers "center" for `C::center_`.
#define VESK_PRIVATE_MEMBER(Owner, name) #name, &Owner::name##_

template <class T>
const TypeDesc& TypeDescOf();

/// Builds the field list of a plain record type (struct with `static void Reflect(RecordBuilder<S>&)`).
template <class S>
class RecordBuilder : public FieldLimitSetters<RecordBuilder<S>> {
 public:
  explicit RecordBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}
  std::vector<FieldInfo>& fieldList() { return fields_; }
  template <class F>
  RecordBuilder& Field(std::string name, F S::*member) {
    for (const FieldInfo& other : fields_)
      if (other.name == name)
        detail::RegistrationFault("a record registers the field \"" + name + "\" twice");
    FieldInfo f;
    f.name = std::move(name);
    f.type = &TypeDescOf<F>();
    f.access = [member](void* owner) -> void* { return &(static_cast<S*>(owner)->*member); };
    fields_.push_back(std::move(f));
    return *this;
  }

 private:
  std::vector<FieldInfo>& fields_;
};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Element = T;
};
template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::Get())>> : std::true_type {};
template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::Reflect(std::declval<RecordBuilder<T>&>()))>> : std::true_type {};

template <class T>
void CopyAs(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

// Scalar and math-type descriptors live in reflect.cpp.
const TypeDesc& BoolDesc();
const TypeDesc& IntDesc();
const TypeDesc& FloatDesc();
const TypeDesc& DoubleDesc();
const TypeDesc& StringDesc();
const TypeDesc& Vector2Desc();
const TypeDesc& Vector3Desc();
const TypeDesc& QuaternionDesc();
const TypeDesc& ColorDesc();
const TypeDesc& LayerMaskDesc();

Value RefToValue(const TypeDesc&, const void*);
bool RefFromValue(const TypeDesc&, void*, const Value&, ReadContext&);
Value AssetToValue(const TypeDesc&, const void*);
bool AssetFromValue(const TypeDesc&, void*, const Value&, ReadContext&);
Value ListToValue(const TypeDesc&, const void*);
bool ListFromValue(const TypeDesc&, void*, const Value&, ReadContext&);
Value RecordToValue(const TypeDesc&, const void*);
bool RecordFromValue(const TypeDesc&, void*, const Value&, ReadContext&);
Value EnumToValue(const TypeDesc&, const void*);
bool EnumFromValue(const TypeDesc&, void*, const Value&, ReadContext&);

template <class T>
const TypeInfo* RefTargetOf() {
  if constexpr (std::is_same_v<T, GameObject>) {
    return nullptr;
  } else {
    static_assert(std::is_same_v<typename T::ThisClass, T>,
                  "a referenced component class needs VESK_COMPONENT");
    return &T::StaticType();
  }
}

template <class T>
TypeDesc MakeDesc() {
  if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    TypeDesc d{TypeDesc::Kind::ObjectRef, "Ref"};
    d.toValue = &RefToValue;
    d.fromValue = &RefFromValue;
    d.copy = &CopyAs<T>;
    d.refTarget = &RefTargetOf<Target>;
    d.getRef = [](const void* p) -> Object* { return static_cast<Object*>(static_cast<const T*>(p)->get()); };
    d.setRef = [](void* p, Object* o) { *static_cast<T*>(p) = static_cast<Target*>(o); };
    return d;
  } else if constexpr (IsSharedPtr<T>::value) {
    using A = typename IsSharedPtr<T>::Element;
    TypeDesc d{TypeDesc::Kind::Asset, "Asset"};
    d.toValue = &AssetToValue;
    d.fromValue = &AssetFromValue;
    d.copy = &CopyAs<T>;
    d.assetType = []() -> const AssetType* { return &A::StaticAssetType(); };
    d.getAsset = [](const void* p) -> std::shared_ptr<Asset> { return *static_cast<const T*>(p); };
    d.setAsset = [](void* p, std::shared_ptr<Asset> a) {
      *static_cast<T*>(p) = std::static_pointer_cast<A>(a);
    };
    return d;
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    TypeDesc d{TypeDesc::Kind::List, "List"};
    d.toValue = &ListToValue;
    d.fromValue = &ListFromValue;
    d.copy = &CopyAs<T>;
    d.element = []() -> const TypeDesc* { return &TypeDescOf<E>(); };
    d.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
    d.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    d.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
    return d;
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(HasEnumNames<T>::value, "enum fields need VESK_ENUM(Type, names...)");
    TypeDesc d{TypeDesc::Kind::Enum, "Enum"};
    d.toValue = &EnumToValue;
    d.fromValue = &EnumFromValue;
    d.copy = &CopyAs<T>;
    d.enumNames = []() -> const std::vector<std::string>* { return &EnumNames<T>::Get(); };
    d.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
    d.setEnum = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
    return d;
  } else if constexpr (IsRecord<T>::value) {
    TypeDesc d{TypeDesc::Kind::Record, "Record"};
    d.toValue = &RecordToValue;
    d.fromValue = &RecordFromValue;
    d.copy = &CopyAs<T>;
    d.recordFields = []() -> const std::vector<FieldInfo>* {
      static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> f;
        RecordBuilder<T> b(f);
        T::Reflect(b);
        return f;
      }();
      return &fields;
    };
    return d;
  } else {
    static_assert(sizeof(T) == 0, "this field type is not reflectable");
    return TypeDesc{TypeDesc::Kind::Bool, ""};
  }
}

}  // namespace detail

template <class T>
const TypeDesc& TypeDescOf() {
  if constexpr (std::is_same_v<T, bool>)
    return detail::BoolDesc();
  else if constexpr (std::is_same_v<T, int>)
    return detail::IntDesc();
  else if constexpr (std::is_same_v<T, float>)
    return detail::FloatDesc();
  else if constexpr (std::is_same_v<T, double>)
    return detail::DoubleDesc();
  else if constexpr (std::is_same_v<T, std::string>)
    return detail::StringDesc();
  else if constexpr (std::is_same_v<T, Vector2>)
    return detail::Vector2Desc();
  else if constexpr (std::is_same_v<T, Vector3>)
    return detail::Vector3Desc();
  else if constexpr (std::is_same_v<T, Quaternion>)
    return detail::QuaternionDesc();
  else if constexpr (std::is_same_v<T, Color>)
    return detail::ColorDesc();
  else if constexpr (std::is_same_v<T, LayerMask>)
    return detail::LayerMaskDesc();
  else {
    static const TypeDesc desc = detail::MakeDesc<T>();
    return desc;
  }
}

}  // namespace vesk
