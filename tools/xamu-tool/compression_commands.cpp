#include "commands.h"
#include "encoding/compresion.h"

namespace xamu::tool {

// Both through the launcher's own operations, so that support sees what the launcher would.
void Compress(const Arguments& args) {
  WriteWholeFile(args[1], ComprimirArreglo(MemoryStream(ReadWholeFile(args[0]))));
}

void Decompress(const Arguments& args) {
  MemoryStream stream(ReadWholeFile(args[0]));
  DescomprimirStream(stream);
  WriteWholeFile(args[1], stream.Bytes());
}

}  // namespace xamu::tool
