#include "installation/staged_set.h"

#include <cstdint>
#include <vector>

#include "installation/layout.h"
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

void LogFailure(const std::string& what, const platform::Outcome& outcome) {
  platform::LogLine(what + ": " + outcome.Reason());
}

}  // namespace

std::string StagingFolder(const std::string& RutaAplicacion) {
  return SubfolderPath(Temporales(RutaAplicacion), kCarpetaWork1);
}

std::optional<std::string> ClearStaging(const std::string& RutaAplicacion,
                                        platform::FileSystem& archivos) {
  if (archivos.FileExists(Marca(RutaAplicacion))) return FinishStagedSet(RutaAplicacion, archivos);
  DiscardStagedSet(RutaAplicacion, archivos);
  const std::vector<std::string> left = StagedFiles(StagingFolder(RutaAplicacion), archivos);
  if (!left.empty()) return left.front();
  return std::nullopt;
}

std::optional<std::string> CommitStagedSet(const std::string& RutaAplicacion,
                                           platform::FileSystem& archivos) {
  // The set's names first, then the mark that they are whole, each on the disk before the
  // next step: a mark kept without its files would move on part of a set.
  if (const platform::Outcome flushed = archivos.FlushFolder(StagingFolder(RutaAplicacion));
      !flushed) {
    LogFailure("cannot flush the staged set", flushed);
    return kMarca;
  }
  const std::string marca = Marca(RutaAplicacion);
  try {
    archivos.ReplaceFileAtomically(marca, {}, false);
  } catch (const std::exception& e) {
    platform::LogLine(std::string("cannot mark the staged set whole: ") + e.what());
    return kMarca;
  }
  if (const platform::Outcome flushed = archivos.FlushFolder(Temporales(RutaAplicacion));
      !flushed) {
    LogFailure("cannot flush the staged set's mark", flushed);
    return kMarca;
  }
  return FinishStagedSet(RutaAplicacion, archivos);
}

std::optional<std::string> FinishStagedSet(const std::string& RutaAplicacion,
                                           platform::FileSystem& archivos) {
  const std::string marca = Marca(RutaAplicacion);
  if (!archivos.FileExists(marca)) return std::nullopt;
  const std::string staging = StagingFolder(RutaAplicacion);
  const std::string work1 = SubfolderPath(RutaAplicacion, kCarpetaWork1);
  const std::vector<std::string> names = StagedFiles(staging, archivos);
  for (const std::string& name : names) {
    if (const platform::Outcome moved = archivos.MoveFile(staging + name, work1 + name); !moved) {
      LogFailure("cannot move the staged " + name + " into " + work1, moved);
      return name;
    }
  }
  // The set in Work1 on the disk before its mark goes: the mark is what moves it on again.
  // The staging folder too, so that the moved files do not come back there.
  for (const std::string& carpeta : {work1, staging}) {
    if (const platform::Outcome flushed = archivos.FlushFolder(carpeta); !flushed) {
      LogFailure("cannot flush " + carpeta, flushed);
      return kMarca;
    }
  }
  if (const platform::Outcome removed = archivos.DeleteFile(marca); !removed) {
    LogFailure("cannot remove the staged set's mark", removed);
    return kMarca;
  }
  // Gone from the disk before a new set is staged, which the mark would otherwise move on
  // whole or not.
  if (const platform::Outcome flushed = archivos.FlushFolder(Temporales(RutaAplicacion));
      !flushed) {
    LogFailure("cannot flush the removal of the staged set's mark", flushed);
    return kMarca;
  }
  platform::LogLine("staged set of " + std::to_string(names.size()) + " files moved into " + work1);
  return std::nullopt;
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
