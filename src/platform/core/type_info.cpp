/*
 * Answers questions about component types by name. Lookups start at the type itself and climb base
 * pointers until a name matches, while LinkBases flattens that chain into a table so IsA can
 * compare one slot. The registry maps names to TypeInfo objects it does not own, so these must
 * outlive it.
 */
#include "platform/core/type_info.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"

namespace vesk {

void detail::RegistrationFault(const std::string& message) {
  std::fprintf(stderr, "vesk: component registration: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

// Null suits every kind, since the call wrappers replace it with a default. An Int takes 3.0 but
// not 3.5, a Bool also takes numbers, and an Object argument gets past this check only as null.
bool MethodInfo::Accepts(const Value& v) const {
  if (arg == Arg::None || v.isNull()) return true;
  switch (arg) {
    case Arg::Float:
      return v.isNumber();
    case Arg::Int:
      return v.isNumber() && std::trunc(v.asNumber()) == v.asNumber();
    case Arg::Bool:
      return v.isBool() || v.isNumber();
    case Arg::String:
      return v.isString();
    default:
      return false;
  }
}

const char* MethodInfo::KindName(Arg kind) {
  switch (kind) {
    case Arg::None:
      return "no argument";
    case Arg::Float:
      return "a number";
    case Arg::Int:
      return "a whole number";
    case Arg::String:
      return "a string";
    case Arg::Bool:
      return "true or false";
    case Arg::Object:
      return "an object";
  }
  return "an argument";
}

// The result points into the fields vector, so registering another field on that type may
// invalidate it.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == methodName) return &m;
  return nullptr;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view propertyName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const PropertyInfo& p : t->properties)
      if (p.name == propertyName) return &p;
  return nullptr;
}

void TypeInfo::LinkBases() {
  depth = 0;
  for (const TypeInfo* t = base; t; t = t->base) ++depth;
  for (auto& a : ancestors) a = nullptr;
  // Chains deeper than the table stay unlinked and IsA walks them instead.
  if (depth >= kMaxLinkedDepth) return;
  // Filled from this type down to slot 0. A type directly under a root has depth 1: slot 0 holds
  // the root, slot 1 the type. Depth 11 is the last that fits; beyond it, the null slot 0 tells
  // IsA to walk.
  const TypeInfo* t = this;
  for (int d = depth; d >= 0; --d, t = t->base) ancestors[d] = t;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields) out.push_back(&f);
  return out;
}

namespace {
// Built on first use, so a registration run from another file's static initialiser finds it ready.
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}
}  // namespace

void TypeRegistry::Register(const TypeInfo& type) {
  // emplace keeps the first entry when names clash. Registering the same object again is accepted
  // silently.
  auto [it, inserted] = Types().emplace(type.name, &type);
  if (!inserted && it->second != &type) Log::Error("two component types are named " + type.name);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}

const std::map<std::string, const TypeInfo*, std::less<>>& TypeRegistry::All() {
  return Types();
}

}  // namespace vesk
