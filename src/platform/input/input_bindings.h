#pragma once
// The virtual buttons and axes of the game, as bound in assets/input.json
// (format: docs/input-format.md).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/input_axis.h"

namespace vesk {

class InputBindings {
 public:
  /// The entries in file order; several may share a name.
  std::vector<InputAxis> axes;

  /// Adds an entry (code-built bindings in tests and tools).
  void Add(InputAxis axis) { axes.push_back(std::move(axis)); }
  /// Whether any entry has this name.
  bool Has(std::string_view name) const;

  /// Reads a bindings file. Every problem is appended to `errors` as "file: /json/path: what";
  /// entries without problems are kept in `out` either way. True when there was no problem.
  static bool Load(const std::string& path, InputBindings& out, std::vector<std::string>& errors);
  /// The same for text already in memory; `fileName` is what messages name.
  static bool Parse(std::string_view text, const std::string& fileName, InputBindings& out,
                    std::vector<std::string>& errors);
};

}  // namespace vesk
