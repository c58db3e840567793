#include "app/inspector/inspector_panel.h"

#include <imgui.h>

#include <cstring>

#include "platform/core/game_object.h"
#include "platform/core/json.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace vesk {
namespace {

const ImVec4 kRefused(1.0f, 0.45f, 0.4f, 1.0f);
const ImVec4 kSaved(0.55f, 0.9f, 0.55f, 1.0f);
const ImVec4 kHeading(0.95f, 0.8f, 0.45f, 1.0f);
const ImVec4 kEdited(0.5f, 0.8f, 1.0f, 1.0f);

float Number(const Value& v, size_t i) {
  // + 0: a value read back as -0 shows as 0.
  return v.isArray() && i < v.size() && v[i].isNumber() ? static_cast<float>(v[i].asNumber()) + 0.0f : 0.0f;
}

// A text field that starts from `text` and hands back what was typed when Enter is pressed.
bool TextBox(const char* id, const std::string& text, std::string& typed) {
  char buf[512];
  std::strncpy(buf, text.c_str(), sizeof buf - 1);
  buf[sizeof buf - 1] = '\0';
  if (!ImGui::InputText(id, buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue)) return false;
  typed = buf;
  return true;
}

}  // namespace

void InspectorPanel::Report(bool ok, const std::string& text) {
  messageOk_ = ok;
  message_ = text;
}

void InspectorPanel::Draw(int width, int height) {
  const float w = 430.0f;
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(width) - w - 8.0f, 8.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(w, static_cast<float>(height) - 16.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (!ImGui::Begin("Inspector (F3)")) {
    ImGui::End();
    return;
  }
  ImGui::TextDisabled("%s", model_.scene() ? model_.scene()->path().c_str() : "");
  ImGui::BeginChild("hierarchy", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.38f), true);
  DrawTree();
  ImGui::EndChild();
  ImGui::BeginChild("fields", ImVec2(0, -ImGui::GetFrameHeightWithSpacing() * 2.2f), true);
  DrawFields();
  ImGui::EndChild();
  const size_t pending = model_.pending().size();
#if defined(__EMSCRIPTEN__)
  // The page's files live in its memory only: there is no file to save into.
  constexpr bool kFiles = false;
#else
  constexpr bool kFiles = true;
#endif
  ImGui::BeginDisabled(pending == 0 || !kFiles);
  if (ImGui::Button("Save")) {
    std::string text;
    const bool ok = model_.Save(applyToTemplate_, text);
    Report(ok, text);
  }
  ImGui::SameLine();
  ImGui::Checkbox("apply to template", &applyToTemplate_);
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::TextDisabled("%zu %s%s", pending, pending == 1 ? "edit" : "edits",
                      kFiles ? "" : " (saving needs the desktop game)");
  if (!message_.empty()) ImGui::TextColored(messageOk_ ? kSaved : kRefused, "%s", message_.c_str());
  ImGui::End();
}

void InspectorPanel::DrawTree() {
  const std::vector<InspectorTreeRow> rows = model_.Tree();
  const bool scroll = model_.picked() && model_.picked() != scrolledTo_;
  int depth = 0;      // ImGui tree levels pushed
  int closedAt = -1;  // a row closed this frame: its rows below wait for the next frame
  for (const InspectorTreeRow& row : rows) {
    if (closedAt >= 0 && row.depth > closedAt) continue;
    closedAt = -1;
    while (depth > row.depth) {
      ImGui::TreePop();
      --depth;
    }
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (!row.hasChildren) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (row.picked) flags |= ImGuiTreeNodeFlags_Selected;
    ImGui::SetNextItemOpen(row.open);
    if (!row.active) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx(row.object, flags, "%s", row.name.c_str());
    if (!row.active) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) model_.Pick(row.object);
    if (row.picked && scroll) {
      ImGui::SetScrollHereY(0.3f);
      scrolledTo_ = row.object;
    }
    if (!row.hasChildren) continue;
    if (open != row.open) model_.SetOpen(row.object, open);
    if (!open && row.open) closedAt = row.depth;
    // A row opened this frame has no rows below it yet: its children show from the next frame.
    if (open && !row.open)
      ImGui::TreePop();
    else if (open)
      ++depth;
  }
  while (depth-- > 0) ImGui::TreePop();
}

void InspectorPanel::DrawFields() {
  GameObject* go = model_.picked();
  if (!go) {
    ImGui::TextDisabled("Pick an object in the tree, or click it in the view.");
    return;
  }
  ImGui::TextColored(kHeading, "%s", go->name().c_str());
  int id = 0;
  for (const InspectorSection& s : model_.Sections()) {
    ImGui::PushID(id++);
    if (ImGui::CollapsingHeader(s.title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      std::string group, subgroup;
      int fieldId = 0;
      for (const InspectorField& f : s.fields) {
        if (f.group != group && !f.group.empty()) ImGui::TextColored(kHeading, "%s", f.group.c_str());
        if ((f.subgroup != subgroup || f.group != group) && !f.subgroup.empty())
          ImGui::TextColored(kHeading, "  %s", f.subgroup.c_str());
        group = f.group;
        subgroup = f.subgroup;
        DrawField(s, f, fieldId++);
      }
    }
    ImGui::PopID();
  }
}

void InspectorPanel::DrawField(const InspectorSection& s, const InspectorField& f, int id) {
  ImGui::PushID(id);
  std::string label = f.key;
  if (!f.unit.empty()) label += " (" + f.unit + ")";
  if (f.edited)
    ImGui::TextColored(kEdited, "%s *", label.c_str());
  else
    ImGui::TextUnformatted(label.c_str());
  if (ImGui::IsItemHovered()) {
    std::string tip = f.type;
    if (!f.limits.empty()) tip += "\nlimits: " + f.limits;
    if (!f.condition.empty()) tip += "\n" + f.condition;
    ImGui::SetTooltip("%s", tip.c_str());
  }
  ImGui::SameLine(170.0f);
  ImGui::SetNextItemWidth(f.limits.empty() ? -1.0f : -110.0f);
  ImGui::BeginDisabled(!f.editable);
  std::vector<std::pair<std::vector<std::string>, Value>> writes;
  const TypeDesc::Kind kind = f.desc ? f.desc->kind : TypeDesc::Kind::String;
  if (kind == TypeDesc::Kind::Bool && f.value.isBool()) {
    bool on = f.value.asBool();
    if (ImGui::Checkbox("##v", &on)) writes.push_back({{}, Value(on)});
  } else if (kind == TypeDesc::Kind::Enum && f.desc->enumNames) {
    const std::vector<std::string>& names = *f.desc->enumNames();
    const std::string current = f.value.isString() ? f.value.asString() : f.value.ToJson();
    if (ImGui::BeginCombo("##v", current.c_str())) {
      for (const std::string& n : names)
        if (ImGui::Selectable(n.c_str(), n == current)) writes.push_back({{}, Value(n)});
      ImGui::EndCombo();
    }
  } else if ((kind == TypeDesc::Kind::Float || kind == TypeDesc::Kind::Double) && f.value.isNumber()) {
    float v = static_cast<float>(f.value.asNumber());
    if (ImGui::InputFloat("##v", &v, 0, 0, "%.4g", ImGuiInputTextFlags_EnterReturnsTrue))
      writes.push_back({{}, Value(v)});
  } else if (kind == TypeDesc::Kind::Int && f.value.isNumber()) {
    int v = static_cast<int>(f.value.asNumber());
    if (ImGui::InputInt("##v", &v, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue))
      writes.push_back({{}, Value(v)});
  } else if ((kind == TypeDesc::Kind::Vector3 || kind == TypeDesc::Kind::Vector2) && f.value.isArray()) {
    // Each part changed is set on its own ("position.y"), as a script's `set` would.
    static const char* const kAxes[] = {"x", "y", "z"};
    const size_t n = kind == TypeDesc::Kind::Vector3 ? 3 : 2;
    float v[3] = {Number(f.value, 0), Number(f.value, 1), Number(f.value, 2)};
    const bool entered = n == 3 ? ImGui::InputFloat3("##v", v, "%.4g", ImGuiInputTextFlags_EnterReturnsTrue)
                                : ImGui::InputFloat2("##v", v, "%.4g", ImGuiInputTextFlags_EnterReturnsTrue);
    if (entered)
      for (size_t i = 0; i < n; ++i)
        if (v[i] != Number(f.value, i)) writes.push_back({{kAxes[i]}, Value(v[i])});
  } else if (kind == TypeDesc::Kind::Color && f.value.isArray()) {
    float c[4] = {Number(f.value, 0), Number(f.value, 1), Number(f.value, 2),
                  f.value.size() > 3 ? Number(f.value, 3) : 1.0f};
    if (ImGui::ColorEdit4("##v", c, ImGuiColorEditFlags_Float))
      writes.push_back({{}, Value(Value::Array{Value(c[0]), Value(c[1]), Value(c[2]), Value(c[3])})});
  } else if (kind == TypeDesc::Kind::String && f.value.isString()) {
    std::string typed;
    if (TextBox("##v", f.value.asString(), typed)) writes.push_back({{}, Value(typed)});
  } else {
    // References, assets, lists, records, layer masks: their JSON as a file writes it.
    std::string typed;
    if (TextBox("##v", f.value.ToJson(), typed)) {
      Value parsed;
      std::string error;
      if (ParseJson(typed, parsed, error))
        writes.push_back({{}, parsed});
      else
        Report(false, s.title + "." + f.key + ": " + error);
    }
  }
  ImGui::EndDisabled();
  if (!f.editable && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", f.readOnlyWhy.c_str());
  if (!f.limits.empty()) {
    ImGui::SameLine();
    ImGui::TextDisabled("%s", f.limits.c_str());
  }
  for (const auto& [subPath, value] : writes) {
    std::string text;
    const bool ok = model_.Edit(s.component, f.key, subPath, value, text);
    Report(ok, ok ? text : "refused: " + text);
    if (!ok) break;
  }
  ImGui::PopID();
}

}  // namespace vesk
