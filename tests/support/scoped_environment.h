/*
 * Changes environment variables for one scope. The constructor records each named variable's
 * current value, or its absence, before setting or clearing it, and the destructor puts each
 * recorded state back.
 */
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/set_environment.h"

namespace xamu::testing {

// Sets or clears environment variables for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      // The old value is copied now, since a getenv pointer may not survive the change below.
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      if (value) {
        SetEnvironment(name, value);
      } else {
        UnsetEnvironment(name);
      }
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        SetEnvironment(name, *value);
      } else {
        UnsetEnvironment(name);
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace xamu::testing
