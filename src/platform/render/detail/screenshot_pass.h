#pragma once
// The screenshot pass: the window's last frame read back as a picture (top row first, opaque).
#include <cstdint>
#include <vector>

#include "platform/render/detail/gl_calls.h"

namespace vesk::render_detail {

/// Reads the default framebuffer's `width`×`height` pixels as RGBA, top row first, alpha 255.
bool ReadFrame(GlCalls& gl, int width, int height, std::vector<uint8_t>& rgba);

}  // namespace vesk::render_detail
