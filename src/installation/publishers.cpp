/*
 * Settles which publisher keys a Windows program must be signed with, and checks files against
 * them. PinnedPublishers resolves lazily on the first call to Pins, Checking or Source and then
 * keeps its answer. That answer is the pins parsed from the setting, else a refuse-all state for a
 * non-blank setting, else the launcher's own valid signature, else nothing pinned.
 * AdmitProgramFile reads a file's signature and turns that state into an outcome.
 */
#include "installation/publishers.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "platform/authenticode.h"
#include "platform/run_log.h"

namespace xamu {
namespace {

using Verdict = platform::AuthenticodeSignature::Verdict;

bool IsPin(std::string_view text) {
  // A pin is exactly 64 lowercase hex digits; ParsePins lowers the letters first, so uppercase
  // keys pass.
  return text.size() == 64 && std::ranges::all_of(text, [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::vector<std::string> ParsePins(std::string_view value) {
  std::vector<std::string> pins;
  // Malformed parts are dropped silently: "x, <64 hex digits>" yields one pin.
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    std::string part(platform::TrimWhitespace(value.substr(0, comma)));
    for (char& c : part) c = platform::LowerAscii(c);
    if (IsPin(part)) pins.push_back(std::move(part));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return pins;
}

PinnedPublishers::PinnedPublishers(std::string FirmantesProgramas, std::string launcher)
    : setting_(std::move(FirmantesProgramas)), launcher_(std::move(launcher)) {}

const std::vector<std::string>& PinnedPublishers::Pins() {
  Resolve();
  return pins_;
}

bool PinnedPublishers::Checking() {
  Resolve();
  // A non-blank setting that parsed to no pin still reports checking, so every file with an image
  // is refused.
  return !pins_.empty() || unusable_setting_;
}

const std::string& PinnedPublishers::Source() {
  Resolve();
  return source_;
}

void PinnedPublishers::Resolve() {
  if (resolved_) return;
  resolved_ = true;
  pins_ = ParsePins(setting_);
  if (!pins_.empty()) {
    source_ = std::string(kClaveFirmantes) + " in XAMUwebIP.ini";
    return;
  }
  // A setting that meant to pin (a pin mistyped, in another form) does not fall back to
  // pinning nothing.
  if (!platform::TrimWhitespace(setting_).empty()) {
    unusable_setting_ = true;
    source_ = std::string(kClaveFirmantes) + " in XAMUwebIP.ini, which names no valid key";
    platform::LogLine(source_ + ": every Windows program is refused");
    return;
  }
  if (launcher_.empty()) return;
  const platform::AuthenticodeSignature own = platform::ReadAuthenticodeSignature(launcher_);
  if (own.verdict == Verdict::kInvalid) {
    platform::LogLine("the launcher's own signature does not hold (" + own.reason +
                      "): nothing is pinned");
  }
  // Any verdict but kValid leaves pins_ empty and source_ blank, so Checking answers false.
  if (own.verdict != Verdict::kValid) return;
  pins_ = {own.pin};
  source_ = "the launcher's own signature (" + own.signer + ")";
}

platform::Outcome AdmitProgramFile(const std::string& path, PinnedPublishers& publishers) {
  const platform::AuthenticodeSignature s = platform::ReadAuthenticodeSignature(path);
  // A file with no image passes before the pins are resolved.
  if (s.verdict == Verdict::kNoImage || !publishers.Checking()) return platform::Outcome();
  std::string why;
  if (publishers.Pins().empty()) {
    why = publishers.Source();
  } else if (s.verdict != Verdict::kValid) {
    why = s.reason;
  } else if (std::ranges::find(publishers.Pins(), s.pin) == publishers.Pins().end()) {
    why = "signed by " + s.signer + ", whose key " + s.pin + " is not pinned";
  } else {
    return platform::Outcome();
  }
  platform::LogLine("refused " + path + ": not signed by the pinned publisher: " + why);
  return platform::Outcome::OfKind("ESignatureError",
                                   "not signed by the pinned publisher (" + why + ")")
      .About(path);
}

}  // namespace xamu
