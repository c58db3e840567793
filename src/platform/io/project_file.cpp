#include "platform/io/project_file.h"

#include <cmath>

#include "platform/core/layer_mask.h"
#include "platform/core/reflect.h"
#include "platform/io/json_file.h"

namespace vesk {

bool ProjectFile::Load(const std::string& path, std::string& error) {
  Value doc;
  if (!ReadJsonFile(path, doc, error)) return false;
  ReadContext ctx(path);
  ProjectSettings next = ProjectSettings::Get();
  next.ResetToDefaults();
  if (!doc.isObject()) {
    ctx.Fail("expected an object");
    error = ctx.error();
    return false;
  }
  auto fail = [&](const std::string& m) {
    ctx.Fail(m);
    error = ctx.error();
    return false;
  };
  for (const auto& [key, value] : doc.asObject()) {
    PathScope s(ctx, key);
    if (key == "comment") continue;
    if (key == "layers") {
      if (!value.isObject()) return fail("expected an object of layer index → name");
      for (const auto& [idx, name] : value.asObject()) {
        PathScope si(ctx, idx);
        char* end = nullptr;
        long i = std::strtol(idx.c_str(), &end, 10);
        if (idx.empty() || *end || i < 0 || i > 31) return fail("layer index must be 0..31");
        if (!name.isString()) return fail("expected a layer name, got " + name.Describe());
        next.layers[static_cast<size_t>(i)] = name.asString();
      }
    } else if (key == "tags") {
      if (!value.isArray()) return fail("expected an array of tag names");
      for (size_t i = 0; i < value.size(); ++i) {
        PathScope si(ctx, std::to_string(i));
        const Value& t = value.asArray()[i];
        if (!t.isString() || t.asString().empty()) return fail("expected a tag name, got " + t.Describe());
        if (!next.IsTag(t.asString())) next.tags.push_back(t.asString());
      }
    } else if (key == "ignoreCollisions") {
      if (!value.isArray()) return fail("expected an array of [layer, layer] pairs");
      // Names resolve against the layers of this file, which may come later in it.
      (void)0;
    } else if (key == "defaultScene") {
      if (!value.isString()) return fail("expected a scene name, got " + value.Describe());
      next.defaultScene = value.asString();
    } else {
      return fail("unknown key \"" + key + "\"");
    }
  }
  if (const Value* pairs = doc.Find("ignoreCollisions")) {
    PathScope s(ctx, "ignoreCollisions");
    for (size_t i = 0; i < pairs->size(); ++i) {
      PathScope si(ctx, std::to_string(i));
      const Value& p = pairs->asArray()[i];
      if (!p.isArray() || p.size() != 2) return fail("expected a pair of layer names");
      int ab[2];
      for (int k = 0; k < 2; ++k) {
        const Value& n = p.asArray()[static_cast<size_t>(k)];
        ab[k] = -1;
        if (n.isString()) {
          for (int l = 0; l < 32; ++l)
            if (!next.layers[static_cast<size_t>(l)].empty() &&
                next.layers[static_cast<size_t>(l)] == n.asString())
              ab[k] = l;
        }
        if (ab[k] < 0) {
          PathScope sk(ctx, std::to_string(k));
          return fail("unknown layer " + n.Describe());
        }
      }
      next.SetLayersCollide(ab[0], ab[1], false);
    }
  }
  ProjectSettings::Get() = next;
  return true;
}

}  // namespace vesk
