#pragma once
// The renderer's count of GL calls. Every call the renderer makes (uploads, state, draws,
// releases) goes through VESK_GL with the counter its owner was handed, so a frame's figure
// is the whole of what the frame asked of the driver.

namespace vesk::render_detail {

struct GlCalls {
  int count = 0;
};

}  // namespace vesk::render_detail

/// Makes one GL call and counts it on `calls` (a GlCalls).
#define VESK_GL(calls, call) (++(calls).count, call)
