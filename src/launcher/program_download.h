#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "encoding/memory_stream.h"
#include "installation/destino.h"
#include "installation/publishers.h"
#include "launcher/estado_lanzador.h"
#include "launcher/pantalla_lanzador.h"
#include "launcher/programas.h"
#include "platform/file_system.h"
#include "service/clientes.h"
#include "ui/interfaz_usuario.h"

namespace xamu {

// How one pass over the marked files ended.
enum class DownloadEnd {
  kCompleta,        // every marked file is in place
  kDirectaFallida,  // a direct download failed: the pass is to be made through the service
  kTerminada,       // the process was ended
  kInterrumpida,    // an error no step handles; the window stays on the offer
};
// What a pass found; the window (Lanzador) keeps the fields it names.
struct DownloadResult {
  DownloadEnd fin = DownloadEnd::kInterrumpida;
  bool lanzador = false;         // the launcher's own executable was fetched
  bool configuracion = false;    // and so was the settings file
  bool SW_HTML_SOAP = false;     // the transfer method it ended with
  std::int64_t TamanoTotal = 0;  // of the last file fetched directly
  std::string ArchivoDescarga;   // the last file it fetched
};

// The download pass of the marked program files: each fetched, by the direct download or
// through the synchronization service, and placed, its name and progress shown under the
// offer. It reaches the screen through `pantalla` and `ui` and the disk through `archivos`,
// and hands back what it found.
// When it stops on a notice it calls `terminar`, the launcher's end of the process, at once:
// nothing of the pass, its connection to the service included, is released first.
// User-interface thread only; everything it is given must outlive it.
class ProgramDownload {
 public:
  ProgramDownload(const EstadoLanzador& estado, PantallaLanzador& pantalla, InterfazUsuario& ui,
                  platform::FileSystem& archivos, std::function<void()> terminar);

  // One pass over the entries of `programas` whose Status is true, by the transfer method
  // SW_HTML_SOAP. Raises the errors no step of it handles (writing TipoComunicacion, the
  // service's address, the packet transfer); the files placed before stay placed.
  DownloadResult Descargar(const std::vector<TipoSyncPrograma>& programas, bool SW_HTML_SOAP);

 private:
  // False when the process was ended.
  bool TraerPorServicio(ISincronizacion& cliente, MemoryStream& buffer, const TipoSyncPrograma& p);
  // The file's destination when it was placed; none when the process was ended.
  std::optional<DownloadDestination> Colocar(MemoryStream& buffer,
                                             const TipoSyncPrograma& programa);

  const EstadoLanzador& estado_;
  PantallaLanzador& pantalla_;
  InterfazUsuario& ui_;
  platform::FileSystem& archivos_;
  std::function<void()> terminar_;
  DownloadResult result_;        // of the pass under way
  PinnedPublishers publishers_;  // whose programs the pass may place
};

}  // namespace xamu
