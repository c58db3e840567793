/*
 * Reads a project settings file into a separate copy of the settings and puts that copy in force
 * once the whole document has passed. A first walk over the top-level keys fills in layers, tags
 * and the default scene; the collision pairs are resolved afterwards, against the finished layer
 * names. Problems go to the read context under the JSON path being read and reading carries on, so
 * any failure leaves the settings in force untouched.
 */
#include "platform/io/project_file.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "platform/core/layer_mask.h"
#include "platform/core/reflect.h"
#include "platform/io/json_file.h"

namespace vesk {

bool ProjectFile::Load(const std::string& path, std::string& error) {
  Value doc;
  if (!ReadJsonFile(path, doc, error, FileLimits::kSettings)) return false;
  ReadContext ctx(path);
  ProjectSettings next = ProjectSettings::Get();
  // Without the reset, a key missing from this file would keep the value of an earlier load.
  next.ResetToDefaults();
  if (!doc.isObject()) {
    ctx.Fail("expected an object");
    error = ctx.error();
    return false;
  }
  for (const auto& [key, value] : doc.asObject()) {
    PathScope s(ctx, key);
    if (key == "comment") continue;
    if (key == "layers") {
      if (!value.isObject()) {
        ctx.Fail("expected an object of layer index → name");
        continue;
      }
      for (const auto& [idx, name] : value.asObject()) {
        PathScope si(ctx, idx);
        char* end = nullptr;
        long i = std::strtol(idx.c_str(), &end, 10);
        // Text after the number leaves `end` short of the terminator, so "3x" is refused while "3"
        // gives layer 3. An empty key passes that test, hence its own check.
        if (idx.empty() || *end || i < 0 || i > 31) {
          ctx.Fail("layer index must be 0..31");
          continue;
        }
        if (!name.isString()) {
          ctx.Fail("expected a layer name, got " + name.Describe());
          continue;
        }
        next.layers[static_cast<size_t>(i)] = name.asString();
      }
    } else if (key == "tags") {
      if (!value.isArray()) {
        ctx.Fail("expected an array of tag names");
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        PathScope si(ctx, std::to_string(i));
        const Value& t = value.asArray()[i];
        if (!t.isString() || t.asString().empty()) {
          ctx.Fail("expected a tag name, got " + t.Describe());
          continue;
        }
        // A tag that is already known, from the defaults or earlier in the list, is not added
        // twice.
        if (!next.IsTag(t.asString())) next.tags.push_back(t.asString());
      }
    } else if (key == "ignoreCollisions") {
      if (!value.isArray()) {
        ctx.Fail("expected an array of [layer, layer] pairs");
        continue;
      }
      // Read below: names resolve against the layers of this file, which may come later in it.
    } else if (key == "defaultScene") {
      if (!value.isString()) {
        ctx.Fail("expected a scene name, got " + value.Describe());
        continue;
      }
      next.defaultScene = value.asString();
    } else {
      ctx.Fail("unknown key \"" + key + "\"");
    }
  }
  if (const Value* pairs = doc.Find("ignoreCollisions"); pairs && pairs->isArray()) {
    PathScope s(ctx, "ignoreCollisions");
    for (size_t i = 0; i < pairs->size(); ++i) {
      PathScope si(ctx, std::to_string(i));
      const Value& p = pairs->asArray()[i];
      if (!p.isArray() || p.size() != 2) {
        ctx.Fail("expected a pair of layer names");
        continue;
      }
      int ab[2];
      for (int k = 0; k < 2; ++k) {
        const Value& n = p.asArray()[static_cast<size_t>(k)];
        // -1 means not found. The search does not stop at a match, so if layers 8 and 9 share a
        // name the pair gets 9. Unnamed layers are skipped, or an empty string would match them.
        ab[k] = -1;
        if (n.isString()) {
          for (int l = 0; l < 32; ++l)
            if (!next.layers[static_cast<size_t>(l)].empty() &&
                next.layers[static_cast<size_t>(l)] == n.asString())
              ab[k] = l;
        }
        if (ab[k] < 0) {
          PathScope sk(ctx, std::to_string(k));
          ctx.Fail("unknown layer " + n.Describe());
        }
      }
      if (ab[0] >= 0 && ab[1] >= 0) next.SetLayersCollide(ab[0], ab[1], false);
    }
  }
  if (ctx.failed()) {
    error = ctx.error();
    return false;
  }
  ProjectSettings::Get() = next;
  return true;
}

}  // namespace vesk
