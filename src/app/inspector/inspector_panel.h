#pragma once
// The inspector's drawing in the F3 overlay (Dear ImGui): the hierarchy, the picked object's
// fields with their headings, units and limits, an editing widget for each, and Save. Everything
// it shows and does goes through the Inspector model.
#include <string>

#include "app/inspector/inspector.h"

namespace vesk {

class InspectorPanel {
 public:
  explicit InspectorPanel(Inspector& model) : model_(model) {}
  /// Draws the panel at the right of a window of `width` × `height` pixels; call inside the
  /// overlay's frame.
  void Draw(int width, int height);
  /// The last edit's or save's outcome, as the panel shows it.
  const std::string& message() const { return message_; }

 private:
  void DrawTree();
  void DrawFields();
  void DrawField(const InspectorSection& section, const InspectorField& field, int id);
  void Report(bool ok, const std::string& text);

  Inspector& model_;
  std::string message_;
  bool messageOk_ = true;
  bool applyToTemplate_ = false;
  const void* scrolledTo_ = nullptr;
};

}  // namespace vesk
