#pragma once
// Component types by name: their fields, by-name methods, execution order and
// which engine callbacks they implement. Every component type registers once
// (VESK_COMPONENT in the class, VESK_REGISTER in its .cpp).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/reflect.h"

namespace vesk {

class Component;
namespace detail {
/// The parameter type of a one-argument member setter.
template <class M>
struct SetterArg;
template <class C, class P>
struct SetterArg<void (C::*)(P)> {
  using type = P;
};
template <class T>
struct TypeAccess;
}  // namespace detail

/// A method callable by name (scheduled calls, animation events, UI bindings, `vesk run call`).
struct MethodInfo {
  enum class Arg { None, Float, Int, String, Bool, Object };
  std::string name;
  Arg arg = Arg::None;
  std::function<void(Component&, const Value&)> call;

  /// Whether `v` can be this method's argument: null (the kind's default: 0,
  /// false, "") or a value of the method's kind. A method without an argument
  /// ignores whatever it is given.
  bool Accepts(const Value& v) const;
  /// The kind of argument in words ("a number", "a whole number", "a string", ...).
  static const char* KindName(Arg arg);
};

/// A value computed by getter/setter methods (Transform.position,
/// Rigidbody.velocity): watchable and settable by tools like a field.
struct PropertyInfo {
  std::string name;
  std::function<Value(Component&)> get;
  /// Null for read-only properties.
  std::function<bool(Component&, const Value&, ReadContext&)> set;
};

/// Engine callbacks a type implements (found at registration, so the frame
/// loop only visits components that do something in a phase).
enum CallbackBits : uint32_t {
  kCbStart = 1u << 0,
  kCbUpdate = 1u << 1,
  kCbFixedUpdate = 1u << 2,
  kCbLateUpdate = 1u << 3,
  kCbAnimatorMove = 1u << 4,
  kCbAnimatorIK = 1u << 5,
  kCbTriggerEnter = 1u << 6,
  kCbTriggerStay = 1u << 7,
  kCbTriggerExit = 1u << 8,
  kCbCollisionEnter = 1u << 9,
  kCbCollisionStay = 1u << 10,
  kCbCollisionExit = 1u << 11,
  /// Any trigger / any collision callback: physics tracks a pair only when a side hears it.
  kCbTriggerEvents = kCbTriggerEnter | kCbTriggerStay | kCbTriggerExit,
  kCbCollisionEvents = kCbCollisionEnter | kCbCollisionStay | kCbCollisionExit,
};

struct TypeInfo {
  std::string name;
  /// What the component is for, in one line (the component reference prints it).
  std::string purpose;
  const TypeInfo* base = nullptr;
  /// Makes a fresh component holding its class defaults; null for abstract types.
  std::function<std::unique_ptr<Component>()> create;
  /// Puts a component of exactly this type back to its class defaults in place, as `create`
  /// would make it (a spawned copy waiting in its pool); null for abstract types.
  void (*reconstruct)(Component*) = nullptr;
  std::vector<FieldInfo> fields;  // own fields; FindField also searches the bases
  std::vector<MethodInfo> methods;
  std::vector<PropertyInfo> properties;
  int executionOrder = 0;
  uint32_t callbacks = 0;
  /// At most one of this component per object (Transform, Rigidbody, Animator...).
  bool disallowMultiple = false;
  /// Starts, updates and late-updates while the world is paused (the pause menu, the settings screen).
  bool runsWhilePaused = false;

  /// Bases above this type (Component has 0); set by LinkBases at registration.
  int depth = 0;
  /// Deepest base chain the ancestors table holds; deeper ones fall back to a walk.
  static constexpr int kMaxLinkedDepth = 12;
  /// This type and its bases by depth (ancestors[depth] is this type): lets IsA,
  /// and with it every GetComponent, answer without walking the base chain.
  const TypeInfo* ancestors[kMaxLinkedDepth] = {};
  /// Fills depth and ancestors from `base`; call once `base` is set.
  void LinkBases();

  bool IsA(const TypeInfo& other) const {
    if (ancestors[0] && other.ancestors[0]) return other.depth <= depth && ancestors[other.depth] == &other;
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
  const PropertyInfo* FindProperty(std::string_view propertyName) const;
  /// Every field, bases first.
  std::vector<const FieldInfo*> AllFields() const;
};

class TypeRegistry {
 public:
  static void Register(const TypeInfo& type);
  /// Null when no component type has that name.
  static const TypeInfo* Find(std::string_view name);
  static const std::map<std::string, const TypeInfo*, std::less<>>& All();
};

/// Fills a TypeInfo from a component's static Reflect(TypeBuilder<T>&).
template <class T>
class TypeBuilder : public FieldLimitSetters<TypeBuilder<T>> {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  std::vector<FieldInfo>& fieldList() { return info_.fields; }

  /// A tuning field read from scene files.
  template <class F>
  TypeBuilder& Field(std::string name, F T::*member) {
    return Add(std::move(name), member, false);
  }
  /// A tuning field read from scene files whose value a running component hands on (to a physics
  /// body, a shape, a joint): a tool's write goes through `setter` (a member taking the field's
  /// value, or a callable `(T&, const F&)`), and is refused when the component does not take it.
  template <class F, class Setter>
  TypeBuilder& Field(std::string name, F T::*member, Setter setter) {
    Add(std::move(name), member, false);
    info_.fields.back().set = Through(member, setter);
    return *this;
  }
  /// Runtime state owned by the code: watchable and settable by tools, not read from files.
  template <class F>
  TypeBuilder& Hidden(std::string name, F T::*member) {
    return Add(std::move(name), member, true);
  }
  /// The same, set by tools through `setter` (see Field).
  template <class F, class Setter>
  TypeBuilder& Hidden(std::string name, F T::*member, Setter setter) {
    Add(std::move(name), member, true);
    info_.fields.back().set = Through(member, setter);
    return *this;
  }
  /// The field registered just before is read only when the component is built: tools may not
  /// change it on a running component (their write is refused, naming the field).
  TypeBuilder& SetOnlyInFiles() {
    info_.fields.back().setOnlyInFiles = true;
    return *this;
  }
  /// What the component is for, in one line.
  TypeBuilder& Purpose(std::string text) {
    info_.purpose = std::move(text);
    return *this;
  }
  /// Starts an editor group: the following fields sit under this title.
  TypeBuilder& Group(std::string title) {
    group_ = std::move(title);
    subgroup_.clear();
    return *this;
  }
  /// Starts an editor sub-heading inside the current group.
  TypeBuilder& SubGroup(std::string title) {
    subgroup_ = std::move(title);
    return *this;
  }
  TypeBuilder& Method(std::string name, void (T::*fn)()) {
    return AddMethod(std::move(name), MethodInfo::Arg::None,
                     [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); });
  }
  TypeBuilder& Method(std::string name, void (T::*fn)(float)) {
    return AddMethod(std::move(name), MethodInfo::Arg::Float, [fn](Component& c, const Value& v) {
      (static_cast<T&>(c).*fn)(v.isNumber() ? static_cast<float>(v.asNumber()) : 0.0f);
    });
  }
  TypeBuilder& Method(std::string name, void (T::*fn)(int)) {
    return AddMethod(std::move(name), MethodInfo::Arg::Int, [fn](Component& c, const Value& v) {
      (static_cast<T&>(c).*fn)(v.isNumber() ? static_cast<int>(v.asNumber()) : 0);
    });
  }
  TypeBuilder& Method(std::string name, void (T::*fn)(bool)) {
    return AddMethod(std::move(name), MethodInfo::Arg::Bool, [fn](Component& c, const Value& v) {
      (static_cast<T&>(c).*fn)(v.isBool() ? v.asBool() : (v.isNumber() && v.asNumber() != 0));
    });
  }
  TypeBuilder& Method(std::string name, void (T::*fn)(const std::string&)) {
    return AddMethod(std::move(name), MethodInfo::Arg::String, [fn](Component& c, const Value& v) {
      (static_cast<T&>(c).*fn)(v.isString() ? v.asString() : std::string());
    });
  }
  /// A getter/setter pair seen by tools as a field (not read from files).
  template <class V>
  TypeBuilder& Property(std::string name, V (T::*getter)() const, void (T::*setter)(V) = nullptr) {
    CheckNewName(name, "property");
    PropertyInfo p;
    p.name = std::move(name);
    p.get = [getter](Component& c) {
      V v = (static_cast<T&>(c).*getter)();
      const TypeDesc& d = TypeDescOf<V>();
      return d.toValue(d, &v);
    };
    if (setter) {
      p.set = [getter, setter](Component& c, const Value& value, ReadContext& ctx) {
        V v = (static_cast<T&>(c).*getter)();
        const TypeDesc& d = TypeDescOf<V>();
        if (!d.fromValue(d, &v, value, ctx)) return false;
        (static_cast<T&>(c).*setter)(v);
        return true;
      };
    }
    info_.properties.push_back(std::move(p));
    return *this;
  }
  TypeBuilder& ExecutionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }
  TypeBuilder& DisallowMultiple() {
    info_.disallowMultiple = true;
    return *this;
  }
  TypeBuilder& RunsWhilePaused() {
    info_.runsWhilePaused = true;
    return *this;
  }
  TypeInfo& info() { return info_; }

 private:
  // A field or property name is used once along the base chain (watch paths
  // and scene files name them); a method name once per type.
  void CheckNewName(const std::string& name, const char* what, bool method = false) const {
    bool taken = false;
    if (method) {
      for (const MethodInfo& m : info_.methods) taken = taken || m.name == name;
    } else {
      taken = info_.FindField(name) || info_.FindProperty(name);
    }
    if (taken) detail::RegistrationFault(info_.name + " registers the " + what + " \"" + name + "\" twice");
  }
  // The write of a field through its component's setter: the value is read into a copy (checked
  // against the field's limits), handed to the setter, and counts only if the field then holds it.
  template <class F, class Setter>
  std::function<bool(Component&, const Value&, ReadContext&)> Through(F T::*member, Setter setter) {
    const size_t index = info_.fields.size() - 1;
    TypeInfo* owner = &info_;
    return [member, setter, owner, index](Component& c, const Value& value, ReadContext& ctx) {
      T& self = static_cast<T&>(c);
      const TypeDesc& d = TypeDescOf<F>();
      F next = self.*member;
      if (!d.fromValue(d, &next, value, ctx) || !CheckFieldLimits(owner->fields[index], &next, ctx))
        return false;
      const Value wanted = d.toValue(d, &next);
      if constexpr (std::is_member_function_pointer_v<Setter>) {
        using P = std::remove_cvref_t<typename detail::SetterArg<Setter>::type>;
        if constexpr (std::is_enum_v<P> && !std::is_enum_v<F>)
          (self.*setter)(static_cast<P>(next));
        else if constexpr (std::is_convertible_v<const F&, P>)
          (self.*setter)(next);
        else
          (self.*setter)(next.get());
      } else {
        setter(self, next);
      }
      const Value held = d.toValue(d, &(self.*member));
      if (held.ToJson() == wanted.ToJson()) return true;
      ctx.Fail(owner->name + "." + owner->fields[index].name + ": " + wanted.ToJson() +
               " was refused (it holds " + held.ToJson() + ")");
      return false;
    };
  }

  template <class F>
  TypeBuilder& Add(std::string name, F T::*member, bool hidden) {
    CheckNewName(name, "field");
    FieldInfo f;
    f.name = std::move(name);
    f.type = &TypeDescOf<F>();
    f.access = [member](void* owner) -> void* {
      return &(static_cast<T*>(static_cast<Component*>(owner))->*member);
    };
    f.hidden = hidden;
    f.group = group_;
    f.subgroup = subgroup_;
    info_.fields.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& AddMethod(std::string name, MethodInfo::Arg arg,
                         std::function<void(Component&, const Value&)> fn) {
    CheckNewName(name, "method", true);
    info_.methods.push_back(MethodInfo{std::move(name), arg, std::move(fn)});
    return *this;
  }
  TypeInfo& info_;
  std::string group_;
  std::string subgroup_;
};

}  // namespace vesk

/// In a component class body: declares its type identity. `Base` must be the
/// class's direct base and itself declared with VESK_COMPONENT; a class that
/// forgets the macro cannot be added, found or registered (ComponentType<T>).
#define VESK_COMPONENT(T, Base)                                                                           \
 public:                                                                                                  \
  using Super = Base;                                                                                     \
  static_assert(std::is_same_v<typename Base::ThisClass, Base>, #Base " lacks VESK_COMPONENT");           \
  static_assert(std::is_same_v<typename T::ThisClass, Base>, #T " does not derive directly from " #Base); \
  using ThisClass = T;                                                                                    \
  template <class>                                                                                        \
  friend struct ::vesk::detail::TypeAccess;                                                               \
  static const ::vesk::TypeInfo& StaticType();                                                            \
  const ::vesk::TypeInfo& GetType() const override {                                                      \
    return StaticType();                                                                                  \
  }                                                                                                       \
                                                                                                          \
 private:
