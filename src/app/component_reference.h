#pragma once
// The component reference: every registered component type with its purpose,
// its fields (type, default, unit, limits, editor heading, when it is
// editable) and its by-name methods and properties, as Markdown. `vesk doc`
// prints it; docs/components.md is its output.
#include <string>

namespace vesk {

/// The whole reference, built from the type registry.
std::string ComponentReference();

}  // namespace vesk
