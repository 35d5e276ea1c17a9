#include "installation/staged_set.h"

#include <vector>

#include "installation/layout.h"
#include "platform/errors.h"
#include "platform/run_log.h"

namespace xamu {
namespace {

constexpr const char* kMarca = "Work1.ready";

std::string Temporales(const std::string& RutaAplicacion) {
  return SubfolderPath(RutaAplicacion, kCarpetaTemporales);
}

std::string Marca(const std::string& RutaAplicacion) {
  return Temporales(RutaAplicacion) + kMarca;
}

// The files in the staging folder (never a folder).
std::vector<std::string> StagedFiles(const std::string& staging, platform::FileSystem& archivos) {
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : archivos.ListFolder(staging, "*.*")) {
    if (!entry.attributes.directory) names.push_back(entry.name);
  }
  return names;
}

}  // namespace

std::string StagingFolder(const std::string& RutaAplicacion) {
  return SubfolderPath(Temporales(RutaAplicacion), kCarpetaWork1);
}

platform::Outcome ClearStaging(const std::string& RutaAplicacion, platform::FileSystem& archivos) {
  if (archivos.FileExists(Marca(RutaAplicacion))) return FinishStagedSet(RutaAplicacion, archivos);
  DiscardStagedSet(RutaAplicacion, archivos);
  const std::vector<std::string> left = StagedFiles(StagingFolder(RutaAplicacion), archivos);
  if (!left.empty()) return platform::Outcome::Failure("cannot be deleted").About(left.front());
  return platform::Outcome();
}

platform::Outcome CommitStagedSet(const std::string& RutaAplicacion,
                                  platform::FileSystem& archivos) {
  // The set's names first, then the mark that they are whole, each on the disk before the
  // next step: a mark kept without its files would move on part of a set.
  if (platform::Outcome flushed = archivos.FlushFolder(StagingFolder(RutaAplicacion)); !flushed)
    return std::move(flushed).About(StagingFolder(RutaAplicacion));
  const std::string marca = Marca(RutaAplicacion);
  try {
    archivos.ReplaceFileAtomically(marca, {}, false);
  } catch (const Error& e) {
    return platform::Outcome::OfKind(e.Kind(), e.what()).About(kMarca);
  }
  if (platform::Outcome flushed = archivos.FlushFolder(Temporales(RutaAplicacion)); !flushed)
    return std::move(flushed).About(kMarca);
  return FinishStagedSet(RutaAplicacion, archivos);
}

platform::Outcome FinishStagedSet(const std::string& RutaAplicacion,
                                  platform::FileSystem& archivos) {
  const std::string marca = Marca(RutaAplicacion);
  if (!archivos.FileExists(marca)) return platform::Outcome();
  const std::string staging = StagingFolder(RutaAplicacion);
  const std::string work1 = SubfolderPath(RutaAplicacion, kCarpetaWork1);
  const std::vector<std::string> names = StagedFiles(staging, archivos);
  for (const std::string& name : names) {
    if (platform::Outcome moved = archivos.MoveFile(staging + name, work1 + name); !moved)
      return std::move(moved).About(name);
  }
  // The set in Work1 on the disk before its mark goes: the mark is what moves it on again.
  // The staging folder too, so that the moved files do not come back there.
  for (const std::string& carpeta : {work1, staging}) {
    if (platform::Outcome flushed = archivos.FlushFolder(carpeta); !flushed)
      return std::move(flushed).About(kMarca);
  }
  if (platform::Outcome removed = archivos.DeleteFile(marca); !removed)
    return std::move(removed).About(kMarca);
  // Gone from the disk before a new set is staged, which the mark would otherwise move on
  // whole or not.
  if (platform::Outcome flushed = archivos.FlushFolder(Temporales(RutaAplicacion)); !flushed)
    return std::move(flushed).About(kMarca);
  platform::LogLine("staged set of " + std::to_string(names.size()) + " files moved into " + work1);
  return platform::Outcome();
}

void DiscardStagedSet(const std::string& RutaAplicacion, platform::FileSystem& archivos) {
  const std::string staging = StagingFolder(RutaAplicacion);
  for (const std::string& name : StagedFiles(staging, archivos)) {
    // Not checked: ClearStaging finds what stays, and CommitStagedSet is never reached
    // with it.
    (void)archivos.SetNormalAttributes(staging + name);
    (void)archivos.DeleteFile(staging + name);
    platform::LogLine("staged " + name + " discarded: its set did not arrive whole");
  }
}

}  // namespace xamu
