// A preferences file of any bytes: read (or set aside as damaged), then a
// value written and read back; what was saved must come back the same.
#include "fuzz_support.h"
#include "platform/io/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path dir = vesk::fuzz::Scratch() / "prefs";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "prefs.json").string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  vesk::Log::SetEcho(false);
  vesk::Prefs::Open(path);
  vesk::Prefs::SetInt("Fuzzed", static_cast<int>(size) - 1000);
  if (!vesk::Prefs::Save()) __builtin_trap();
  vesk::Prefs::Open(path);
  if (vesk::Prefs::GetInt("Fuzzed") != static_cast<int>(size) - 1000) __builtin_trap();
  vesk::Prefs::Reset();
  return 0;
}
