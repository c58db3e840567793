#pragma once
// The renderer's shaders. Bodies are GLSL ES 3.0 and GLSL 3.30 at once; only
// the first lines (version, default precision) differ between the two.
namespace vesk::render_detail {

inline constexpr const char* kDesktopHeader = "#version 330 core\n";
inline constexpr const char* kEsHeader =
    "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";

// The debug view's marker lines: world positions and a colour per vertex.
inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";
inline constexpr const char* kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Meshes, one instance per renderer: model matrix columns and colour per instance.
// What the fragments need and is affine in the world position (the point in the
// shadow map, the offset from the eye) is computed here: interpolated, it is exact.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uShadowFromWorld;
uniform vec3 uEye;
out vec3 vNormal;
flat out vec4 vColor;
out vec3 vShadow;
out vec3 vFromEye;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Inverse transpose of rotation × scale: the columns over their squared lengths.
  vec3 s2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz), dot(aModel2.xyz, aModel2.xyz));
  vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
  vColor = aColor;
  // The sun's view is orthographic: no divide, and the point stays affine in the world.
  vShadow = (uShadowFromWorld * world).xyz;
  vFromEye = world.xyz - uEye;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
flat in vec4 vColor;
in vec3 vShadow;
in vec3 vFromEye;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uHaze;
uniform float uHazeScale;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
float Lit(float direct) {
  vec3 p = vShadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Surfaces the sun grazes need more bias, or they shadow themselves in stripes.
  float bias = mix(0.006, 0.0015, direct);
  // One compare; the sampler's linear filter blends the four nearest (2×2 percentage closer).
  return texture(uShadowMap, vec3(p.xy, p.z - bias));
}
void main() {
  vec3 n = normalize(vNormal);
  float direct = max(dot(n, uToLight), 0.0);
  vec3 c = vColor.rgb * (uAmbient + uLightColor * direct * Lit(direct));
  // Haze grows with the square of the distance, up to the haze distance: no square root.
  float haze = min(dot(vFromEye, vFromEye) * uHazeScale, 1.0);
  fragColor = vec4(mix(c, uHaze, haze), vColor.a);
}
)";

inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// The sky: one triangle over the screen, coloured by the height of the view ray. The ray
// is affine across the screen, so it is built per vertex and only normalised per pixel.
inline constexpr const char* kSkyVertex = R"(
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTanHalf;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vRay = uForward + uRight * (p.x * uTanHalf.x) + uUp * (p.y * uTanHalf.y);
  gl_Position = vec4(p, 0.999999, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
out vec4 fragColor;
void main() {
  float y = vRay.y * inversesqrt(dot(vRay, vRay));
  vec3 c = y >= 0.0 ? mix(uHorizon, uZenith, pow(min(y, 1.0), 0.6)) : mix(uHorizon, uBelow, min(-y * 4.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

// The UI: screen-pixel triangles, one texture per run (white for plain fills).
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace vesk::render_detail
