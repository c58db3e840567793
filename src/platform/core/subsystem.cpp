/*
 * Appends subsystem factories to one shared list, without sorting them.
 */
#include "platform/core/subsystem.h"

namespace vesk {

void SubsystemRegistry::Register(int order, Factory factory) {
  All().emplace_back(order, std::move(factory));
}

std::vector<std::pair<int, SubsystemRegistry::Factory>>& SubsystemRegistry::All() {
  // Built on first use, so static initializers can already register.
  static std::vector<std::pair<int, Factory>> all;
  return all;
}

}  // namespace vesk
