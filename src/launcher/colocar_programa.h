#pragma once

#include <string>

#include "encoding/memory_stream.h"
#include "installation/destino.h"
#include "installation/publishers.h"
#include "launcher/programas.h"
#include "platform/file_system.h"

namespace xamu {

// Writes one fetched file into its place, `destino` (DownloadDestinationOf): decompressed (a
// RES file as received), by the one recipe of a program file (PlaceProgramFile) with the
// server's date, read-only, its folder flushed. Raises nothing: either way short of success
// is notice 24. A Windows program image is first checked against the pinned publishers
// (AdmitProgramFile) in a file of its own beside its place, so that a refused one leaves the
// file in place as it was. Refused by a check (a name that would leave its folder, a file not fresh
// or not carrying the server's date), the failure has no kind and the notice its own text; stopped
// by an error (data that does not decompress, a file that cannot be written), it carries the
// error's kind and text, which the notice quotes. The buffer is left holding what was written.
platform::Outcome ColocarPrograma(MemoryStream& buffer, const TipoSyncPrograma& programa,
                                  const DownloadDestination& destino, PinnedPublishers& publishers,
                                  platform::FileSystem& archivos);

}  // namespace xamu
