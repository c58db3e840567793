// Reading controllers from JSON (docs/animation-format.md). Names (states,
// parameters, clips) are resolved to indices and pointers here, so the frame
// loop never looks anything up by name.
#include <map>

#include "platform/animation/animation_assets.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/detail/json_reader.h"

namespace vesk {

using namespace animjson;

namespace {

struct ControllerReader {
  Reader& r;
  AnimatorController& ctrl;
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips;

  void Parameters(const Json& j) {
    if (!r.IsArray(j)) return;
    for (size_t i = 0; i < j.size(); ++i) {
      Reader::Scope s(r, i);
      const Json& p = j[i];
      if (!r.IsObject(p)) continue;
      r.CheckMembers(p, {"name", "type", "default"});
      AnimatorControllerParameter param;
      if (!r.ReqString(p, "name", param.name)) continue;
      if (ctrl.FindParameter(param.name) >= 0) {
        r.FailAt("name", "a second parameter named " + Quote(param.name));
        continue;
      }
      std::string type;
      if (!r.ReqString(p, "type", type)) continue;
      if (type == "Float") {
        param.type = AnimatorControllerParameterType::Float;
      } else if (type == "Int") {
        param.type = AnimatorControllerParameterType::Int;
      } else if (type == "Bool") {
        param.type = AnimatorControllerParameterType::Bool;
      } else if (type == "Trigger") {
        param.type = AnimatorControllerParameterType::Trigger;
      } else {
        r.FailAt("type", "unknown parameter type " + Quote(type) + " (Float, Int, Bool or Trigger)");
        continue;
      }
      if (auto d = p.find("default"); d != p.end()) {
        Reader::Scope sd(r, "default");
        switch (param.type) {
          case AnimatorControllerParameterType::Float:
            r.Number(*d, param.defaultFloat);
            break;
          case AnimatorControllerParameterType::Int: {
            float f = 0;
            if (r.Number(*d, f)) {
              if (f != std::floor(f)) r.Fail("an Int default must be a whole number");
              param.defaultInt = static_cast<int>(f);
            }
            break;
          }
          case AnimatorControllerParameterType::Bool:
            if (d->is_boolean()) {
              param.defaultBool = d->get<bool>();
            } else {
              r.Fail("expected true or false, got " + Describe(*d));
            }
            break;
          case AnimatorControllerParameterType::Trigger:
            r.Fail("a trigger has no default (it always starts unset)");
            break;
        }
      }
      ctrl.parameters.push_back(std::move(param));
    }
  }

  void ClipTable(const Json& j) {
    if (!r.IsObject(j)) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
      Reader::Scope s(r, it.key());
      if (it->is_string()) {
        if (auto c = LoadClipFile(it->get<std::string>())) clips[it.key()] = c;
      } else if (it->is_object()) {
        clips[it.key()] = ReadClip(*it, r, it.key());
      } else {
        r.Fail("expected a clip file path or an inline clip, got " + Describe(*it));
      }
    }
  }

  std::shared_ptr<const AnimationClip> LoadClipFile(const std::string& path) {
    std::string error;
    auto clip = Assets::Load<AnimationClip>(path, error);
    if (!clip) r.Fail("cannot load clip " + Quote(path) + ": " + error);
    return clip;
  }

  int FloatParameter(const Json& obj, const char* key, bool required) {
    std::string name;
    if (!obj.contains(key)) {
      if (required) r.Fail("missing " + Quote(key));
      return -1;
    }
    if (!r.OptString(obj, key, name)) return -1;
    const int idx = ctrl.FindParameter(name);
    if (idx < 0) {
      r.FailAt(key, "unknown parameter " + Quote(name));
      return -1;
    }
    if (ctrl.parameters[static_cast<size_t>(idx)].type != AnimatorControllerParameterType::Float) {
      r.FailAt(key, "parameter " + Quote(name) + " must be a Float");
      return -1;
    }
    return idx;
  }

  Motion ReadMotion(const Json& j) {
    Motion m;
    if (j.is_string()) {
      const std::string name = j.get<std::string>();
      if (auto it = clips.find(name); it != clips.end()) {
        m.clip = it->second;
      } else if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) {
        m.clip = LoadClipFile(name);
      } else {
        r.Fail("unknown clip " + Quote(name));
      }
      return m;
    }
    if (!j.is_object()) {
      r.Fail("expected a clip name, a clip file, {\"clip\": {...}} or a blend tree, got " + Describe(j));
      return m;
    }
    if (j.contains("clip")) {
      r.CheckMembers(j, {"clip"});
      Reader::Scope s(r, "clip");
      if (r.IsObject(j["clip"])) m.clip = ReadClip(j["clip"], r, "");
      return m;
    }
    if (!j.contains("blendTree")) {
      r.Fail("a motion object needs \"clip\" or \"blendTree\"");
      return m;
    }
    r.CheckMembers(j, {"blendTree", "parameter", "parameters", "children"});
    auto tree = std::make_shared<BlendTree>();
    std::string type;
    r.OptString(j, "blendTree", type);
    bool twoD = true;
    if (type == "1D") {
      tree->type = BlendTreeType::Simple1D;
      twoD = false;
    } else if (type == "2D Simple Directional") {
      tree->type = BlendTreeType::SimpleDirectional2D;
    } else if (type == "2D Freeform Directional") {
      tree->type = BlendTreeType::FreeformDirectional2D;
    } else if (type == "2D Freeform Cartesian") {
      tree->type = BlendTreeType::FreeformCartesian2D;
    } else {
      r.FailAt("blendTree",
               "unknown blend tree type " + Quote(type) +
                   " (1D, 2D Simple Directional, 2D Freeform Directional or 2D Freeform Cartesian)");
      return m;
    }
    if (!twoD) {
      tree->parameter = FloatParameter(j, "parameter", true);
    } else if (!j.contains("parameters")) {
      r.Fail("missing \"parameters\" (the x and y parameter names)");
    } else {
      Reader::Scope s(r, "parameters");
      const Json& p = j["parameters"];
      if (!p.is_array() || p.size() != 2) {
        r.Fail("expected two parameter names [x, y], got " + Describe(p));
      } else {
        Json pair = Json::object();
        pair["0"] = p[0];
        pair["1"] = p[1];
        tree->parameter = FloatParameter(pair, "0", true);
        tree->parameterY = FloatParameter(pair, "1", true);
      }
    }
    if (!j.contains("children")) {
      r.Fail("missing \"children\"");
      return m;
    }
    Reader::Scope sc(r, "children");
    const Json& children = j["children"];
    if (!r.IsArray(children)) return m;
    if (children.empty()) {
      r.Fail("a blend tree needs at least one child");
      return m;
    }
    for (size_t i = 0; i < children.size(); ++i) {
      Reader::Scope s(r, i);
      const Json& c = children[i];
      if (!r.IsObject(c)) continue;
      r.CheckMembers(c, {"motion", "threshold", "position", "timeScale"});
      BlendTreeChild child;
      if (!c.contains("motion")) {
        r.Fail("missing \"motion\"");
      } else {
        Reader::Scope sm(r, "motion");
        child.motion = ReadMotion(c["motion"]);
      }
      if (twoD) {
        if (!c.contains("position")) {
          r.Fail("missing \"position\" ([x, y] in parameter space)");
        } else {
          Reader::Scope sp(r, "position");
          float v[2] = {0, 0};
          if (r.Floats(c["position"], v, 2, "a point")) child.position = Vector2(v[0], v[1]);
        }
      } else if (!c.contains("threshold")) {
        r.Fail("missing \"threshold\"");
      } else {
        r.OptNumber(c, "threshold", child.threshold);
        if (!tree->children.empty() && child.threshold < tree->children.back().threshold)
          r.FailAt("threshold", "thresholds must not decrease");
      }
      if (r.OptNumber(c, "timeScale", child.timeScale) && child.timeScale <= 0) {
        r.FailAt("timeScale", "must be above 0");
        child.timeScale = 1;
      }
      tree->children.push_back(std::move(child));
    }
    if (twoD) {
      for (size_t a = 0; a < tree->children.size(); ++a)
        for (size_t b = a + 1; b < tree->children.size(); ++b) {
          const Vector2 pa = tree->children[a].position, pb = tree->children[b].position;
          if ((pa.x - pb.x) * (pa.x - pb.x) + (pa.y - pb.y) * (pa.y - pb.y) < 1e-10f) {
            Reader::Scope s(r, b);
            r.Fail("two children at the same position (child " + std::to_string(a) + ")");
          }
        }
    }
    m.blendTree = tree;
    return m;
  }

  void Conditions(const Json& j, AnimatorStateTransition& t) {
    if (!r.IsArray(j)) return;
    for (size_t i = 0; i < j.size(); ++i) {
      Reader::Scope s(r, i);
      const Json& c = j[i];
      if (!r.IsObject(c)) continue;
      r.CheckMembers(c, {"parameter", "mode", "threshold"});
      AnimatorCondition cond;
      std::string name, mode;
      if (!r.ReqString(c, "parameter", name)) continue;
      cond.parameter = ctrl.FindParameter(name);
      if (cond.parameter < 0) {
        r.FailAt("parameter", "unknown parameter " + Quote(name));
        continue;
      }
      const auto type = ctrl.parameters[static_cast<size_t>(cond.parameter)].type;
      if (!r.ReqString(c, "mode", mode)) continue;
      using M = AnimatorConditionMode;
      using T = AnimatorControllerParameterType;
      bool fits;
      if (mode == "If") {
        cond.mode = M::If;
        fits = type == T::Bool || type == T::Trigger;
      } else if (mode == "IfNot") {
        cond.mode = M::IfNot;
        fits = type == T::Bool;
      } else if (mode == "Greater") {
        cond.mode = M::Greater;
        fits = type == T::Float || type == T::Int;
      } else if (mode == "Less") {
        cond.mode = M::Less;
        fits = type == T::Float || type == T::Int;
      } else if (mode == "Equals") {
        cond.mode = M::Equals;
        fits = type == T::Int;
      } else if (mode == "NotEqual") {
        cond.mode = M::NotEqual;
        fits = type == T::Int;
      } else {
        r.FailAt("mode",
                 "unknown condition mode " + Quote(mode) + " (If, IfNot, Greater, Less, Equals, NotEqual)");
        continue;
      }
      if (!fits) {
        static const char* kTypeNames[] = {"Float", "Int", "Bool", "Trigger"};
        r.FailAt("mode", "mode " + Quote(mode) + " does not apply to the " +
                             kTypeNames[static_cast<int>(type)] + " parameter " + Quote(name));
        continue;
      }
      const bool compares = cond.mode != M::If && cond.mode != M::IfNot;
      if (compares && !c.contains("threshold")) {
        r.Fail("missing \"threshold\"");
        continue;
      }
      if (!compares && c.contains("threshold")) {
        r.FailAt("threshold", "mode " + Quote(mode) + " takes no threshold");
        continue;
      }
      r.OptNumber(c, "threshold", cond.threshold);
      t.conditions.push_back(cond);
    }
  }

  void Transitions(const Json& j, const AnimatorControllerLayer& layer,
                   std::vector<AnimatorStateTransition>& out, bool fromAny) {
    if (!r.IsArray(j)) return;
    for (size_t i = 0; i < j.size(); ++i) {
      Reader::Scope s(r, i);
      const Json& tj = j[i];
      if (!r.IsObject(tj)) continue;
      if (fromAny) {
        r.CheckMembers(tj, {"to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration",
                            "offset", "canTransitionToSelf"});
      } else {
        r.CheckMembers(
            tj, {"to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset"});
      }
      AnimatorStateTransition t;
      std::string to;
      if (r.ReqString(tj, "to", to)) {
        t.destination = layer.FindState(to);
        if (t.destination < 0)
          r.FailAt("to", "unknown state " + Quote(to) + " in layer " + Quote(layer.name));
      }
      if (auto c = tj.find("conditions"); c != tj.end()) {
        Reader::Scope sc(r, "conditions");
        Conditions(*c, t);
      }
      t.hasExitTime = tj.contains("exitTime");
      r.OptBool(tj, "hasExitTime", t.hasExitTime);
      if (r.OptNumber(tj, "exitTime", t.exitTime) && t.exitTime < 0)
        r.FailAt("exitTime", "must not be negative");
      if (r.OptNumber(tj, "duration", t.duration) && t.duration < 0)
        r.FailAt("duration", "must not be negative");
      r.OptBool(tj, "fixedDuration", t.hasFixedDuration);
      if (r.OptNumber(tj, "offset", t.offset) && (t.offset < 0 || t.offset > 1))
        r.FailAt("offset", "must lie in [0, 1] (normalised time of the destination)");
      r.OptBool(tj, "canTransitionToSelf", t.canTransitionToSelf);
      if (!t.hasExitTime && t.conditions.empty() && (!tj.contains("conditions") || tj["conditions"].empty()))
        r.Fail("a transition needs conditions or an exit time, or it would fire every frame");
      if (t.destination >= 0) out.push_back(std::move(t));
    }
  }

  void Layer(const Json& j, size_t index) {
    AnimatorControllerLayer layer;
    if (!r.IsObject(j)) return;
    r.CheckMembers(
        j, {"name", "weight", "blending", "mask", "ikPass", "defaultState", "states", "anyStateTransitions"});
    layer.name = index == 0 ? "Base Layer" : "Layer " + std::to_string(index);
    r.OptString(j, "name", layer.name);
    for (const auto& other : ctrl.layers)
      if (other.name == layer.name) r.FailAt("name", "a second layer named " + Quote(layer.name));
    if (r.OptNumber(j, "weight", layer.defaultWeight) && (layer.defaultWeight < 0 || layer.defaultWeight > 1))
      r.FailAt("weight", "must lie in [0, 1]");
    std::string blending;
    if (r.OptString(j, "blending", blending)) {
      if (blending == "Override") {
        layer.blendingMode = AnimatorLayerBlendingMode::Override;
      } else if (blending == "Additive") {
        layer.blendingMode = AnimatorLayerBlendingMode::Additive;
      } else {
        r.FailAt("blending", "unknown blending " + Quote(blending) + " (Override or Additive)");
      }
    }
    if (auto m = j.find("mask"); m != j.end()) {
      Reader::Scope sm(r, "mask");
      if (r.IsArray(*m)) {
        layer.boneMask = 0;
        layer.rootMask = false;
        for (size_t i = 0; i < m->size(); ++i) {
          Reader::Scope si(r, i);
          HumanBodyBones role;
          if (!(*m)[i].is_string()) {
            r.Fail("expected a bone role name, got " + Describe((*m)[i]));
          } else if ((*m)[i].get<std::string>() == "Root") {
            layer.rootMask = true;
          } else if (HumanBoneFromName((*m)[i].get<std::string>(), role)) {
            layer.boneMask |= 1u << static_cast<int>(role);
          } else {
            r.Fail("unknown bone role " + Describe((*m)[i]));
          }
        }
      }
    }
    r.OptBool(j, "ikPass", layer.ikPass);
    const Json* states = nullptr;
    if (auto s = j.find("states"); s != j.end()) states = &*s;
    // States first (names only), so transitions may point forward.
    if (states) {
      Reader::Scope ss(r, "states");
      if (r.IsArray(*states)) {
        for (size_t i = 0; i < states->size(); ++i) {
          Reader::Scope si(r, i);
          const Json& sj = (*states)[i];
          AnimatorState st;
          if (r.IsObject(sj) && r.ReqString(sj, "name", st.name)) {
            if (layer.FindState(st.name) >= 0) r.FailAt("name", "a second state named " + Quote(st.name));
          }
          layer.states.push_back(std::move(st));
        }
        for (size_t i = 0; i < states->size(); ++i) {
          Reader::Scope si(r, i);
          const Json& sj = (*states)[i];
          if (!sj.is_object()) continue;
          State(sj, layer, layer.states[i]);
        }
      }
    }
    std::string def;
    if (r.OptString(j, "defaultState", def)) {
      layer.defaultState = layer.FindState(def);
      if (layer.defaultState < 0) r.FailAt("defaultState", "unknown state " + Quote(def));
    }
    if (layer.states.empty()) layer.defaultState = -1;
    if (auto a = j.find("anyStateTransitions"); a != j.end()) {
      Reader::Scope sa(r, "anyStateTransitions");
      Transitions(*a, layer, layer.anyStateTransitions, true);
    }
    ctrl.layers.push_back(std::move(layer));
  }

  void State(const Json& j, const AnimatorControllerLayer& layer, AnimatorState& st) {
    r.CheckMembers(j, {"name", "tag", "motion", "speed", "speedParameter", "loop", "transitions"});
    r.OptString(j, "tag", st.tag);
    if (auto m = j.find("motion"); m != j.end()) {
      Reader::Scope sm(r, "motion");
      st.motion = ReadMotion(*m);
    }
    r.OptNumber(j, "speed", st.speed);
    if (j.contains("speedParameter")) st.speedParameter = FloatParameter(j, "speedParameter", false);
    bool loop = false;
    if (r.OptBool(j, "loop", loop)) st.loop = loop ? 1 : 0;
    if (auto t = j.find("transitions"); t != j.end()) {
      Reader::Scope stt(r, "transitions");
      Transitions(*t, layer, st.transitions, false);
    }
  }

  void Read(const Json& j) {
    r.CheckMembers(j, {"parameters", "clips", "layers"});
    if (auto p = j.find("parameters"); p != j.end()) {
      Reader::Scope s(r, "parameters");
      Parameters(*p);
    }
    if (auto c = j.find("clips"); c != j.end()) {
      Reader::Scope s(r, "clips");
      ClipTable(*c);
    }
    auto l = j.find("layers");
    if (l == j.end()) {
      r.Fail("missing \"layers\"");
      return;
    }
    Reader::Scope s(r, "layers");
    if (!r.IsArray(*l)) return;
    if (l->empty()) r.Fail("a controller needs at least one layer");
    for (size_t i = 0; i < l->size(); ++i) {
      Reader::Scope si(r, i);
      Layer((*l)[i], i);
    }
  }
};

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& text,
                                                                 const std::string& file,
                                                                 std::string& error) {
  return ReadJsonAsset<AnimatorController>(text, file, error, [](const Json& j, Reader& r) {
    auto ctrl = std::make_shared<AnimatorController>();
    ControllerReader cr{r, *ctrl, {}};
    cr.Read(j);
    return ctrl;
  });
}

const AssetType& AnimatorController::StaticAssetType() {
  static const AssetType type = JsonFileAssetType<AnimatorController>("AnimatorController");
  return type;
}

bool CheckAnimationFile(const std::string& fullPath, std::string& error) {
  std::string text;
  if (!ReadFile(fullPath, text, error)) return false;
  Reader r(fullPath);
  Json j;
  if (!ParseText(text, r, j)) {
    error = r.Errors();
    return false;
  }
  if (j.contains("layers")) return AnimatorController::FromJson(text, fullPath, error) != nullptr;
  return AnimationClip::FromJson(text, fullPath, error) != nullptr;
}

int AnimatorController::FindParameter(std::string_view paramName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == paramName) return static_cast<int>(i);
  return -1;
}

int AnimatorControllerLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

}  // namespace vesk
