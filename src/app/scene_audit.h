#pragma once
// What `vesk check` looks at in a scene or template that loads: what a player
// would see of it. Drawn objects have a mesh and a renderer and are drawn at
// the size of what they collide with; every label reads in the chosen
// language and against its panel; screen-space UI stays on screen without
// buttons on top of one another at the phone and desktop shapes; a scene with
// the character has its HUD, its language behaviour and its render resolution.
#include <string>
#include <vector>

#include "platform/io/scene_file.h"

namespace vesk {

struct Color;
class Scene;

/// Screen shapes the UI must fit: 16:9, 19.5:9 (phones) and 4:3, 720 pixels high.
struct ScreenShape {
  const char* name;
  int width, height;
};
const std::vector<ScreenShape>& CheckedScreenShapes();

/// WCAG contrast ratio of two opaque colours (1 to 21).
float ContrastRatio(const Color& a, const Color& b);
/// The contrast body text needs against its panel.
constexpr float kMinLabelContrast = 4.5f;

/// Appends one line per problem ("FILE: /json/path: what") to `problems`.
void AuditBuiltFile(const std::string& file, Scene& built, const SceneFile::SourcePaths& sources,
                    bool isScene, std::vector<std::string>& problems);

}  // namespace vesk
