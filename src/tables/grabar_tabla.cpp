/*
 * Builds the dataset file of one catalogue table from a synchronization entry's decompressed
 * bytes. GrabarTablaCDS looks the table up and rewinds the stream. A list table is then rebuilt
 * row by row by ConstruirLista, which reads a value-stream list column by column into a
 * LoggedInsertTable; any other table is parsed whole as a ready packet by ReadDataPacket. Guardar
 * serializes the packet's metadata and hands it to PlaceFile with the row data. Failures reach the
 * caller only through codigo_error: the table's own code when building fails, kCodigoNoPuedeGrabar
 * when writing does.
 */
#include "tables/grabar_tabla.h"

#include <cstring>
#include <limits>
#include <new>

#include "encoding/errors.h"
#include "encoding/reader.h"
#include "installation/layout.h"
#include "installation/place_file.h"
#include "platform/errors.h"
#include "platform/run_log.h"
#include "tables/catalogo.h"
#include "tables/data_packet.h"
#include "tables/errors.h"
#include "tables/logged_insert_table.h"
#include "ui/codigos.h"

namespace xamu {
namespace {

// Discriminado takes a Boolean as 1 or 0, and an integer as it is.
std::int32_t ReadDiscriminado(TReader& reader) {
  // NextValue only looks at the type of the coming value, so the reader call chosen below still
  // consumes it: a stored true gives 1, a stored 7 gives 7.
  const TValueType next = reader.NextValue();
  if (next == TValueType::vaTrue || next == TValueType::vaFalse)
    return reader.ReadBoolean() ? 1 : 0;
  return reader.ReadInt16();
}

// The rows from which the room for the whole table is estimated.
constexpr std::size_t kSampleRows = 512;
// How much of the value stream is read before its memory is given back.
constexpr std::size_t kReleaseStep = std::size_t{4} << 20;

DataPacket ConstruirLista(const EntradaCatalogo& tabla, MemoryStream& datos) {
  const auto& columnas = tabla.columnas;
  // Starts at columnas.size(), an index no column has, so only the formats table gets the
  // Boolean-tolerant read, on the column named kColumnaDiscriminado (the last one, if two match).
  std::size_t discriminado = columnas.size();
  if (tabla.IDObjeto == kIDObjetoFormatos) {
    for (std::size_t i = 0; i < columnas.size(); ++i) {
      if (std::strcmp(columnas[i].nombre, kColumnaDiscriminado) == 0) discriminado = i;
    }
  }
  LoggedInsertTable table(columnas);
  TReader reader(datos);
  // The list must open with a list marker and, after its last row, close with a null marker
  // (checked below); a mismatch leaves the build to the Error handler in GrabarTablaCDS.
  reader.CheckValue(TValueType::vaList);
  std::size_t rows = 0;
  std::size_t released = 0;
  while (!reader.EndOfList()) {
    // Fires once, as the 513th row starts. If the first 512 rows used 1 MB of a 10 MB stream, the
    // rows built so far are scaled by 10 × 1.0625.
    if (rows++ == kSampleRows) table.ReserveForInput(datos.Position(), datos.Size());
    // What is read is not read again: the value stream shrinks as the rows grow, so the two
    // together never take much more than the larger of them.
    if (datos.Position() - released >= kReleaseStep) {
      // Released in steps of kReleaseStep: after 4 MiB more has been read, everything before the
      // current position goes.
      released = datos.Position();
      datos.ReleaseBefore(released);
    }
    table.BeginRow();
    for (std::size_t i = 0; i < columnas.size(); ++i) {
      switch (columnas[i].tipo) {
        case TipoColumna::kInt16:
          // The value is passed as an int32, and AddInteger keeps 2 bytes of it for an Int16
          // column.
          table.AddInteger(i == discriminado ? ReadDiscriminado(reader) : reader.ReadInt16());
          break;
        case TipoColumna::kInt32:
          table.AddInteger(reader.ReadInteger());
          break;
        case TipoColumna::kBool:
          table.AddBoolean(reader.ReadBoolean());
          break;
        case TipoColumna::kCurrency:
          table.AddCurrency(reader.ReadCurrency());
          break;
        case TipoColumna::kText:
          table.AddText(reader.ReadString());
          break;
      }
    }
  }
  reader.CheckValue(TValueType::vaNull);
  // Finish consumes the builder and adds the change log that marks every row as inserted.
  return std::move(table).Finish();
}

platform::Outcome Guardar(const DataPacket& packet, const std::string& carpeta,
                          const std::string& nombre, platform::FileSystem& archivos) {
  // A name that would resolve outside the folder gets no destination, so nothing is written and
  // the caller sets kCodigoNoPuedeGrabar.
  const std::optional<std::string> destino = FileInFolder(JoinPath(carpeta, ""), nombre);
  if (!destino) return platform::Outcome::OfKind("", "a name that would leave its folder");
  try {
    const PacketMetadata metadata = WritePacketMetadataParts(packet);
    const std::span<const std::uint8_t> bytes = metadata.bytes;
    // Four parts in this order: the metadata bytes before value_at, metadata.value, the rest of
    // the metadata, then the rows.
    const PlacementOutcome colocado = PlaceFile(*destino,
                                                {bytes.first(metadata.value_at), metadata.value,
                                                 bytes.subspan(metadata.value_at), packet.row_data},
                                                {}, archivos);
    if (!colocado.written) return colocado.written;
    // A file that was written but does not read back as fresh counts as not written.
    if (!colocado.fresh) return platform::Outcome::OfKind("", "not fresh once written");
    return platform::Outcome();
  } catch (const Error& e) {
    // An Error thrown by the metadata writer or by the placement becomes a failed Outcome of the
    // same kind.
    return platform::Outcome::OfKind(e.Kind(), e.what());
  }
}

}  // namespace

void GrabarTablaCDS(std::int16_t id_objeto, const std::string& carpeta, const std::string& nombre,
                    MemoryStream& datos, std::int16_t& codigo_error,
                    platform::FileSystem& archivos) {
  const EntradaCatalogo* tabla = BuscarTabla(id_objeto);
  // An IDObjeto with no catalogue entry leaves codigo_error untouched.
  if (tabla == nullptr) return;
  DataPacket packet;
  try {
    // Reading starts at the first byte, whatever position the caller left the stream at.
    datos.Seek(0);
    packet = tabla->tipo == TipoTabla::kLista ? ConstruirLista(*tabla, datos)
                                              : ReadDataPacket(datos.Bytes());
  } catch (const Error& e) {
    platform::LogLine("table " + nombre + " not built: " + e.Kind() + ": " + e.what());
    codigo_error = tabla->codigo;
    return;
  } catch (const std::bad_alloc&) {
    platform::LogLine("table " + nombre + " not built: out of memory");
    codigo_error = tabla->codigo;
    return;
  }
  // A write failure sets code 24 even though the table itself was built.
  if (const platform::Outcome guardado = Guardar(packet, carpeta, nombre, archivos); !guardado) {
    platform::LogLine("table " + nombre + " not written: " + guardado.Described());
    codigo_error = kCodigoNoPuedeGrabar;
  }
}

}  // namespace xamu
