// The renderer's OpenGL functions come from the window's context: a driver too old for the
// renderer is told by its version, one that lacks a function by that function's name, and a
// complete one fills every entry point with what the context handed out.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "platform/render/detail/gl.h"

namespace vesk::render_detail {
namespace {

const char* fakeVersion = "";
const char* fakeMissing = "";

const GLubyte* APIENTRY FakeGetString(GLenum name) {
  return name == GL_VERSION ? reinterpret_cast<const GLubyte*>(fakeVersion) : nullptr;
}
void APIENTRY FakeViewport(GLint, GLint, GLsizei, GLsizei) {}

void* FakeContext(const char* name) {
  if (std::strcmp(name, fakeMissing) == 0) return nullptr;
  if (std::strcmp(name, "glGetString") == 0) return std::bit_cast<void*>(&FakeGetString);
  return std::bit_cast<void*>(&FakeViewport);
}

TEST(GlEntryPoints, AnOldOrIncompleteDriverIsOneErrorNamingWhatIsMissing) {
  const struct {
    const char *version, *missing, *error;
  } cases[] = {
      {"4.5 (Core Profile) Mesa 22.3.6", "", ""},
      {"3.3 (Core Profile) Mesa 22.3.6", "", ""},
      {"3.1 Mesa 22.3.6", "", "the OpenGL driver offers version 3.1; 3.3 is needed"},
      {"OpenGL ES 3.2 Mesa 22.3.6", "", "the OpenGL driver offers version 3.2; 3.3 is needed"},
      {"unknown", "", "the OpenGL driver names no version; 3.3 is needed"},
      {"4.6 (Core Profile)", "glVertexAttribDivisor", "the OpenGL driver lacks glVertexAttribDivisor"},
      {"4.6 (Core Profile)", "glActiveTexture", "the OpenGL driver lacks glActiveTexture"},
      {"4.6 (Core Profile)", "glGetString", "the OpenGL driver lacks glGetString"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " without " + c.missing);
    fakeVersion = c.version;
    fakeMissing = c.missing;
    std::string error;
    EXPECT_EQ(LoadGlEntryPoints(FakeContext, 33, error), *c.error == '\0');
    EXPECT_EQ(error, c.error);
    if (*c.error) continue;
    EXPECT_EQ(glGetString, &FakeGetString);
    EXPECT_EQ(glViewport, &FakeViewport);
    EXPECT_EQ(std::bit_cast<void*>(glDrawElementsInstanced), std::bit_cast<void*>(&FakeViewport));
  }
  // An ES 3.0 context is enough where only ES 3.0 is asked for.
  fakeVersion = "OpenGL ES 3.0 Mesa";
  fakeMissing = "";
  std::string error;
  EXPECT_TRUE(LoadGlEntryPoints(FakeContext, 30, error)) << error;
}

}  // namespace
}  // namespace vesk::render_detail
