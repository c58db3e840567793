/*
 * Holds the garage set-up as plain integers, checks and stores them, and puts them on a car. One
 * table ties each setting to its preference key and its range check, and loading, saving and
 * validating all loop over it. Load accepts stored values one by one, while Save and Apply work on
 * a validated copy, so a bad value in the set reaches neither the preferences nor the car. The
 * colour helpers convert between packed integers, float colours and hex text.
 */
#include "platform/carkit/carkit_customisation.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_tyre_smoke.h"
#include "platform/carkit/carkit_wheel.h"
#include "platform/core/log.h"
#include "platform/core/renderer.h"
#include "platform/io/prefs.h"
#include "platform/math/mathf.h"

namespace vesk {

namespace {
// Stock silver, black sport rims, wide gold dish, big white slim rims.
constexpr CarkitWheelStyle kStyles[CarkitCustomisation::kWheelStyles] = {
    {0.42f, 0.25f, Color(0.75f, 0.76f, 0.78f)},
    {0.48f, 0.27f, Color(0.08f, 0.08f, 0.09f)},
    {0.44f, 0.33f, Color(0.85f, 0.68f, 0.25f)},
    {0.54f, 0.21f, Color(0.95f, 0.95f, 0.95f)},
};

bool InRange(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}
bool ValidStyle(int v) {
  return InRange(v, 0, CarkitCustomisation::kWheelStyles - 1);
}
bool ValidCamber(int v) {
  return InRange(v, CarkitCustomisation::kMinCamber, CarkitCustomisation::kMaxCamber);
}
bool ValidSuspension(int v) {
  return InRange(v, CarkitCustomisation::kMinSuspension, CarkitCustomisation::kMaxSuspension);
}
// The keep-the-scene marker has to lie outside the colour range, because 0 is a real colour,
// black.
bool ValidColor(int c) {
  return c == CarkitCustomisation::kSceneColor || InRange(c, 0, 0xFFFFFF);
}

// Every setting once: its preference key, its place in the set and the values it may take.
struct Setting {
  const char* key;
  // A pointer to member, so one loop can read or write whichever setting the row names.
  int CarkitCustomisation::*field;
  bool (*valid)(int);
};
using C = CarkitCustomisation;
// A new setting needs a row here, or Load, Save and Validated pass over it; Apply names its fields
// directly and needs its own code.
constexpr Setting kSettings[] = {
    {C::kWheelStyleKey, &C::wheelStyle, ValidStyle},
    {C::kFrontCamberKey, &C::frontCamber, ValidCamber},
    {C::kRearCamberKey, &C::rearCamber, ValidCamber},
    {C::kFrontSuspensionKey, &C::frontSuspension, ValidSuspension},
    {C::kRearSuspensionKey, &C::rearSuspension, ValidSuspension},
    {C::kBodyColorKey, &C::bodyColor, ValidColor},
    {C::kSmokeColorKey, &C::smokeColor, ValidColor},
    {C::kHeadlightColorKey, &C::headlightColor, ValidColor},
};
}  // namespace

// The fallback to 0 keeps the index inside the table for any integer.
const CarkitWheelStyle& CarkitCustomisation::WheelStyle(int style) {
  return kStyles[ValidStyle(style) ? style : 0];
}

// Replaces only the offending fields: a set with wheel style 9 and front camber -5 comes back with
// style 0 and camber still -5.
CarkitCustomisation CarkitCustomisation::Validated() const {
  const CarkitCustomisation d;
  CarkitCustomisation v = *this;
  for (const Setting& s : kSettings)
    if (!s.valid(v.*s.field)) v.*s.field = d.*s.field;
  return v;
}

CarkitCustomisation CarkitCustomisation::Load() {
  const CarkitCustomisation d;
  CarkitCustomisation c;
  // An absent key gives the default quietly; a stored value out of range gives it with a warning.
  for (const Setting& s : kSettings) {
    if (!Prefs::HasKey(s.key)) continue;
    const int v = Prefs::GetInt(s.key);
    if (s.valid(v)) {
      c.*s.field = v;
    } else {
      // Nothing is assigned, because the set already holds the default. The bad value stays in the
      // preferences until a Save overwrites it.
      Log::Warning(std::string("car customisation: preference \"") + s.key + "\" = " + std::to_string(v) +
                   " is out of range; using the default " + std::to_string(d.*s.field));
    }
  }
  return c;
}

void CarkitCustomisation::Save() const {
  const CarkitCustomisation v = Validated();
  // Writes kSceneColor like any other value, so going back to the scene's colour replaces a colour
  // stored before.
  for (const Setting& s : kSettings) Prefs::SetInt(s.key, v.*s.field);
}

void CarkitCustomisation::Apply(CarkitCar& car) const {
  const CarkitCustomisation v = Validated();
  const CarkitWheelStyle& style = WheelStyle(v.wheelStyle);
  for (const Ref<CarkitWheel>& ref : car.wheels) {
    CarkitWheel* w = ref;
    if (!w) continue;
    const int step = w->front ? v.frontSuspension : v.rearSuspension;
    w->SetCamber(static_cast<float>(w->front ? v.frontCamber : v.rearCamber));
    // Step 0 gives no extra travel and a spring factor of 1. Step -2 gives -0.08 m and 1.24, step
    // 3 gives 0.12 m and 0.64.
    w->TuneSuspension(kTravelPerStep * static_cast<float>(step),
                      1.0f + kSpringPerStep * static_cast<float>(step));
    w->SetStyle(style);
  }
  // For kSceneColor the write is skipped, here and for the other colours, so the parts keep the
  // colour they have at the time of the call.
  if (v.bodyColor != kSceneColor) {
    const Color paint = Unpack(v.bodyColor);
    for (const Ref<MeshRenderer>& r : car.paint)
      if (MeshRenderer* m = r) m->color = paint;
  }
  if (v.headlightColor != kSceneColor) {
    const Color light = Unpack(v.headlightColor);
    for (const Ref<Light>& l : car.headlights)
      if (Light* h = l) h->color = light;
    for (const Ref<MeshRenderer>& r : car.headlightLenses)
      if (MeshRenderer* m = r) m->color = light;
  }
  if (v.smokeColor != kSceneColor) {
    if (CarkitTyreSmoke* smoke = car.GetComponent<CarkitTyreSmoke>()) {
      // Unpack sets alpha to 1, so the opacity has to be carried over before the colour is
      // assigned.
      Color c = Unpack(v.smokeColor);
      c.a = smoke->color.a;  // the scene's opacity stays
      smoke->color = c;
    }
  }
}

// Non-finite channels become 0 before rounding, since lround has no usable result for them. Red 1,
// green 0.5 and blue 0 give 0xFF8000, as 127.5 rounds up to 128.
int CarkitCustomisation::Pack(Color c) {
  auto channel = [](float x) {
    return static_cast<int>(
        std::lround(static_cast<double>(Mathf::Clamp01(std::isfinite(x) ? x : 0.0f)) * 255.0));
  };
  return channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Expects a real colour: kSceneColor has all bits set and would come out as white, so Apply tests
// for it first.
Color CarkitCustomisation::Unpack(int rgb) {
  auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f; };
  return Color(channel(16), channel(8), channel(0), 1.0f);
}

// The failure value -1 equals kSceneColor, so a caller that must tell bad text from "keep the
// scene's colour" has to check the result before storing it.
int CarkitCustomisation::ParseHex(const char* text) {
  if (!text) return -1;
  if (*text == '#') ++text;
  // Exactly six digits fit in 24 bits, so the sum below cannot overflow.
  if (std::strlen(text) != 6) return -1;
  int v = 0;
  for (const char* p = text; *p; ++p) {
    int d;
    if (*p >= '0' && *p <= '9')
      d = *p - '0';
    else if (*p >= 'a' && *p <= 'f')
      d = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'F')
      d = *p - 'A' + 10;
    else
      return -1;
    // Moves the earlier digits up one hex place: "1A" goes from 1 to 1 * 16 + 10 = 26.
    v = v * 16 + d;
  }
  return v;
}

}  // namespace vesk
