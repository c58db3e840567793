// A library the program opens on first use that is not installed, or lacks a function, is one
// message naming the library, what it is to the program, and the function.
#include "platform/core/lazy_library.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vesk {
namespace {

std::string Fault(void (*attempt)()) {
  try {
    attempt();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(LazyLibrary, AMissingLibraryOrFunctionIsOneMessageNamingIt) {
  const std::string missing = Fault([] { lazy_library::Open("libvesk-absent.so.7", "the mesh library"); });
  EXPECT_EQ(missing.rfind("the mesh library libvesk-absent.so.7 cannot be loaded (", 0), 0u) << missing;

  const std::string lacking = Fault([] {
    lazy_library::Find(lazy_library::Open("libstb.so.0", "the picture and font library"),
                       "stbi_no_such_function");
  });
  EXPECT_EQ(lacking, "the picture and font library libstb.so.0 lacks stbi_no_such_function");

  EXPECT_NE(lazy_library::Find(lazy_library::Open("libstb.so.0", "the picture and font library"),
                               "stbi_image_free"),
            nullptr);
}

}  // namespace
}  // namespace vesk
