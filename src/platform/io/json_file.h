#pragma once
// Reading JSON files into Values (every data file of the game is JSON).
#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace vesk {

/// Parses JSON text; on failure returns false with `error` = "line L, column C: reason".
bool ParseJson(std::string_view text, Value& out, std::string& error);
/// Reads and parses a file; on failure `error` = "FILE: reason" (missing, unreadable, or where the JSON
/// breaks).
bool ReadJsonFile(const std::string& path, Value& out, std::string& error);
/// JSON text of a value, indented by `indent` spaces (compact when negative).
std::string WriteJson(const Value& v, int indent = 2);

}  // namespace vesk
