#pragma once
// Checks a component's fields against its data table: each name as scene
// files, scripts and tools spell it, whether a scene can set it (else it is
// runtime state), its editor group and the default a fresh component holds.
// A suite lists rows and runs them through FieldTableTest.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <variant>

#include "platform/core/component.h"
#include "platform/core/type_info.h"

namespace vesk::test {

struct FieldRow {
  const char* type;
  const char* field;
  bool sceneData;  // read from scene files (else runtime state)
  std::variant<std::monostate, bool, double, std::string> value =
      {};                       // fresh default (monostate: not checked)
  const char* group = nullptr;  // editor group (null: not checked)
};

inline void PrintTo(const FieldRow& row, std::ostream* os) {
  *os << row.type << "." << row.field;
}
inline std::string FieldRowName(const ::testing::TestParamInfo<FieldRow>& param) {
  return std::string(param.param.type) + "_" + param.param.field;
}

inline void ExpectField(const FieldRow& row) {
  const TypeInfo* type = TypeRegistry::Find(row.type);
  ASSERT_NE(type, nullptr) << row.type;
  const FieldInfo* f = type->FindField(row.field);
  ASSERT_NE(f, nullptr) << row.type << "." << row.field;
  EXPECT_EQ(!f->hidden, row.sceneData)
      << (row.sceneData ? "should be scene data" : "should be runtime state");
  if (row.group) {
    EXPECT_EQ(f->group, row.group);
  }
  if (std::holds_alternative<std::monostate>(row.value)) return;
  ASSERT_TRUE(type->create) << row.type << " cannot be made fresh";
  std::unique_ptr<Component> fresh = type->create();
  const Value v = f->type->toValue(*f->type, f->access(fresh.get()));
  if (const bool* b = std::get_if<bool>(&row.value)) {
    ASSERT_TRUE(v.isBool()) << v.ToJson();
    EXPECT_EQ(v.asBool(), *b);
  } else if (const double* d = std::get_if<double>(&row.value)) {
    ASSERT_TRUE(v.isNumber()) << v.ToJson();
    EXPECT_NEAR(v.asNumber(), *d, 1e-6);
  } else {
    ASSERT_TRUE(v.isString()) << v.ToJson();
    EXPECT_EQ(v.asString(), std::get<std::string>(row.value));
  }
}

class FieldTableTest : public ::testing::TestWithParam<FieldRow> {};

}  // namespace vesk::test
