// Reading clips from JSON (docs/animation-format.md).
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/json_reader.h"

namespace vesk {
namespace animjson {
namespace {

// Turns a parsed JSON clip into an AnimationClip, reporting problems through the shared Reader
// along with the path of the value at fault. Read walks the bones, transforms, root and events,
// handing key arrays to RotationKeys and PositionKeys, which both check times through KeyTime. A
// bad key is reported and skipped, so one pass can report several mistakes. NoteKeyTime gathers
// the latest key or event time across all sections, so the length can be settled only after they
// are read. AnimationClip's entry points run this on text or a parsed value, and ReadClip also
// serves clips written inline in a controller.
struct ClipReader {
  Reader& r;
  AnimationClip& clip;
  float lastKey = 0;
  std::string lastKeyPath;

  // Ties go to the later call, and since lastKey starts at 0 a key at time 0 already records its
  // path. The path is taken from the Reader, so call this while the scope of the time value is
  // open.
  void NoteKeyTime(float t) {
    if (t >= lastKey) {
      lastKey = t;
      lastKeyPath = r.Path();
    }
  }

  // Keys: [{"t": seconds, "p": [x, y, z]}, ...].
  void PositionKeys(const Value& j, Vector3Curve& curve) {
    if (!r.IsArray(j)) return;
    for (size_t i = 0; i < j.size(); ++i) {
      Reader::Scope s(r, i);
      const Value& k = j[i];
      if (!r.IsObject(k)) continue;
      r.CheckMembers(k, {"t", "p"});
      float t = 0;
      float v[3] = {0, 0, 0};
      // A bad time does not stop the key here: the position is still read, so a key with two
      // mistakes gets both reported.
      bool ok = KeyTime(k, curve.times, t);
      if (!k.Find("p")) {
        r.Fail("missing \"p\" (the position)");
        ok = false;
      } else {
        Reader::Scope sp(r, "p");
        // Floats stands before the && so that it runs even when ok is already false.
        ok = r.Floats(*k.Find("p"), v, 3, "a position") && ok;
      }
      if (!ok) continue;
      // Time and value are added together or not at all, so entry i of times belongs to entry i of
      // values.
      curve.times.push_back(t);
      curve.values.emplace_back(v[0], v[1], v[2]);
    }
  }

  // Keys: [{"t": seconds, "euler": [x, y, z]} or {"t": seconds, "q": [x, y, z, w]}, ...].
  void RotationKeys(const Value& j, QuaternionCurve& curve) {
    if (!r.IsArray(j)) return;
    for (size_t i = 0; i < j.size(); ++i) {
      Reader::Scope s(r, i);
      const Value& k = j[i];
      if (!r.IsObject(k)) continue;
      r.CheckMembers(k, {"t", "euler", "q"});
      float t = 0;
      bool ok = KeyTime(k, curve.times, t);
      Quaternion q;
      // The two tests are equal when both members are present or both are absent, and either case
      // is an error.
      if ((k.Find("euler") != nullptr) == (k.Find("q") != nullptr)) {
        r.Fail("a rotation key needs exactly one of \"euler\" (degrees) or \"q\" (x, y, z, w)");
        continue;
      }
      if (k.Find("euler")) {
        Reader::Scope se(r, "euler");
        float e[3];
        if (!r.Floats(*k.Find("euler"), e, 3, "Euler angles in degrees")) continue;
        q = Quaternion::Euler(e[0], e[1], e[2]);
      } else {
        Reader::Scope sq(r, "q");
        float v[4];
        if (!r.Floats(*k.Find("q"), v, 4, "a quaternion")) continue;
        // Squared length, so the limit of 1e-8 means a length of 0.0001. [0, 0, 0, 2] gives 4 and
        // is normalised to (0, 0, 0, 1); [0, 0, 0, 0] has no direction to normalise.
        const float len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3];
        if (len2 < 1e-8f) {
          r.Fail("a rotation of zero length");
          continue;
        }
        q = Quaternion(v[0], v[1], v[2], v[3]).normalized();
      }
      if (!ok) continue;
      // Keep neighbouring keys on the same side so interpolation takes the short way.
      if (!curve.values.empty() && Quaternion::Dot(curve.values.back(), q) < 0)
        q = Quaternion(-q.x, -q.y, -q.z, -q.w);
      // q may have been negated above, which leaves the rotation the same. After (0, 0, 0, 1), a
      // key of (0, 0, 0, -1) has a dot product of -1 and is stored as (0, 0, 0, 1).
      curve.times.push_back(t);
      curve.values.push_back(q);
    }
  }

  // Reads and checks the time but does not add it to times; the caller does that once the value is
  // good too. The comparison is therefore with the last accepted key. Times must rise strictly:
  // after 0 and 0.5, another 0.5 is reported.
  bool KeyTime(const Value& k, const std::vector<float>& times, float& t) {
    if (!k.Find("t")) {
      r.Fail("missing \"t\" (the key time in seconds)");
      return false;
    }
    Reader::Scope s(r, "t");
    if (!r.Number(*k.Find("t"), t)) return false;
    if (t < 0) {
      r.Fail(JsonReader::OutOfRange(t, 0));
      return false;
    }
    if (!times.empty() && t <= times.back()) {
      r.Fail("key times must increase (previous key at " + std::to_string(times.back()) + " s)");
      return false;
    }
    NoteKeyTime(t);
    return true;
  }

  // Sections may be absent, and each is read independently of the others, so an error in one does
  // not hide errors in the next.
  void Read(const Value& j) {
    r.CheckMembers(j, {"name", "length", "loop", "bones", "transforms", "root", "events"});
    r.OptString(j, "name", clip.name);
    r.OptBool(j, "loop", clip.loop);
    if (const Value* it = j.Find("bones")) {
      Reader::Scope s(r, "bones");
      if (r.IsObject(*it)) {
        for (const auto& [boneName, boneValue] : it->asObject()) {
          const Value* b = &boneValue;
          Reader::Scope sb(r, boneName);
          HumanBodyBones role;
          // role is set only when the name is known, so nothing below may use it after a failed
          // lookup.
          if (!HumanBoneFromName(boneName, role)) {
            r.Fail("unknown bone role " + Quote(boneName));
            continue;
          }
          if (!r.IsObject(*b)) continue;
          r.CheckMembers(*b, {"rotation", "position"});
          // The role's enum value is the slot in both clip.rotations and clip.positions.
          const size_t idx = static_cast<size_t>(role);
          if (const Value* rot = b->Find("rotation")) {
            Reader::Scope sr(r, "rotation");
            RotationKeys(*rot, clip.rotations[idx]);
          }
          if (const Value* pos = b->Find("position")) {
            Reader::Scope sp(r, "position");
            PositionKeys(*pos, clip.positions[idx]);
          }
        }
      }
    }
    if (const Value* it = j.Find("transforms")) {
      Reader::Scope s(r, "transforms");
      if (r.IsObject(*it)) {
        for (const auto& [path, value] : it->asObject()) {
          Reader::Scope sp(r, path);
          // Rejects empty path segments: "Weapon/Slide" passes, while "", "/Weapon", "Weapon/" and
          // "Weapon//Slide" do not.
          if (path.empty() || path.front() == '/' || path.back() == '/' ||
              path.find("//") != std::string::npos) {
            r.Fail("a transform path names children from the animated object, as \"Weapon/Slide\"");
            continue;
          }
          if (!r.IsObject(value)) continue;
          r.CheckMembers(value, {"rotation", "position"});
          TransformCurve curve;
          curve.path = path;
          if (const Value* rot = value.Find("rotation")) {
            Reader::Scope sr(r, "rotation");
            RotationKeys(*rot, curve.rotation);
          }
          if (const Value* pos = value.Find("position")) {
            Reader::Scope spos(r, "position");
            PositionKeys(*pos, curve.position);
          }
          // A path whose keys were all rejected or never given adds no curve.
          if (!curve.rotation.empty() || !curve.position.empty()) clip.transforms.push_back(std::move(curve));
        }
      }
    }
    if (const Value* it = j.Find("root")) {
      Reader::Scope s(r, "root");
      if (r.IsObject(*it)) {
        r.CheckMembers(*it, {"rotation", "position"});
        if (const Value* rot = it->Find("rotation")) {
          Reader::Scope sr(r, "rotation");
          RotationKeys(*rot, clip.rootRotation);
        }
        if (const Value* pos = it->Find("position")) {
          Reader::Scope sp(r, "position");
          PositionKeys(*pos, clip.rootPosition);
        }
      }
    }
    if (const Value* it = j.Find("events")) {
      Reader::Scope s(r, "events");
      if (r.IsArray(*it)) {
        for (size_t i = 0; i < it->size(); ++i) {
          Reader::Scope se(r, i);
          const Value& e = (*it)[i];
          if (!r.IsObject(e)) continue;
          r.CheckMembers(e, {"time", "function", "argument"});
          AnimationEvent ev;
          if (!e.Find("time")) {
            r.Fail("missing \"time\"");
            continue;
          }
          {
            Reader::Scope st(r, "time");
            if (!r.Number(*e.Find("time"), ev.time)) continue;
            if (ev.time < 0) {
              r.Fail(JsonReader::OutOfRange(ev.time, 0));
              continue;
            }
            // Events count towards the clip's length just as keys do.
            NoteKeyTime(ev.time);
          }
          if (!r.ReqString(e, "function", ev.functionName)) continue;
          // A missing or null argument leaves ev.argument at its default.
          if (const Value* a = e.Find("argument")) {
            Reader::Scope sa(r, "argument");
            if (a->isBool()) {
              ev.argument = Value(a->asBool());
            } else if (a->isNumber()) {
              // f serves only to run the Reader's number check; the stored argument comes from
              // asNumber.
              float f;
              if (!r.Number(*a, f)) continue;
              ev.argument = Value(a->asNumber());
            } else if (a->isString()) {
              ev.argument = Value(a->asString());
            } else if (!a->isNull()) {
              r.Fail("an event argument is a number, a string or a bool, got " + a->Describe());
              continue;
            }
          }
          // Events are added in file order; unlike keys, their times are not required to increase.
          clip.events.push_back(std::move(ev));
        }
      }
    }
    // Must come after every section, because lastKey is final only now. With a last key at 2.5 s,
    // a length of 2 is reported together with the path of that key, and no length gives 2.5. The
    // 1e-5 allowance absorbs rounding when the two are meant to be equal.
    float length = -1;
    if (r.OptNumber(j, "length", length)) {
      if (length <= 0) {
        r.FailAt("length", JsonReader::OutOfRange(length, 0, JsonReader::kNoLimit, true));
      } else if (lastKey > length + 1e-5f) {
        r.FailAt("length", "is shorter than the key or event at " + lastKeyPath + " (" +
                               std::to_string(lastKey) + " s)");
      } else {
        clip.length = length;
      }
    } else {
      // A clip of one pose has no duration of its own: give it one second so
      // that exit times and events still have a timeline.
      clip.length = lastKey > 0 ? lastKey : 1.0f;
    }
    // Runs last, when curves, events and length are in place, and also after errors were reported.
    clip.Finalize();
  }
};

}  // namespace

// Never returns null: mistakes are left in r, and the clip then holds what could be read. A "name"
// member replaces defaultName.
std::shared_ptr<AnimationClip> ReadClip(const Value& j, Reader& r, const std::string& defaultName) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = defaultName;
  // A new reader for each clip, so that the latest key time of one clip does not leak into
  // another's length.
  ClipReader cr{r, *clip, 0, {}};
  cr.Read(j);
  return clip;
}

}  // namespace animjson

using namespace animjson;

// Returns null with the file name in front of the message when the text is not valid JSON;
// otherwise the work is FromValue's.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& text, const std::string& file,
                                                       std::string& error) {
  Value j;
  std::string parseError;
  if (!ParseJson(text, j, parseError)) {
    error = file + ": " + parseError;
    return nullptr;
  }
  return FromValue(j, file, error);
}

// A clip without a "name" is called after the stem of its file.
std::shared_ptr<AnimationClip> AnimationClip::FromValue(const Value& json, const std::string& file,
                                                        std::string& error) {
  return ReadParsedAsset<AnimationClip>(
      json, file, error, [&file](const Value& j, Reader& r) { return ReadClip(j, r, FileStem(file)); });
}

// The function-local static is built once, on the first call, and callers share that one object.
const AssetType& AnimationClip::StaticAssetType() {
  static const AssetType type = JsonFileAssetType<AnimationClip>("AnimationClip");
  return type;
}

}  // namespace vesk
