// Fields by name and how each kind of field reads from and writes to a value,
// with the JSON path of the bad part in every error.
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"

namespace vesk {

// Each test works a component's field table directly: a lookup by name gives a FieldInfo, its
// access finds the member inside a component, and its type's fromValue or toValue moves data
// between that member and a Value. Tunable holds the fields under test, and the fixture makes a
// new one for every test. Reads carry a ReadContext whose path must be pushed before the read
// starts, because the errors are compared with the full path in them. The later tests apply the
// same lookup to methods and properties.
enum class GaitMode { Walk, Run, Sprint };

// A plain record, not a component, so its Reflect takes a RecordBuilder. As the element type of
// Tunable::a it gives errors a path through an array and then a member, as in /a/0/b.
struct GearRatio {
  float b = 0;
  int teeth = 0;
  static void Reflect(RecordBuilder<GearRatio>& r) {
    r.Field(VESK_MEMBER(GearRatio, b)).Field(VESK_MEMBER(GearRatio, teeth));
  }
};

}  // namespace vesk

// Names pair with enumerators by position, so "Run" stands for value 1; reordering GaitMode means
// reordering this list too. The macro sits outside the namespace, hence the qualified type name.
VESK_ENUM(vesk::GaitMode, "Walk", "Run", "Sprint")

namespace vesk {

class Tunable : public Behaviour {
  VESK_COMPONENT(Tunable, Behaviour)

 public:
  // Ten visible fields and one hidden one make the 11 that TypesAndFieldsAreFoundByName expects
  // from AllFields, so adding a field here changes that number.
  static void Reflect(TypeBuilder<Tunable>& t) {
    t.Field(VESK_MEMBER(Tunable, Armed))
        .Field(VESK_MEMBER(Tunable, Lives))
        .Field(VESK_MEMBER(Tunable, Speed))
        .Field(VESK_MEMBER(Tunable, Label))
        .Field(VESK_MEMBER(Tunable, Offset))
        .Field(VESK_MEMBER(Tunable, Facing))
        .Field(VESK_MEMBER(Tunable, Tint))
        .Field(VESK_MEMBER(Tunable, Gait))
        .Field(VESK_MEMBER(Tunable, HitMask))
        .Field(VESK_MEMBER(Tunable, a))
        .Hidden(VESK_MEMBER(Tunable, Heat))
        .Method(VESK_MEMBER(Tunable, Fire));
  }
  bool Armed = false;
  int Lives = 3;
  float Speed = 1.5f;
  std::string Label;
  Vector3 Offset;
  Quaternion Facing = Quaternion::identity();
  Color Tint;
  GaitMode Gait = GaitMode::Walk;
  LayerMask HitMask;
  std::vector<GearRatio> a;
  float Heat = 0;
  void Fire() {}
};
VESK_REGISTER(Tunable)

class TunableChild : public Tunable {
  // Adds no members of its own, so a field or method found through this type has to come from
  // Tunable.
  VESK_COMPONENT(TunableChild, Tunable)
};
VESK_REGISTER(TunableChild)

namespace test {
namespace {

class Reflection : public CoreTest {
 protected:
  // The base fixture is set up first, since Make needs it. Resetting the settings keeps values
  // changed by an earlier test from reaching this one.
  void SetUp() override {
    CoreTest::SetUp();
    ProjectSettings::Get().ResetToDefaults();
    obj = Make("T")->AddComponent<Tunable>();
  }
  // Returns the registered entry itself rather than a copy, so tests can compare its address with
  // what a derived type's lookup finds. The name must be a registered one, as the pointer is
  // dereferenced.
  const FieldInfo& F(const char* name) {
    const FieldInfo* f = Tunable::StaticType().FindField(name);
    EXPECT_NE(f, nullptr) << name;
    return *f;
  }
  // Reads `v` into the named field; returns the error text ("" on success).
  std::string Read(const char* field, const Value& v) {
    const FieldInfo& f = F(field);
    ReadContext ctx;
    // Puts the field's name at the front of the path, so a failure reads "/Speed: ..." and one
    // deeper down "/a/0/b: ...". The scope has to stay alive during fromValue.
    PathScope scope(ctx, field);
    bool ok = f.type->fromValue(*f.type, f.access(obj), v, ctx);
    // The returned flag and the context must agree: a reader that returns false without a message,
    // or reports one and still returns true, fails here.
    EXPECT_EQ(ok, !ctx.failed());
    return ok ? std::string() : ctx.error();
  }
  Value Write(const char* field) {
    const FieldInfo& f = F(field);
    return f.type->toValue(*f.type, f.access(obj));
  }
  Tunable* obj = nullptr;
};

TEST_F(Reflection, TypesAndFieldsAreFoundByName) {
  EXPECT_EQ(TypeRegistry::Find("Tunable"), &Tunable::StaticType());
  EXPECT_EQ(TypeRegistry::Find("Transform"), &Transform::StaticType());
  EXPECT_EQ(TypeRegistry::Find("Nope"), nullptr);
  EXPECT_EQ(Tunable::StaticType().FindField("Nope"), nullptr);
  EXPECT_TRUE(F("Heat").hidden);
  EXPECT_FALSE(F("Speed").hidden);
  // A derived type sees its base's fields and methods.
  EXPECT_EQ(TunableChild::StaticType().FindField("Speed"), &F("Speed"));
  EXPECT_NE(TunableChild::StaticType().FindMethod("Fire"), nullptr);
  EXPECT_TRUE(TunableChild::StaticType().IsA(Behaviour::StaticType()));
  EXPECT_EQ(Tunable::StaticType().AllFields().size(), 11u);
  EXPECT_NE(Transform::StaticType().FindProperty("position"), nullptr);
}

TEST_F(Reflection, IsAFollowsTheBaseChainAtAnyDepth) {
  EXPECT_TRUE(TunableChild::StaticType().IsA(Tunable::StaticType()));
  EXPECT_TRUE(TunableChild::StaticType().IsA(Component::StaticType()));
  EXPECT_FALSE(Tunable::StaticType().IsA(TunableChild::StaticType()));
  EXPECT_FALSE(Tunable::StaticType().IsA(Transform::StaticType()));
  // A chain deeper than the lookup table, and one never linked, still answer right.
  std::vector<TypeInfo> chain(TypeInfo::kMaxLinkedDepth + 3);
  // Links run from the base downwards, so each type's base is already linked when LinkBases is
  // called on it. The vector is sized beforehand because its elements point at one another and
  // must not move.
  for (size_t i = 0; i < chain.size(); ++i) {
    chain[i].base = i == 0 ? &Behaviour::StaticType() : &chain[i - 1];
    chain[i].LinkBases();
  }
  const TypeInfo& deepest = chain.back();
  EXPECT_TRUE(deepest.IsA(chain.front()));
  // The target here is itself too deep for the table, unlike chain.front(), so the two checks
  // cover bases on both sides of the limit.
  EXPECT_TRUE(deepest.IsA(chain[TypeInfo::kMaxLinkedDepth]));
  EXPECT_TRUE(deepest.IsA(Component::StaticType()));
  EXPECT_TRUE(chain[3].IsA(chain[2]));
  EXPECT_FALSE(chain[2].IsA(chain[3]));
  EXPECT_FALSE(chain.front().IsA(deepest));
  // LinkBases is never called on this one, so the answer has to come from following the base
  // pointers.
  TypeInfo unlinked;
  unlinked.base = &Tunable::StaticType();
  EXPECT_TRUE(unlinked.IsA(Behaviour::StaticType()));
  EXPECT_FALSE(Tunable::StaticType().IsA(unlinked));
}

// The reads build on each other: {"y": 5} gives (1, 5, 3) only because the array read before it
// left (1, 2, 3) in Offset.
TEST_F(Reflection, EachKindReadsFromAValue) {
  EXPECT_EQ(Read("Armed", true), "");
  EXPECT_TRUE(obj->Armed);
  EXPECT_EQ(Read("Lives", 7), "");
  EXPECT_EQ(obj->Lives, 7);
  EXPECT_EQ(Read("Speed", 2.25), "");
  EXPECT_FLOAT_EQ(obj->Speed, 2.25f);
  EXPECT_EQ(Read("Label", "hero"), "");
  EXPECT_EQ(obj->Label, "hero");
  EXPECT_EQ(Read("Offset", Value(Value::Array{1, 2, 3})), "");
  EXPECT_EQ(obj->Offset, Vector3(1, 2, 3));
  EXPECT_EQ(Read("Offset", Value(Value::Object{{"y", 5}})), "") << "missing members keep their value";
  EXPECT_EQ(obj->Offset, Vector3(1, 5, 3));
  EXPECT_EQ(Read("Facing", Value(Value::Array{30, 90, 0})), "") << "three numbers are Euler angles";
  EXPECT_TRUE(obj->Facing == Quaternion::Euler(30, 90, 0));
  // The order is x, y, z, w: (0, 0, 0, 2) has length 2 and normalises to (0, 0, 0, 1), the
  // identity.
  EXPECT_EQ(Read("Facing", Value(Value::Array{0, 0, 0, 2})), "") << "four are a quaternion, normalised";
  EXPECT_TRUE(obj->Facing == Quaternion::identity());
  EXPECT_EQ(Read("Tint", Value(Value::Array{1, 0.5, 0})), "");
  // Only three numbers were given, so alpha comes out as 1.
  EXPECT_FLOAT_EQ(obj->Tint.a, 1);
  EXPECT_FLOAT_EQ(obj->Tint.g, 0.5f);
  EXPECT_EQ(Read("Gait", "Sprint"), "");
  EXPECT_EQ(obj->Gait, GaitMode::Sprint);
  EXPECT_EQ(Read("HitMask", Value(Value::Array{"Default", "Water"})), "");
  // Names set one bit each: Default is bit 0 and Water bit 4, giving 1 | 16 = 17. A plain number,
  // as in the next read, is taken as the mask itself.
  EXPECT_EQ(obj->HitMask.value, (1 << 0) | (1 << 4));
  EXPECT_EQ(Read("HitMask", 6), "");
  EXPECT_EQ(obj->HitMask.value, 6);
  Value gears = Value::MakeArray();
  gears.Push(Value(Value::Object{{"b", 3.5}, {"teeth", 12}}));
  // Leaves out teeth, which a record allows; an unknown member is refused instead, as
  // GearsWithUnknownField shows.
  gears.Push(Value(Value::Object{{"b", 1}}));
  EXPECT_EQ(Read("a", gears), "");
  ASSERT_EQ(obj->a.size(), 2u);
  EXPECT_FLOAT_EQ(obj->a[0].b, 3.5f);
  EXPECT_EQ(obj->a[0].teeth, 12);
  EXPECT_FLOAT_EQ(obj->a[1].b, 1);
}

// Comparing JSON text pins the exact written form. Facing has no text check and is covered by the
// round trip below.
TEST_F(Reflection, EachKindWritesToAValueThatReadsBack) {
  obj->Armed = true;
  obj->Lives = -2;
  obj->Speed = 0.1f;
  obj->Label = "a \"quoted\" name";
  obj->Offset = {1.5f, -2, 0};
  obj->Facing = Quaternion::Euler(0, 45, 0);
  obj->Tint = Color(0.25f, 0.5f, 0.75f, 1);
  obj->Gait = GaitMode::Run;
  obj->HitMask = 1 << 9;
  obj->a = {GearRatio{2.5f, 40}};
  EXPECT_EQ(Write("Armed").ToJson(), "true");
  EXPECT_EQ(Write("Lives").ToJson(), "-2");
  // 0.1f widened to double is about 0.100000001, so the writer has to choose the short text that
  // still reads back as the same float.
  EXPECT_EQ(Write("Speed").ToJson(), "0.1");
  EXPECT_EQ(Write("Label").ToJson(), "\"a \\\"quoted\\\" name\"");
  EXPECT_EQ(Write("Offset").ToJson(), "[1.5,-2,0]");
  EXPECT_EQ(Write("Tint").ToJson(), "[0.25,0.5,0.75,1]");
  EXPECT_EQ(Write("Gait").ToJson(), "\"Run\"");
  EXPECT_EQ(Write("HitMask").ToJson(), "512");
  EXPECT_EQ(Write("a").ToJson(), "[{\"b\":2.5,\"teeth\":40}]");

  // Every field survives a trip out to a value and back into a fresh component.
  Tunable* copy = Make("Copy")->AddComponent<Tunable>();
  // AllFields includes the hidden Heat, so that makes the trip as well. A new context for each
  // field keeps one failure from marking the next.
  for (const FieldInfo* f : Tunable::StaticType().AllFields()) {
    ReadContext ctx;
    Value v = f->type->toValue(*f->type, f->access(obj));
    EXPECT_TRUE(f->type->fromValue(*f->type, f->access(copy), v, ctx)) << f->name << ": " << ctx.error();
  }
  EXPECT_EQ(copy->Label, obj->Label);
  EXPECT_EQ(copy->Offset, obj->Offset);
  EXPECT_TRUE(copy->Facing == obj->Facing);
  EXPECT_EQ(copy->Gait, obj->Gait);
  EXPECT_EQ(copy->HitMask.value, obj->HitMask.value);
  EXPECT_FLOAT_EQ(copy->a[0].b, 2.5f);
}

// One refused read: the field, the value offered and the complete error text, which is compared
// for equality and not searched.
struct BadRead {
  const char* field;
  Value value;
  const char* error;
};

// Reflection is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ReflectionErrors : public Reflection, public ::testing::WithParamInterface<BadRead> {};

TEST_P(ReflectionErrors, NameThePathAndWhatWasFound) {
  const BadRead& c = GetParam();
  EXPECT_EQ(Read(c.field, c.value), c.error);
}

Value GearsWithBadB() {
  Value gears = Value::MakeArray();
  gears.Push(Value(Value::Object{{"b", "fast"}}));
  return gears;
}
// The first element is valid, so the expected /a/1/c proves that the index counts elements and
// does not just stay at 0.
Value GearsWithUnknownField() {
  Value gears = Value::MakeArray();
  gears.Push(Value(Value::Object{{"b", 1}}));
  gears.Push(Value(Value::Object{{"c", 1}}));
  return gears;
}

// A wrong length is reported on the field itself (/Offset), a wrong element with its index
// (/Offset/1). Kinds are not converted: 1 is no bool and 2.5 is not rounded to an int.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReflectionErrors,
    ::testing::Values(
        BadRead{"a", GearsWithBadB(), "/a/0/b: expected a number, got \"fast\""},
        BadRead{"a", GearsWithUnknownField(), "/a/1/c: unknown field"},
        BadRead{"a", 5, "/a: expected an array, got 5"},
        BadRead{"Armed", 1, "/Armed: expected true or false, got 1"},
        BadRead{"Lives", 2.5, "/Lives: expected a whole number, got 2.5"},
        BadRead{"Speed", "fast", "/Speed: expected a number, got \"fast\""},
        BadRead{"Label", Value(), "/Label: expected a string, got null"},
        BadRead{"Offset", Value(Value::Array{1, 2}), "/Offset: expected a Vector3 of 3 numbers, got 2"},
        BadRead{"Offset", Value(Value::Array{1, "x", 3}), "/Offset/1: expected a number, got \"x\""},
        BadRead{"Gait", "Crawl", "/Gait: unknown value \"Crawl\" (one of: Walk, Run, Sprint)"},
        BadRead{"HitMask", Value(Value::Array{"Default", "Lava"}), "/HitMask/1: unknown layer \"Lava\""},
        BadRead{"Tint", Value(Value::Array{1, 1}), "/Tint: expected a colour of 4 numbers, got 2"}));

TEST_F(Reflection, ReadContextPrefixesTheFileAndKeepsEveryProblem) {
  ReadContext ctx("scenes/Arena.json");
  {
    // Scopes nest and each removes its part when it is destroyed. The first failure is recorded
    // before the third scope exists, so its path stops at /objects/3.
    PathScope objects(ctx, "objects");
    PathScope index(ctx, "3");
    ctx.Fail("broken");
    // Path parts are escaped as in JSON Pointer, ~ as ~0 and / as ~1, so a/b~c becomes a~1b~0c and
    // cannot be taken for two parts.
    PathScope key(ctx, "a/b~c");
    ctx.Fail("second problem");
  }
  EXPECT_EQ(ctx.error(),
            "scenes/Arena.json: /objects/3: broken\nscenes/Arena.json: /objects/3/a~1b~0c: second problem");
  EXPECT_EQ(ctx.Path(), "/");
}

TEST_F(Reflection, MethodsAreCalledByNameWithTheirArgument) {
  const MethodInfo* m = Tunable::StaticType().FindMethod("Fire");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->arg, MethodInfo::Arg::None);
  m->call(*obj, Value());
}

TEST_F(Reflection, PropertiesReadAndWriteThroughTheirAccessors) {
  Transform* t = obj->transform();
  const PropertyInfo* pos = Transform::StaticType().FindProperty("position");
  ASSERT_NE(pos, nullptr);
  ReadContext ctx;
  ASSERT_TRUE(pos->set(*t, Value(Value::Array{4, 5, 6}), ctx));
  EXPECT_EQ(t->position(), Vector3(4, 5, 6));
  EXPECT_EQ(pos->get(*t).ToJson(), "[4,5,6]");
  // A property without a setter has a null set, so code that writes by name must test it before
  // calling.
  EXPECT_EQ(Transform::StaticType().FindProperty("lossyScale")->set, nullptr) << "read-only";
}

}  // namespace
}  // namespace test
}  // namespace vesk
