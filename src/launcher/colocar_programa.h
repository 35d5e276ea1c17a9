#pragma once

#include <string>

#include "encoding/memory_stream.h"
#include "launcher/programas.h"
#include "platform/file_system.h"

namespace xamu {

// What placing a fetched program file came to; either way short of success is notice 24.
// Refused by a check (a name that would leave its folder, a file not fresh or not carrying
// the server's date): the notice's own text. Stopped by an error (data that does not
// decompress, a file that cannot be written): the notice quotes its kind and message.
struct ColocacionPrograma {
  bool colocado = false;
  std::string error_kind;  // empty when a check refused the file
  std::string error_message;

  explicit operator bool() const { return colocado; }
};

// Writes one fetched file into its place: decompressed (a RES file as received), replacing
// the previous one atomically, with the server's date, read-only. Raises nothing. The
// buffer is left holding what was written.
ColocacionPrograma ColocarPrograma(MemoryStream& buffer, const TipoSyncPrograma& programa,
                                   const std::string& RutaAplicacion,
                                   platform::FileSystem& archivos = platform::RealFileSystem());

}  // namespace xamu
