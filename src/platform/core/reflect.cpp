/*
 * Converts reflected field values to and from Values, checks them against their declared limits,
 * and walks the object references inside them. Work is dispatched through the function pointers of
 * a TypeDesc: lists and records call those of their element or field types, so nested data is
 * handled by recursion down to the scalars. Readers record problems in the ReadContext and return
 * false, while containers carry on past a bad entry so that one pass gathers the problems of its
 * siblings too. A record stores each field first and checks its limits afterwards.
 */
#include "platform/core/reflect.h"

#include <cmath>
#include <variant>

#include "platform/core/component.h"
#include "platform/core/type_info.h"

namespace vesk {

// The plain context knows no objects, so it refuses whatever it is asked. A null reference can
// still be read with it, because RefFromValue handles null before calling here.
Object* ReadContext::ResolveObject(const Value&, const TypeInfo*) {
  Fail("object references can only be read from a scene or template file");
  return nullptr;
}

std::shared_ptr<Asset> ReadContext::LoadAsset(const Value& v, const AssetType& type) {
  if (!v.isString()) {
    Fail("expected an asset path (a string), got " + v.Describe());
    return nullptr;
  }
  std::string error;
  auto asset = Assets::Load(type, v.asString(), error);
  if (!asset) {
    // The asset's own problems, one per line, each under the field that names it.
    size_t start = 0;
    // Blank lines are skipped because end equals start there: "a\n\nb" records "a" and then "b".
    // The last line needs no newline, since a failed search takes the end of the text instead.
    while (start < error.size()) {
      size_t end = error.find('\n', start);
      if (end == std::string::npos) end = error.size();
      if (end > start) Fail(error.substr(start, end - start));
      start = end + 1;
    }
  }
  return asset;
}

// The ".." test is a plain substring search, so "a..b" is refused as well as "../a". An embedded
// NUL is refused because a C-style file call would end the name there.
bool ReadContext::CheckSceneName(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos) {
    Fail("scene name " + Quote(name) + " is refused: scenes are named without folders");
    return false;
  }
  return true;
}

namespace {

// Infinity and NaN fail even for a field without limits. minExclusive affects the lower bound
// alone: with min 0 and minExclusive set, 0 fails and 0.5 passes, while a value equal to max is
// accepted either way.
bool CheckNumber(double d, const FieldLimits& l, ReadContext& ctx) {
  const bool inside = std::isfinite(d) && (l.minExclusive ? d > l.min : d >= l.min) && d <= l.max;
  if (!inside) ctx.Fail(JsonReader::OutOfRange(d, l.min, l.max, l.minExclusive));
  return inside;
}

// The same limits pass down unchanged to vector components and list elements. Kinds that reach the
// default case are accepted without a look at the limits; a record's own fields are checked while
// RecordFromValue reads them.
bool CheckValue(const TypeDesc& d, const FieldLimits& l, const void* p, ReadContext& ctx) {
  switch (d.kind) {
    case TypeDesc::Kind::Int:
      // An int cannot be infinite or NaN, so without bounds there is nothing to check. Float and
      // double go through CheckNumber regardless, for its finite test.
      return !l.bounded() || CheckNumber(*static_cast<const int*>(p), l, ctx);
    case TypeDesc::Kind::Float:
      return CheckNumber(static_cast<double>(*static_cast<const float*>(p)), l, ctx);
    case TypeDesc::Kind::Double:
      return CheckNumber(*static_cast<const double*>(p), l, ctx);
    case TypeDesc::Kind::Vector2:
    case TypeDesc::Kind::Vector3: {
      const bool two = d.kind == TypeDesc::Kind::Vector2;
      bool ok = true;
      for (int i = 0; i < (two ? 2 : 3); ++i) {
        PathScope s(ctx, static_cast<size_t>(i));
        const float f = two ? (*static_cast<const Vector2*>(p))[i] : (*static_cast<const Vector3*>(p))[i];
        // The check stands to the left of && so it still runs after an earlier failure and each
        // bad number gets its own message. The readers below rely on the same order.
        ok = CheckNumber(static_cast<double>(f), l, ctx) && ok;
      }
      return ok;
    }
    case TypeDesc::Kind::String:
      return !l.sceneName || ctx.CheckSceneName(*static_cast<const std::string*>(p));
    case TypeDesc::Kind::List: {
      const TypeDesc& e = *d.element();
      bool ok = true;
      size_t n = d.size(p);
      for (size_t i = 0; i < n; ++i) {
        PathScope s(ctx, i);
        // The descriptor's accessor takes a mutable pointer, hence the cast; the element is only
        // read here.
        ok = CheckValue(e, l, d.at(const_cast<void*>(p), i), ctx) && ok;
      }
      return ok;
    }
    default:
      return true;
  }
}

}  // namespace

// The value is only inspected, so an out-of-range one stays stored after a false result. A caller
// that wants the earlier value back must have kept it.
bool CheckFieldLimits(const FieldInfo& field, const void* value, ReadContext& ctx) {
  return CheckValue(*field.type, field.limits, value, ctx);
}

namespace detail {
namespace {

// Longest list a field reads from a file: far above any scene's needs, and it
// keeps a short file from asking for a huge allocation.
constexpr size_t kMaxListLength = 1u << 16;

bool ReadFloat(const Value& v, float& out, ReadContext& ctx) {
  return ctx.Float(v, out);
}

// Vectors read from [x, y, z] or {"x":..,"y":..,"z":..}.
bool ReadFloats(const Value& v, float* out, int n, const char* const* names, ReadContext& ctx,
                const char* what) {
  if (v.isArray()) {
    // The array form must have exactly n entries, while the object form below may name just some
    // of the components.
    if (static_cast<int>(v.size()) != n) {
      ctx.Fail(std::string("expected ") + what + " of " + std::to_string(n) + " numbers, got " +
               std::to_string(v.size()));
      return false;
    }
    bool ok = true;
    for (int i = 0; i < n; ++i) {
      PathScope s(ctx, std::to_string(i));
      ok = ReadFloat(v.asArray()[static_cast<size_t>(i)], out[i], ctx) && ok;
    }
    return ok;
  }
  if (v.isObject()) {
    bool ok = true;
    // Components the object leaves out are not written, so callers must fill `out` beforehand.
    // With {1, 2, 3} in it, {"y": 5} gives {1, 5, 3}.
    for (const auto& [k, e] : v.asObject()) {
      int idx = -1;
      for (int i = 0; i < n; ++i)
        if (k == names[i]) idx = i;
      PathScope s(ctx, k);
      if (idx < 0) {
        ctx.Fail(std::string("unknown component of ") + what);
        ok = false;
        continue;
      }
      ok = ReadFloat(e, out[idx], ctx) && ok;
    }
    return ok;
  }
  ctx.Fail(std::string("expected ") + what + " (an array of numbers), got " + v.Describe());
  return false;
}

Value FloatsToValue(const float* f, int n) {
  Value::Array a;
  for (int i = 0; i < n; ++i) a.emplace_back(f[i]);
  return Value(std::move(a));
}

// Only the first n names are matched, so a Vector2 refuses "z" as an unknown component.
const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRGBA[] = {"r", "g", "b", "a"};

TypeDesc Scalar(TypeDesc::Kind kind, const char* name) {
  return TypeDesc{kind, name};
}

}  // namespace

// The descriptor is built once, on the first call, and shared afterwards; callers may keep its
// address. The lambdas capture nothing, which is what lets them convert to the plain function
// pointers of TypeDesc.
const TypeDesc& BoolDesc() {
  static const TypeDesc d = [] {
    TypeDesc t = Scalar(TypeDesc::Kind::Bool, "bool");
    t.toValue = [](const TypeDesc&, const void* p) { return Value(*static_cast<const bool*>(p)); };
    t.fromValue = [](const TypeDesc&, void* p, const Value& v, ReadContext& ctx) {
      return ctx.Bool(v, *static_cast<bool*>(p));
    };
    t.copy = &CopyAs<bool>;
    return t;
  }();
  return d;
}

const TypeDesc& IntDesc() {
  static const TypeDesc d = [] {
    TypeDesc t = Scalar(TypeDesc::Kind::Int, "int");
    t.toValue = [](const TypeDesc&, const void* p) { return Value(*static_cast<const int*>(p)); };
    t.fromValue = [](const TypeDesc&, void* p, const Value& v, ReadContext& ctx) {
      return ctx.Int(v, *static_cast<int*>(p));
    };
    t.copy = &CopyAs<int>;
    return t;
  }();
  return d;
}

const TypeDesc& FloatDesc() {
  static const TypeDesc d = [] {
    TypeDesc t = Scalar(TypeDesc::Kind::Float, "float");
    t.toValue = [](const TypeDesc&, const void* p) { return Value(*static_cast<const float*>(p)); };
    t.fromValue = [](const TypeDesc&, void* p, const Value& v, ReadContext& ctx) {
      return ReadFloat(v, *static_cast<float*>(p), ctx);
    };
    t.copy = &CopyAs<float>;
    return t;
  }();
  return d;
}

const TypeDesc& DoubleDesc() {
  static const TypeDesc d = [] {
    TypeDesc t = Scalar(TypeDesc::Kind::Double, "double");
    t.toValue = [](const TypeDesc&, const void* p) { return Value(*static_cast<const double*>(p)); };
    t.fromValue = [](const TypeDesc&, void* p, const Value& v, ReadContext& ctx) {
      return ctx.Double(v, *static_cast<double*>(p));
    };
    t.copy = &CopyAs<double>;
    return t;
  }();
  return d;
}

const TypeDesc& StringDesc() {
  static const TypeDesc d = [] {
    TypeDesc t = Scalar(TypeDesc::Kind::String, "string");
    t.toValue = [](const TypeDesc&, const void* p) { return Value(*static_cast<const std::string*>(p)); };
    t.fromValue = [](const TypeDesc&, void* p, const Value& v, ReadContext& ctx) {
      return ctx.String(v, *static_cast<std::string*>(p));
    };
    t.copy = &CopyAs<std::string>;
    return t;
  }();
  return d;
}

// Vector2 and Vector3 read from [x, y(, z)] or {"x": …} (missing parts keep their value).
template <class V, int N>
TypeDesc VectorDesc(TypeDesc::Kind kind, const char* name) {
  TypeDesc t = Scalar(kind, name);
  t.copy = &CopyAs<V>;
  t.toValue = [](const TypeDesc&, const void* p) {
    const V& v = *static_cast<const V*>(p);
    float f[N];
    for (int i = 0; i < N; ++i) f[i] = v[i];
    return FloatsToValue(f, N);
  };
  t.fromValue = [](const TypeDesc& d, void* p, const Value& v, ReadContext& ctx) {
    V& out = *static_cast<V*>(p);
    float f[N];
    // Reading works on a copy that starts from the present components: the object form keeps the
    // parts it omits, and a failed read leaves the vector untouched.
    for (int i = 0; i < N; ++i) f[i] = out[i];
    // The type name comes from the descriptor because this lambda cannot capture VectorDesc's own
    // parameter.
    if (!ReadFloats(v, f, N, kXYZW, ctx, ("a " + d.name).c_str())) return false;
    for (int i = 0; i < N; ++i) out[i] = f[i];
    return true;
  };
  return t;
}

const TypeDesc& Vector2Desc() {
  static const TypeDesc d = VectorDesc<Vector2, 2>(TypeDesc::Kind::Vector2, "Vector2");
  return d;
}

const TypeDesc& Vector3Desc() {
  static const TypeDesc d = VectorDesc<Vector3, 3>(TypeDesc::Kind::Vector3, "Vector3");
  return d;
}

const TypeDesc& QuaternionDesc() {
  // Files write rotations as Euler angles [x, y, z] (degrees) or as a quaternion {"x","y","z","w"} /
  // [x,y,z,w].
  static const TypeDesc d = [] {
    TypeDesc t = Scalar(TypeDesc::Kind::Quaternion, "Quaternion");
    t.copy = &CopyAs<Quaternion>;
    // Four numbers are written, so reading the result back takes the quaternion branch and not the
    // Euler one.
    t.toValue = [](const TypeDesc&, const void* p) {
      auto* q = static_cast<const Quaternion*>(p);
      float f[4] = {q->x, q->y, q->z, q->w};
      return FloatsToValue(f, 4);
    };
    t.fromValue = [](const TypeDesc&, void* p, const Value& v, ReadContext& ctx) {
      auto* out = static_cast<Quaternion*>(p);
      // The array length alone decides between the two meanings. An object is read as a quaternion
      // even if it has three keys.
      if (v.isArray() && v.size() == 3) {
        float f[3];
        if (!ReadFloats(v, f, 3, kXYZW, ctx, "Euler angles")) return false;
        *out = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
      }
      // Missing parts default to the identity rotation, not to the value held so far: {"y": 1}
      // becomes (0, 1, 0, 1) before NormalizeSafe.
      float f[4] = {0, 0, 0, 1};
      if (!ReadFloats(v, f, 4, kXYZW, ctx, "a rotation")) return false;
      *out = Quaternion::NormalizeSafe(Quaternion(f[0], f[1], f[2], f[3]));
      return true;
    };
    return t;
  }();
  return d;
}

const TypeDesc& ColorDesc() {
  static const TypeDesc d = [] {
    TypeDesc t = Scalar(TypeDesc::Kind::Color, "Color");
    t.copy = &CopyAs<Color>;
    t.toValue = [](const TypeDesc&, const void* p) {
      auto* c = static_cast<const Color*>(p);
      float f[4] = {c->r, c->g, c->b, c->a};
      return FloatsToValue(f, 4);
    };
    t.fromValue = [](const TypeDesc&, void* p, const Value& v, ReadContext& ctx) {
      auto* out = static_cast<Color*>(p);
      float f[4] = {out->r, out->g, out->b, out->a};
      if (v.isArray() && v.size() == 3) {
        if (!ReadFloats(v, f, 3, kRGBA, ctx, "a colour")) return false;
        // Three numbers mean an opaque colour, whatever alpha was held. The object form differs:
        // {"r": 1} over an alpha of 0.5 keeps 0.5.
        f[3] = 1;
      } else if (!ReadFloats(v, f, 4, kRGBA, ctx, "a colour")) {
        return false;
      }
      *out = Color(f[0], f[1], f[2], f[3]);
      return true;
    };
    return t;
  }();
  return d;
}

const TypeDesc& LayerMaskDesc() {
  // A mask reads from a number (the bits) or a list of layer names.
  static const TypeDesc d = [] {
    TypeDesc t = Scalar(TypeDesc::Kind::LayerMask, "LayerMask");
    t.copy = &CopyAs<LayerMask>;
    t.toValue = [](const TypeDesc&, const void* p) { return Value(static_cast<const LayerMask*>(p)->value); };
    t.fromValue = [](const TypeDesc&, void* p, const Value& v, ReadContext& ctx) {
      auto* out = static_cast<LayerMask*>(p);
      if (v.isNumber()) {
        double n = v.asNumber();
        // The range joins signed and unsigned 32-bit integers, so a mask with its top bit set may
        // be written either way. The test must precede the cast, as converting an out-of-range
        // double to an integer is undefined.
        if (n != std::floor(n) || n < -2147483648.0 || n > 4294967295.0) {
          ctx.Fail("expected a layer mask, got " + v.Describe());
          return false;
        }
        // Going through 64 bits makes both spellings agree: -1 and 4294967295 each leave all 32
        // bits set.
        out->value = static_cast<int>(static_cast<int64_t>(n) & 0xffffffff);
        return true;
      }
      if (v.isArray()) {
        int mask = 0;
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
          PathScope s(ctx, std::to_string(i));
          const Value& e = v.asArray()[i];
          if (!e.isString()) {
            ctx.Fail("expected a layer name, got " + e.Describe());
            ok = false;
            continue;
          }
          int layer = LayerMask::NameToLayer(e.asString());
          if (layer < 0) {
            ctx.Fail("unknown layer \"" + e.asString() + "\"");
            ok = false;
            continue;
          }
          // Layers 3 and 5 give 8 | 32 = 40. An empty list gives 0.
          mask |= 1 << layer;
        }
        // The mask is stored only if every name resolved, so a misspelt layer cannot leave a
        // partial mask behind.
        if (ok) out->value = mask;
        return ok;
      }
      ctx.Fail("expected a layer mask (a number or a list of layer names), got " + v.Describe());
      return false;
    };
    return t;
  }();
  return d;
}

Value RefToValue(const TypeDesc& d, const void* p) {
  Object* o = d.getRef(p);
  if (!o) return Value();
  // The trace shows references as the object's path.
  GameObject* go = dynamic_cast<GameObject*>(o);
  // A component is shown by the path of the object that holds it, so the text does not tell which
  // component was meant.
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
  }
  if (!go) return Value();
  std::string path = go->name();
  // Parents are put in front while climbing to the root: Wheel, then Axle/Wheel, then
  // Car/Axle/Wheel.
  for (Transform* t = go->transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return Value(path);
}

bool RefFromValue(const TypeDesc& d, void* p, const Value& v, ReadContext& ctx) {
  if (v.isNull()) {
    d.setRef(p, nullptr);
    return true;
  }
  // setRef casts to the target type without a runtime check, so a context must return an object of
  // the kind asked for, or null after recording why. On null the old reference stays.
  Object* o = ctx.ResolveObject(v, d.refTarget());
  if (!o) return false;
  d.setRef(p, o);
  return true;
}

Value AssetToValue(const TypeDesc& d, const void* p) {
  auto a = d.getAsset(p);
  return a ? Value(a->assetPath()) : Value();
}

bool AssetFromValue(const TypeDesc& d, void* p, const Value& v, ReadContext& ctx) {
  if (v.isNull()) {
    d.setAsset(p, nullptr);
    return true;
  }
  // As with references, setAsset casts unchecked, so the loaded asset must be of the requested
  // type. A failed load keeps the asset already held.
  auto a = ctx.LoadAsset(v, *d.assetType());
  if (!a) return false;
  d.setAsset(p, a);
  return true;
}

Value ListToValue(const TypeDesc& d, const void* p) {
  Value::Array a;
  const TypeDesc& e = *d.element();
  size_t n = d.size(p);
  for (size_t i = 0; i < n; ++i) a.push_back(e.toValue(e, d.at(const_cast<void*>(p), i)));
  return Value(std::move(a));
}

bool ListFromValue(const TypeDesc& d, void* p, const Value& v, ReadContext& ctx) {
  if (!v.isArray()) {
    ctx.Fail("expected an array, got " + v.Describe());
    return false;
  }
  // Tested before resizing, so an oversized array allocates no elements. 65536 entries pass and
  // 65537 are refused.
  if (v.size() > kMaxListLength) {
    ctx.Fail("a list of " + std::to_string(v.size()) + " entries is longer than the " +
             std::to_string(kMaxListLength) + " a field may hold");
    return false;
  }
  const TypeDesc& e = *d.element();
  // Emptying the list first makes every element start afresh. Without it, an entry that omits some
  // fields would inherit those of the old element at the same index. The old contents are lost
  // even if an entry then fails.
  d.resize(p, 0);
  d.resize(p, v.size());
  bool ok = true;
  for (size_t i = 0; i < v.size(); ++i) {
    PathScope s(ctx, std::to_string(i));
    ok = e.fromValue(e, d.at(p, i), v.asArray()[i], ctx) && ok;
  }
  return ok;
}

Value RecordToValue(const TypeDesc& d, const void* p) {
  Value out = Value::MakeObject();
  for (const FieldInfo& f : *d.recordFields()) {
    out.Set(f.name, f.type->toValue(*f.type, f.access(const_cast<void*>(p))));
  }
  return out;
}

bool RecordFromValue(const TypeDesc& d, void* p, const Value& v, ReadContext& ctx) {
  if (!v.isObject()) {
    ctx.Fail("expected an object, got " + v.Describe());
    return false;
  }
  const auto& fields = *d.recordFields();
  bool ok = true;
  // The loop follows the keys of the input, so unknown ones are reported and fields not mentioned
  // keep their values.
  for (const auto& [k, e] : v.asObject()) {
    PathScope s(ctx, k);
    const FieldInfo* found = nullptr;
    for (const FieldInfo& f : fields)
      if (f.name == k) found = &f;
    if (!found) {
      ctx.Fail("unknown field");
      ok = false;
      continue;
    }
    void* at = found->access(p);
    // Limits are checked only once the read succeeded, which avoids a second complaint about a
    // value that was never stored. `ok` comes last so an earlier failure does not stop later
    // fields from being read.
    ok = found->type->fromValue(*found->type, at, e, ctx) && CheckFieldLimits(*found, at, ctx) && ok;
  }
  return ok;
}

Value EnumToValue(const TypeDesc& d, const void* p) {
  int i = d.getEnum(p);
  const auto& names = *d.enumNames();
  // A value without a name is written as its number, so it still shows; EnumFromValue would refuse
  // that number.
  if (i >= 0 && static_cast<size_t>(i) < names.size()) return Value(names[static_cast<size_t>(i)]);
  return Value(i);
}

bool EnumFromValue(const TypeDesc& d, void* p, const Value& v, ReadContext& ctx) {
  const auto& names = *d.enumNames();
  if (v.isString()) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == v.asString()) {
        // The position in the name list becomes the enum's value, so the enumerators must count up
        // from 0 in the order their names are listed.
        d.setEnum(p, static_cast<int>(i));
        return true;
      }
    }
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    ctx.Fail("unknown value " + v.Describe() + " (one of: " + list + ")");
    return false;
  }
  // With three names, 0, 1 and 2 are accepted, while 1.5, -1 and 3 are refused.
  if (v.isNumber() && v.asNumber() == std::floor(v.asNumber()) && v.asNumber() >= 0 &&
      v.asNumber() < static_cast<double>(names.size())) {
    d.setEnum(p, static_cast<int>(v.asNumber()));
    return true;
  }
  ctx.Fail("expected one of the names of the value, got " + v.Describe());
  return false;
}

}  // namespace detail

void RemapRefs(const TypeDesc& desc, void* value, const RefRemap& remap) {
  switch (desc.kind) {
    case TypeDesc::Kind::ObjectRef:
      // An empty reference is passed on as null, so `remap` must cope with null.
      desc.setRef(value, remap(desc.getRef(value)));
      break;
    case TypeDesc::Kind::List: {
      const TypeDesc& e = *desc.element();
      // Elements of other kinds cannot contain references, so a long list of numbers, say, is not
      // walked at all. Lists and records stay in because references may be nested in them.
      if (e.kind != TypeDesc::Kind::ObjectRef && e.kind != TypeDesc::Kind::List &&
          e.kind != TypeDesc::Kind::Record)
        break;
      size_t n = desc.size(value);
      for (size_t i = 0; i < n; ++i) RemapRefs(e, desc.at(value, i), remap);
      break;
    }
    case TypeDesc::Kind::Record:
      for (const FieldInfo& f : *desc.recordFields()) RemapRefs(*f.type, f.access(value), remap);
      break;
    default:
      break;
  }
}

// `fn` is also called with null for an empty reference, and once per occurrence for an object
// referenced several times. The const_cast only satisfies the accessors; nothing is written
// through it here.
void ForEachRef(const TypeDesc& desc, const void* value, const std::function<void(Object*)>& fn) {
  void* v = const_cast<void*>(value);
  switch (desc.kind) {
    case TypeDesc::Kind::ObjectRef:
      fn(desc.getRef(v));
      break;
    case TypeDesc::Kind::List: {
      const TypeDesc& e = *desc.element();
      size_t n = desc.size(v);
      for (size_t i = 0; i < n; ++i) ForEachRef(e, desc.at(v, i), fn);
      break;
    }
    case TypeDesc::Kind::Record:
      for (const FieldInfo& f : *desc.recordFields()) ForEachRef(*f.type, f.access(v), fn);
      break;
    default:
      break;
  }
}

}  // namespace vesk
