#pragma once

#include <string>

#include "platform/file_system.h"

// The program files of one answer of the synchronization travel together: a new program
// beside the old version of another that belongs with it may not even start. The first
// pass stages them in a folder of their own (Temporales\Work1); once the whole set is there
// it is marked whole (Temporales\Work1.ready) and moved into Work1, from where the worker
// installs it. What an earlier run left in Work1 stays until a whole set replaces it. A
// set marked whole is moved on by whoever finds the mark next, however the run that
// marked it ended; a set not marked is deleted. Each step is on the disk before the next
// begins, so that a power cut at any instant leaves one of the two.
namespace xamu {

// The staging folder, with its separator.
std::string StagingFolder(const std::string& RutaAplicacion);

// Makes the staging folder ready for a new set: a set marked whole is moved on into Work1
// (FinishStagedSet), anything else the folder holds is deleted. A failure is about the file
// that could not be moved or deleted.
platform::Outcome ClearStaging(const std::string& RutaAplicacion, platform::FileSystem& archivos);

// The set in the staging folder is whole: marked so, then moved into Work1. A failure is
// about the file that could not be marked or moved; a set already marked is moved on later.
platform::Outcome CommitStagedSet(const std::string& RutaAplicacion,
                                  platform::FileSystem& archivos);

// Moves a set marked whole into Work1, then removes its mark; nothing to do without one. A
// failure is about the file that could not be moved, the rest of the set staying marked.
platform::Outcome FinishStagedSet(const std::string& RutaAplicacion,
                                  platform::FileSystem& archivos);

// Deletes what the staging folder holds: a set that did not arrive whole.
void DiscardStagedSet(const std::string& RutaAplicacion, platform::FileSystem& archivos);

}  // namespace xamu
