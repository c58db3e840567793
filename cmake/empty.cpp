// Stands in for a module folder that has no sources yet.
namespace {
[[maybe_unused]] void EmptyModuleAnchor() {}
}  // namespace
