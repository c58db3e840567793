#include "platform/render/detail/screenshot_pass.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/core/output_file.h"
#include "platform/render/detail/gl.h"
#include "platform/render/renderer.h"

namespace vesk {

namespace render_detail {

bool ReadFrame(GlCalls& gl, int width, int height, std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0) return false;
  rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  VESK_GL(gl, glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
  VESK_GL(gl, glPixelStorei(GL_PACK_ALIGNMENT, 1));
  VESK_GL(gl, glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data()));
  if (VESK_GL(gl, glGetError()) != GL_NO_ERROR) return false;
  // GL's rows run bottom up; a picture file's top down.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)),
                     rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y + 1)),
                     rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)));
  // The picture is opaque whatever alpha the blending left.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace render_detail

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = path + ": no picture to write";
    return false;
  }
  // Encoded in memory, then written whole through an output file: a full disk is reported, and
  // a half-written picture never replaces what was there.
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    error = "cannot encode the screenshot " + path;
    return false;
  }
  return WriteOutputFile(path, "the screenshot", png, error);
}

}  // namespace vesk
