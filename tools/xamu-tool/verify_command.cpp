/*
 * Reports a program file's Authenticode signature and, when given an installation folder, whether
 * that installation's pinned publishers admit the file. Verify prints the verdict and, for a valid
 * signature, the signer and pin. Pins come from the settings file's signer key or, when that pins
 * nobody, from the installation's own launcher. Exit code 1 marks either an unsigned or invalid
 * file checked without a folder, or a refusal.
 */
#include <cstdio>
#include <string>

#include "cli.h"
#include "commands.h"
#include "installation/layout.h"
#include "installation/publishers.h"
#include "platform/authenticode.h"
#include "platform/ini_file.h"
#include "settings_sources.h"

namespace xamu::tool {
namespace {

using Verdict = platform::AuthenticodeSignature::Verdict;

// kValid breaks out to return "valid", and that return also covers any value outside the listed
// cases.
const char* Described(Verdict verdict) {
  switch (verdict) {
    case Verdict::kNoImage:
      return "none: not a Windows program image";
    case Verdict::kUnreadable:
      return "unknown: the file cannot be read";
    case Verdict::kUnsigned:
      return "none";
    case Verdict::kInvalid:
      return "invalid";
    case Verdict::kValid:
      break;
  }
  return "valid";
}

}  // namespace

PinnedPublishers InstallationPublishers(const std::string& ruta,
                                        const std::string& FirmantesProgramas) {
  // The launcher that runs there pins its own signer when the settings pin nobody.
  return PinnedPublishers(FirmantesProgramas, ruta + kNombreLauncher);
}

void Verify(const std::string& file, const std::optional<std::string>& folder) {
  const platform::AuthenticodeSignature s = platform::ReadAuthenticodeSignature(file);
  std::printf(
      "file: %s\nsignature: %s%s\n", file.c_str(), Described(s.verdict),
      s.reason.empty() || s.verdict == Verdict::kNoImage ? "" : (" (" + s.reason + ")").c_str());
  if (s.verdict == Verdict::kValid) {
    std::printf("signer: %s\npin: %s\n", s.signer.c_str(), s.pin.c_str());
  }
  if (!folder) {
    // Without a folder, only an unsigned or invalid signature fails; a non-image or unreadable
    // file exits 0.
    if (s.verdict == Verdict::kUnsigned || s.verdict == Verdict::kInvalid) throw ExitCode{1};
    return;
  }
  const std::string ruta = ApplicationFolder(*folder);
  const platform::IniFile ini =
      platform::IniFile::Load(FindSettingsSources(ruta).settings_file, platform::RealFileSystem());
  PinnedPublishers publishers =
      InstallationPublishers(ruta, ini.ReadString("XAMUWIN", kClaveFirmantes, ""));
  // With nothing pinned, any file is reported as installed and the command succeeds.
  if (!publishers.Checking()) {
    std::printf("pinned: none\nverdict: installed, as nothing is pinned\n");
    return;
  }
  std::printf("pinned: %s (from %s)\n", Listed(publishers.Pins()).c_str(),
              publishers.Source().c_str());
  const platform::Outcome admitted = AdmitProgramFile(file, publishers);
  if (admitted) {
    std::printf("verdict: installed\n");
    return;
  }
  std::printf("verdict: refused, %s\n", admitted.Reason().c_str());
  throw ExitCode{1};
}

}  // namespace xamu::tool
