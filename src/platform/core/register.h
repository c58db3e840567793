/*
 * Builds one TypeInfo per registered component class and files it in the TypeRegistry during
 * static initialisation. StaticType() keeps the result in a local static and calls BuildType on
 * first use. BuildType calls the base's StaticType() in turn, so a base is complete before its
 * subclass copies settings from it, whatever order the .cpp files initialise in. Callback bits
 * come from member pointer types.
 */
#pragma once
// Registration of component types: put VESK_REGISTER(Type) in the type's .cpp
// (inside namespace vesk). It builds the TypeInfo from the class's optional
// `static void Reflect(TypeBuilder<Type>&)` and files it by name.
#include <new>
#include <type_traits>

#include "platform/core/component.h"

namespace vesk::detail {

template <class T>
struct TypeAccess {
  static uint32_t Callbacks();
};

// The type of &T::Start names the class that declares it, so it stays void (Behaviour::*)() while
// T merely inherits the default, and any other type sets the bit. An override in a class between
// Behaviour and T counts too.
template <class T>
uint32_t TypeAccess<T>::Callbacks() {
  uint32_t bits = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    if (!std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>) bits |= kCbStart;
    if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) bits |= kCbUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) bits |= kCbFixedUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) bits |= kCbLateUpdate;
    if (!std::is_same_v<decltype(&T::OnAnimatorMove), void (Behaviour::*)()>) bits |= kCbAnimatorMove;
    if (!std::is_same_v<decltype(&T::OnAnimatorIK), void (Behaviour::*)(int)>) bits |= kCbAnimatorIK;
    using TriggerCall = void (Behaviour::*)(Collider*);
    using CollisionCall = void (Behaviour::*)(const Collision&);
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerCall>) bits |= kCbTriggerEnter;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerCall>) bits |= kCbTriggerStay;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerCall>) bits |= kCbTriggerExit;
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionCall>) bits |= kCbCollisionEnter;
    if (!std::is_same_v<decltype(&T::OnCollisionStay), CollisionCall>) bits |= kCbCollisionStay;
    if (!std::is_same_v<decltype(&T::OnCollisionExit), CollisionCall>) bits |= kCbCollisionExit;
  }
  return bits;
}

template <class T, class = void>
struct HasOwnReflect : std::false_type {};
// Name lookup also finds an inherited Reflect, but that one takes the base's TypeBuilder, so the
// exact signature check rejects it and it is not run again for T.
template <class T>
struct HasOwnReflect<T, std::void_t<decltype(&T::Reflect)>>
    : std::bool_constant<std::is_same_v<decltype(&T::Reflect), void (*)(TypeBuilder<T>&)>> {};

template <class T>
const TypeInfo& BuildType(const char* name) {
  // ThisClass is inherited, so a class that leaves out the macro shows its base's and fails here.
  static_assert(std::is_same_v<typename T::ThisClass, T>,
                "a registered component class needs VESK_COMPONENT(Type, Base)");
  static_assert(std::is_base_of_v<typename T::Super, T> && !std::is_same_v<typename T::Super, T>,
                "VESK_COMPONENT names a class that is not a base");
  auto* info = new TypeInfo();  // lives for the whole run, like the type itself
  info->name = name;
  info->base = &T::Super::StaticType();
  info->LinkBases();
  info->executionOrder = info->base->executionOrder;
  info->disallowMultiple = info->base->disallowMultiple;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->reconstruct = [](Component* c) {
      T* t = static_cast<T*>(c);
      // Rebuilds the object at the same address. The qualified call skips virtual dispatch, so c
      // must be exactly a T, not a subclass.
      t->T::~T();
      new (t) T();
    };
  }
  info->callbacks = TypeAccess<T>::Callbacks();
  if constexpr (HasOwnReflect<T>::value) {
    TypeBuilder<T> builder(*info);
    T::Reflect(builder);
  }
  TypeRegistry::Register(*info);
  return *info;
}

}  // namespace vesk::detail

// T is also pasted into a variable name, so it must be a plain identifier without a namespace.
#define VESK_REGISTER(T)                                                     \
  const ::vesk::TypeInfo& T::StaticType() {                                  \
    static const ::vesk::TypeInfo& info = ::vesk::detail::BuildType<T>(#T);  \
    return info;                                                             \
  }                                                                          \
  namespace {                                                                \
  [[maybe_unused]] const bool vesk_registered_##T = (T::StaticType(), true); \
  }
