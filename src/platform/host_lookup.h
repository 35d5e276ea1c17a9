#pragma once

#include <string>

namespace xamu::platform {

// Whether `host` resolves to an IPv4 address, the first one given not being 0.0.0.0.
bool HostResolves(const std::string& host);

}  // namespace xamu::platform
