/*
 * Turns a HandOffRecord into text and back: its five fields are written in order into a value
 * stream, the stream is compressed, and the bytes become text through ArregloATextoBarras.
 * Decoding runs the same steps in reverse, so both sides must keep the same field order.
 */
#include "launcher/hand_off.h"

#include <limits>

#include "encoding/compresion.h"
#include "encoding/errors.h"
#include "encoding/reader.h"
#include "encoding/text_forms.h"
#include "encoding/writer.h"

namespace xamu {
MemoryStream WriteHandOffRecord(const HandOffRecord& record) {
  MemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteInteger(record.IDCliente);
    writer.WriteInteger(record.IDUsuario);
    writer.WriteInteger(record.IDPais);
    writer.WriteString(record.NombreCliente);
    writer.WriteString(record.NombreUsuario);
  }
  return stream;
}

std::string EncodeHandOffText(const HandOffRecord& record) {
  return ArregloATextoBarras(ComprimirArreglo(WriteHandOffRecord(record)));
}

HandOffRecord DecodeHandOffText(std::string_view text) {
  TipoArregloByte bytes = TextoBarrasAArreglo(text);
  MemoryStream stream;
  DescomprimirArreglo(stream, bytes);
  TReader reader(stream);
  HandOffRecord record;
  // Read back in the order they were written, the three identifiers as 16-bit values, then the two
  // names.
  record.IDCliente = reader.ReadInt16();
  record.IDUsuario = reader.ReadInt16();
  record.IDPais = reader.ReadInt16();
  record.NombreCliente = reader.ReadString();
  record.NombreUsuario = reader.ReadString();
  return record;
}

}  // namespace xamu
