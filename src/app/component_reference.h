#pragma once
// The component reference: every registered component type with its purpose,
// its fields (type, default, unit, limits, editor heading, when it is
// editable) and its by-name methods and properties, as Markdown. `vesk doc`
// prints it; docs/components.md is its output.
#include <string>

namespace vesk {

struct FieldInfo;
struct TypeDesc;

/// The whole reference, built from the type registry.
std::string ComponentReference();

/// A field's type in words ("float", "one of Single, FullAuto", "reference to Rigidbody").
std::string DescribeType(const TypeDesc& type);
/// A field's limits in words ("0 to 1", "above 0", "at least 0, at most 90"); empty for none.
std::string DescribeLimits(const FieldInfo& field);
/// When a field matters ("only while `Scope` is `true`"); empty when it always does.
std::string DescribeEditable(const FieldInfo& field);

}  // namespace vesk
