// Reading controllers from JSON (docs/animation-format.md). Names (states,
// parameters, clips) are resolved to indices and pointers here, so the frame
// loop never looks anything up by name.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/animation_assets.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/json_reader.h"

namespace vesk {

using namespace animjson;

namespace {

// Largest float that converts to an int: the bound of an Int parameter's threshold.
constexpr double kLargestIntThreshold = 2147483520.0;

// Fills one AnimatorController from JSON. Read runs the sections in dependency order, and the
// lookups rely on what earlier sections stored in ctrl and clips. Errors go to r and reading
// continues where it can, with -1 or an empty Motion standing for whatever could not be resolved.
struct ControllerReader {
  Reader& r;
  AnimatorController& ctrl;
  // Clips of the "clips" section by key, so that several motions can share one clip. An entry that
  // failed to load is left out.
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips;

  // A parameter's position in ctrl.parameters is the index that conditions, blend trees and states
  // store, so the order must not change once layers have been read.
  void Parameters(const Value& j) {
    if (!r.IsArray(j)) return;
    for (size_t i = 0; i < j.size(); ++i) {
      Reader::Scope s(r, i);
      const Value& p = j[i];
      if (!r.IsObject(p)) continue;
      r.CheckMembers(p, {"name", "type", "default"});
      AnimatorControllerParameter param;
      if (!r.ReqString(p, "name", param.name)) continue;
      // Lookups return the first match, so a second parameter of the same name could never be
      // reached.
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
      // Only the default field matching the type is written. A bad default is reported but the
      // parameter is still added, so that later references to it do not fail as well.
      if (const Value* d = p.Find("default")) {
        Reader::Scope sd(r, "default");
        switch (param.type) {
          case AnimatorControllerParameterType::Float:
            r.Number(*d, param.defaultFloat);
            break;
          case AnimatorControllerParameterType::Int:
            r.Int(*d, param.defaultInt);
            break;
          case AnimatorControllerParameterType::Bool:
            if (d->isBool()) {
              param.defaultBool = d->asBool();
            } else {
              r.Fail("expected true or false, got " + d->Describe());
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

  // A string entry is a file to load and an object is a clip written in place, which takes its key
  // as the default name.
  void ClipTable(const Value& j) {
    if (!r.IsObject(j)) return;
    for (const auto& [key, entry] : j.asObject()) {
      const Value* it = &entry;
      Reader::Scope s(r, key);
      if (it->isString()) {
        // LoadClipFile has already reported a failure, so a null result is simply not stored.
        if (auto c = LoadClipFile(it->asString())) clips[key] = c;
      } else if (it->isObject()) {
        clips[key] = ReadClip(*it, r, key);
      } else {
        r.Fail("expected a clip file path or an inline clip, got " + it->Describe());
      }
    }
  }

  // Reports a failure at the Reader's current path, which is the place in the controller that
  // named the file, and returns null.
  std::shared_ptr<const AnimationClip> LoadClipFile(const std::string& path) {
    std::string error;
    auto clip = Assets::Load<AnimationClip>(path, error);
    if (!clip) r.Fail("cannot load clip " + Quote(path) + ": " + error);
    return clip;
  }

  // Resolves the parameter named by member key to its index, or returns -1 when it is absent,
  // unknown or not a Float. required decides only whether absence is reported; the other cases are
  // reported either way. With "Speed" as the third parameter and a Float, the result is 2; were it
  // an Int, an error and -1.
  int FloatParameter(const Value& obj, const char* key, bool required) {
    std::string name;
    if (!obj.Find(key)) {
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

  // Calls itself for the children of a blend tree, so trees can nest. On an error it returns a
  // Motion that is empty, and the caller needs no report of its own.
  Motion ReadMotion(const Value& j) {
    Motion m;
    if (j.isString()) {
      const std::string name = j.asString();
      // The clip table wins over the file system: a key such as "walk.json" is found here before
      // it is tried as a path. The size test demands at least one character before the ending, so
      // "a.json" is a path but ".json" is not.
      if (auto it = clips.find(name); it != clips.end()) {
        m.clip = it->second;
      } else if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) {
        m.clip = LoadClipFile(name);
      } else {
        r.Fail("unknown clip " + Quote(name));
      }
      return m;
    }
    if (!j.isObject()) {
      r.Fail("expected a clip name, a clip file, {\"clip\": {...}} or a blend tree, got " + j.Describe());
      return m;
    }
    if (j.Find("clip")) {
      r.CheckMembers(j, {"clip"});
      Reader::Scope s(r, "clip");
      // An inline clip has no key or file to be named after, so its default name is empty.
      if (r.IsObject(*j.Find("clip"))) m.clip = ReadClip(*j.Find("clip"), r, "");
      return m;
    }
    if (!j.Find("blendTree")) {
      r.Fail("a motion object needs \"clip\" or \"blendTree\"");
      return m;
    }
    r.CheckMembers(j, {"blendTree", "parameter", "parameters", "children"});
    auto tree = std::make_shared<BlendTree>();
    std::string type;
    r.OptString(j, "blendTree", type);
    // Decides below whether the tree reads one parameter and thresholds or two parameters and
    // positions.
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
      // Without a known type it is unclear which members the children need, so reading stops here.
      r.FailAt("blendTree",
               "unknown blend tree type " + Quote(type) +
                   " (1D, 2D Simple Directional, 2D Freeform Directional or 2D Freeform Cartesian)");
      return m;
    }
    if (!twoD) {
      tree->parameter = FloatParameter(j, "parameter", true);
    } else if (!j.Find("parameters")) {
      r.Fail("missing \"parameters\" (the x and y parameter names)");
    } else {
      Reader::Scope s(r, "parameters");
      const Value& p = *j.Find("parameters");
      if (!p.isArray() || p.size() != 2) {
        r.Fail("expected two parameter names [x, y], got " + p.Describe());
      } else {
        // FloatParameter finds names by member key, so the array is rewrapped as an object:
        // ["Right", "Forward"] becomes {"0": "Right", "1": "Forward"}. An error then carries the
        // index of the name at fault.
        Value pair = Value::MakeObject();
        pair.Set("0", p[0]);
        pair.Set("1", p[1]);
        tree->parameter = FloatParameter(pair, "0", true);
        tree->parameterY = FloatParameter(pair, "1", true);
      }
    }
    if (!j.Find("children")) {
      r.Fail("missing \"children\"");
      return m;
    }
    Reader::Scope sc(r, "children");
    const Value& children = *j.Find("children");
    if (!r.IsArray(children)) return m;
    if (children.size() == 0) {
      r.Fail("a blend tree needs at least one child");
      return m;
    }
    for (size_t i = 0; i < children.size(); ++i) {
      Reader::Scope s(r, i);
      const Value& c = children[i];
      if (!r.IsObject(c)) continue;
      r.CheckMembers(c, {"motion", "threshold", "position", "timeScale"});
      BlendTreeChild child;
      // A missing motion is reported but does not skip the child, so its other members are checked
      // too.
      if (!c.Find("motion")) {
        r.Fail("missing \"motion\"");
      } else {
        Reader::Scope sm(r, "motion");
        child.motion = ReadMotion(*c.Find("motion"));
      }
      if (twoD) {
        if (!c.Find("position")) {
          r.Fail("missing \"position\" ([x, y] in parameter space)");
        } else {
          Reader::Scope sp(r, "position");
          float v[2] = {0, 0};
          if (r.Floats(*c.Find("position"), v, 2, "a point")) child.position = Vector2(v[0], v[1]);
        }
      } else if (!c.Find("threshold")) {
        r.Fail("missing \"threshold\"");
      } else {
        // Compares with the child added before, which is enough to keep the whole list sorted.
        // Equal thresholds are allowed: 0, 2, 2 passes, while 0, 2, 1 is reported at the third
        // child.
        r.OptNumber(c, "threshold", child.threshold);
        if (!tree->children.empty() && child.threshold < tree->children.back().threshold)
          r.FailAt("threshold", "thresholds must not decrease");
      }
      if (r.OptNumber(c, "timeScale", child.timeScale) && child.timeScale <= 0) {
        r.FailAt("timeScale", JsonReader::OutOfRange(child.timeScale, 0, JsonReader::kNoLimit, true));
        // Back to the default, so that the stored speed stays above zero.
        child.timeScale = 1;
      }
      tree->children.push_back(std::move(child));
    }
    if (twoD) {
      // b starts after a, so each pair is compared once. Two children at one point cannot each
      // play alone there, as a position promises.
      for (size_t a = 0; a < tree->children.size(); ++a)
        for (size_t b = a + 1; b < tree->children.size(); ++b) {
          const Vector2 pa = tree->children[a].position, pb = tree->children[b].position;
          // Squared distance, so the limit of 1e-10 stands for 0.00001. Points 0.001 apart give
          // 1e-6 and pass; points 0.000001 apart give 1e-12 and count as the same.
          if ((pa.x - pb.x) * (pa.x - pb.x) + (pa.y - pb.y) * (pa.y - pb.y) < 1e-10f) {
            Reader::Scope s(r, b);
            r.Fail("two children at the same position (child " + std::to_string(a) + ")");
          }
        }
    }
    // The tree is attached only at the end, so each early return above leaves the motion without
    // one.
    m.blendTree = tree;
    return m;
  }

  // Appends the valid conditions to t and skips the others after reporting them. Parameters must
  // have been read already, since both the index and the allowed modes come from them.
  void Conditions(const Value& j, AnimatorStateTransition& t) {
    if (!r.IsArray(j)) return;
    for (size_t i = 0; i < j.size(); ++i) {
      Reader::Scope s(r, i);
      const Value& c = j[i];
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
      // Whether the mode suits the parameter's type: If takes a Bool or Trigger, IfNot only a
      // Bool, Greater and Less a Float or Int, Equals and NotEqual only an Int.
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
        // Indexed by the enum's value, so the order here must match
        // AnimatorControllerParameterType.
        static const char* kTypeNames[] = {"Float", "Int", "Bool", "Trigger"};
        r.FailAt("mode", "mode " + Quote(mode) + " does not apply to the " +
                             kTypeNames[static_cast<int>(type)] + " parameter " + Quote(name));
        continue;
      }
      // If and IfNot test the parameter by itself; the other four modes need a number to compare
      // with.
      const bool compares = cond.mode != M::If && cond.mode != M::IfNot;
      if (compares && !c.Find("threshold")) {
        r.Fail("missing \"threshold\"");
        continue;
      }
      if (!compares && c.Find("threshold")) {
        r.FailAt("threshold", "mode " + Quote(mode) + " takes no threshold");
        continue;
      }
      // Floats just below 2^31 lie 128 apart, so 2147483520 passes, while the next one,
      // 2147483648, is one more than a 32-bit int can hold. A Float parameter has no such limit.
      if (r.OptNumber(c, "threshold", cond.threshold) && type == T::Int &&
          static_cast<double>(std::fabs(cond.threshold)) > kLargestIntThreshold) {
        // An Int parameter compares with the threshold as a whole number: it must fit one.
        r.FailAt("threshold",
                 JsonReader::OutOfRange(cond.threshold, -kLargestIntThreshold, kLargestIntThreshold));
        continue;
      }
      t.conditions.push_back(cond);
    }
  }

  // The layer must already hold the names of all its states, because destinations are resolved
  // here. Only transitions from any state may have "canTransitionToSelf", hence the two member
  // lists.
  void Transitions(const Value& j, const AnimatorControllerLayer& layer,
                   std::vector<AnimatorStateTransition>& out, bool fromAny) {
    if (!r.IsArray(j)) return;
    for (size_t i = 0; i < j.size(); ++i) {
      Reader::Scope s(r, i);
      const Value& tj = j[i];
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
        // On an unknown name the rest of the transition is still checked, but it is not added at
        // the end.
        t.destination = layer.FindState(to);
        if (t.destination < 0)
          r.FailAt("to", "unknown state " + Quote(to) + " in layer " + Quote(layer.name));
      }
      if (const Value* c = tj.Find("conditions")) {
        Reader::Scope sc(r, "conditions");
        Conditions(*c, t);
      }
      // Giving an exit time switches it on unless "hasExitTime" says otherwise: {"exitTime": 0.9}
      // sets the flag, and adding "hasExitTime": false clears it again. The order of these two
      // lines matters.
      t.hasExitTime = tj.Find("exitTime") != nullptr;
      r.OptBool(tj, "hasExitTime", t.hasExitTime);
      // Only negative values are reported; an exit time above 1 is accepted.
      if (r.OptNumber(tj, "exitTime", t.exitTime) && t.exitTime < 0)
        r.FailAt("exitTime", JsonReader::OutOfRange(t.exitTime, 0));
      if (r.OptNumber(tj, "duration", t.duration) && t.duration < 0)
        r.FailAt("duration", JsonReader::OutOfRange(t.duration, 0));
      r.OptBool(tj, "fixedDuration", t.hasFixedDuration);
      if (r.OptNumber(tj, "offset", t.offset) && (t.offset < 0 || t.offset > 1))
        r.FailAt("offset", JsonReader::OutOfRange(t.offset, 0, 1) + " (normalised time of the destination)");
      r.OptBool(tj, "canTransitionToSelf", t.canTransitionToSelf);
      // Looks at the JSON as well as at t.conditions: when conditions were listed but all
      // rejected, each has been reported already and this message would mislead.
      if (!t.hasExitTime && t.conditions.empty() &&
          (!tj.Find("conditions") || tj.Find("conditions")->size() == 0))
        r.Fail("a transition needs conditions or an exit time, or it would fire every frame");
      // Transitions without a destination are dropped, so those kept have a valid index into
      // layer.states.
      if (t.destination >= 0) out.push_back(std::move(t));
    }
  }

  // Builds the layer in a local and moves it into the controller at the end, so ctrl.layers holds
  // only earlier layers while this one is read.
  void Layer(const Value& j, size_t index) {
    AnimatorControllerLayer layer;
    if (!r.IsObject(j)) return;
    r.CheckMembers(
        j, {"name", "weight", "blending", "mask", "ikPass", "defaultState", "states", "anyStateTransitions"});
    // Set before "name" is read, so default names take part in the duplicate check too. An unnamed
    // third layer has index 2 and becomes "Layer 2".
    layer.name = index == 0 ? "Base Layer" : "Layer " + std::to_string(index);
    r.OptString(j, "name", layer.name);
    for (const auto& other : ctrl.layers)
      if (other.name == layer.name) r.FailAt("name", "a second layer named " + Quote(layer.name));
    if (r.OptNumber(j, "weight", layer.defaultWeight) && (layer.defaultWeight < 0 || layer.defaultWeight > 1))
      r.FailAt("weight", JsonReader::OutOfRange(layer.defaultWeight, 0, 1));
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
    if (const Value* m = j.Find("mask")) {
      Reader::Scope sm(r, "mask");
      if (r.IsArray(*m)) {
        // A mask lists what the layer includes, so it starts with nothing set and an empty array
        // leaves it that way. Without a "mask" member the defaults of the layer stay.
        layer.boneMask = 0;
        layer.rootMask = false;
        for (size_t i = 0; i < m->size(); ++i) {
          Reader::Scope si(r, i);
          HumanBodyBones role;
          if (!(*m)[i].isString()) {
            r.Fail("expected a bone role name, got " + (*m)[i].Describe());
          } else if ((*m)[i].asString() == "Root") {
            // "Root" is no bone role and has a flag of its own, so it is tested before the role
            // lookup.
            layer.rootMask = true;
          } else if (HumanBoneFromName((*m)[i].asString(), role)) {
            // One bit per role: a role with value 3 sets 1u << 3, which is 8. The shift needs role
            // values below 32.
            layer.boneMask |= 1u << static_cast<int>(role);
          } else {
            r.Fail("unknown bone role " + (*m)[i].Describe());
          }
        }
      }
    }
    r.OptBool(j, "ikPass", layer.ikPass);
    const Value* states = nullptr;
    if (const Value* s = j.Find("states")) states = &*s;
    // States first (names only), so transitions may point forward.
    if (states) {
      Reader::Scope ss(r, "states");
      if (r.IsArray(*states)) {
        for (size_t i = 0; i < states->size(); ++i) {
          Reader::Scope si(r, i);
          const Value& sj = (*states)[i];
          AnimatorState st;
          if (r.IsObject(sj) && r.ReqString(sj, "name", st.name)) {
            // FindState returns the first match, so no transition could reach a second state of
            // the same name.
            if (layer.FindState(st.name) >= 0) r.FailAt("name", "a second state named " + Quote(st.name));
          }
          // Added even when the entry is no object or has no name, so that layer.states[i] always
          // matches element i of the JSON array. The second pass depends on this.
          layer.states.push_back(std::move(st));
        }
        for (size_t i = 0; i < states->size(); ++i) {
          Reader::Scope si(r, i);
          const Value& sj = (*states)[i];
          // Already reported by the first pass.
          if (!sj.isObject()) continue;
          // Passes a reference into layer.states, so nothing may be added to that vector during
          // this pass: growing it could move the states.
          State(sj, layer, layer.states[i]);
        }
      }
    }
    std::string def;
    if (r.OptString(j, "defaultState", def)) {
      // An unknown name leaves -1 here.
      layer.defaultState = layer.FindState(def);
      if (layer.defaultState < 0) r.FailAt("defaultState", "unknown state " + Quote(def));
    }
    // With no states, no index would be valid.
    if (layer.states.empty()) layer.defaultState = -1;
    // Read after the states for the same reason as their own transitions: destinations are looked
    // up by name.
    if (const Value* a = j.Find("anyStateTransitions")) {
      Reader::Scope sa(r, "anyStateTransitions");
      Transitions(*a, layer, layer.anyStateTransitions, true);
    }
    ctrl.layers.push_back(std::move(layer));
  }

  // Fills in a state whose name the first pass has set. st is an element of layer.states, and
  // layer is used only to resolve the destinations of its transitions.
  void State(const Value& j, const AnimatorControllerLayer& layer, AnimatorState& st) {
    r.CheckMembers(j, {"name", "tag", "motion", "speed", "speedParameter", "loop", "transitions"});
    r.OptString(j, "tag", st.tag);
    // A state without a motion is accepted without an error.
    if (const Value* m = j.Find("motion")) {
      Reader::Scope sm(r, "motion");
      st.motion = ReadMotion(*m);
    }
    r.OptNumber(j, "speed", st.speed);
    // A missing member leaves the field untouched, so FloatParameter is told not to require it.
    if (j.Find("speedParameter")) st.speedParameter = FloatParameter(j, "speedParameter", false);
    bool loop = false;
    // Written only when "loop" is given, so a state that does not mention it keeps the field's
    // initial value.
    if (r.OptBool(j, "loop", loop)) st.loop = loop ? 1 : 0;
    if (const Value* t = j.Find("transitions")) {
      Reader::Scope stt(r, "transitions");
      Transitions(*t, layer, st.transitions, false);
    }
  }

  // The order is fixed by the lookups: layers refer to parameters by index and to clips by key, so
  // both must be complete first. It does not depend on the order of members in the file.
  void Read(const Value& j) {
    r.CheckMembers(j, {"parameters", "clips", "layers"});
    if (const Value* p = j.Find("parameters")) {
      Reader::Scope s(r, "parameters");
      Parameters(*p);
    }
    if (const Value* c = j.Find("clips")) {
      Reader::Scope s(r, "clips");
      ClipTable(*c);
    }
    // The only section that must be present.
    const Value* l = j.Find("layers");
    if (!l) {
      r.Fail("missing \"layers\"");
      return;
    }
    Reader::Scope s(r, "layers");
    if (!r.IsArray(*l)) return;
    if (l->size() == 0) r.Fail("a controller needs at least one layer");
    for (size_t i = 0; i < l->size(); ++i) {
      Reader::Scope si(r, i);
      // The index serves to name a layer that gives no name.
      Layer((*l)[i], i);
    }
  }
};

}  // namespace

// Text that does not parse gives null and a message starting with the file name.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& text,
                                                                 const std::string& file,
                                                                 std::string& error) {
  Value j;
  std::string parseError;
  if (!ParseJson(text, j, parseError)) {
    error = file + ": " + parseError;
    return nullptr;
  }
  return FromValue(j, file, error);
}

std::shared_ptr<AnimatorController> AnimatorController::FromValue(const Value& json, const std::string& file,
                                                                  std::string& error) {
  return ReadParsedAsset<AnimatorController>(json, file, error, [](const Value& j, Reader& r) {
    auto ctrl = std::make_shared<AnimatorController>();
    // The clip table lives only as long as this reader; the motions keep their clips alive through
    // shared pointers.
    ControllerReader cr{r, *ctrl, {}};
    cr.Read(j);
    return ctrl;
  });
}

// Built on the first call and shared by all later ones.
const AssetType& AnimatorController::StaticAssetType() {
  static const AssetType type = JsonFileAssetType<AnimatorController>("AnimatorController");
  return type;
}

// Checks a file by loading it and discarding the result. The presence of "layers" makes it a
// controller and anything else is read as a clip, so a controller lacking that member gets a
// clip's error messages. Checking a controller also loads the clip files it names.
bool CheckAnimationFile(const std::string& fullPath, std::string& error) {
  Value j;
  if (!ReadJsonFile(fullPath, j, error, FileLimits::kAnimation)) return false;
  if (j.Find("layers")) return AnimatorController::FromValue(j, fullPath, error) != nullptr;
  return AnimationClip::FromValue(j, fullPath, error) != nullptr;
}

// Exact, case-sensitive match by linear search; returns the first index or -1. During loading it
// sees only the parameters added so far, which is how duplicates are found.
int AnimatorController::FindParameter(std::string_view paramName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == paramName) return static_cast<int>(i);
  return -1;
}

// Works like FindParameter, on the states of this layer alone, so the same name may appear in
// different layers.
int AnimatorControllerLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

}  // namespace vesk
