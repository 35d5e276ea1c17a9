#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome.h"

// Program files that run come over plain HTTP or inside the synchronization's answers: once a
// publisher is pinned, a Windows program image (a file that begins with "MZ", whatever its
// name) is installed only when it carries a valid Authenticode signature whose signer's key is
// pinned. Every other file, and every file while nothing is pinned, is installed as before.
namespace xamu {

// The setting that pins publishers, in [XAMUWIN] of XAMUwebIP.ini: the SHA-256, in hex, of
// each signer certificate's SubjectPublicKeyInfo, separated by commas.
inline constexpr const char* kClaveFirmantes = "FirmantesProgramas";

// The pins of a FirmantesProgramas value, lower-cased, blanks around them dropped; a part
// that is no 64-digit hex text is not a pin.
std::vector<std::string> ParsePins(std::string_view value);

// The publishers an installation pins: those of FirmantesProgramas when it names any; else,
// when the launcher's own executable carries a valid signature, its signer's key (a vendor
// who signs is protected with no setting). Looked up the first time they are asked for, so
// that a start with nothing to install reads no signature. One thread at a time.
class PinnedPublishers {
 public:
  PinnedPublishers() = default;  // nothing pinned
  PinnedPublishers(std::string FirmantesProgramas, std::string launcher);

  const std::vector<std::string>& Pins();
  // Whether program images are checked: some key is pinned, or the setting names keys none of
  // which is valid, which refuses every image rather than none.
  bool Checking();
  // Where the pins come from, for doctor and the log; empty when nothing is pinned.
  const std::string& Source();

 private:
  void Resolve();

  std::string setting_;
  std::string launcher_;
  bool resolved_ = false;
  std::vector<std::string> pins_;
  std::string source_;
  bool unusable_setting_ = false;
};

// Whether the program file at `path` may be installed. A refusal has the kind
// "ESignatureError" and says why: the file is not signed, its signature does not hold, or
// its signer's key is not pinned.
platform::Outcome AdmitProgramFile(const std::string& path, PinnedPublishers& publishers);

}  // namespace xamu
