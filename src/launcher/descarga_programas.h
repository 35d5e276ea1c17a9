#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "encoding/memory_stream.h"
#include "launcher/estado_lanzador.h"
#include "launcher/pantalla_lanzador.h"
#include "launcher/programas.h"
#include "platform/file_system.h"
#include "service/clientes.h"
#include "ui/interfaz_usuario.h"

namespace xamu {

// How one pass over the marked files ended.
enum class FinDescarga {
  kCompleta,        // every marked file is in place
  kDirectaFallida,  // a direct download failed: the pass is to be made through the service
  kTerminada,       // the process was ended
  kInterrumpida,    // an error no step handles; the window stays on the offer
};
struct Descarga {
  FinDescarga fin = FinDescarga::kInterrumpida;
  bool lanzador = false;       // the launcher's own executable was fetched
  bool configuracion = false;  // and so was the settings file
};

// The window's fields the pass writes. They stay on the window (Lanzador), where they are
// looked at; SW_HTML_SOAP outlives the pass.
struct CamposDescarga {
  bool& SW_HTML_SOAP;
  std::int64_t& TamanoTotal;
  std::string& ArchivoDescarga;
};

// The download pass of the marked program files: each fetched, by the direct download or
// through the synchronization service, and placed, its name and progress shown under the
// offer. It reaches the screen through `pantalla` and `ui` and the disk through `archivos`.
// When it stops on a notice it calls `terminar`, the launcher's end of the process, at once:
// nothing of the pass, its connection to the service included, is released first.
// User-interface thread only; everything it is given must outlive it.
class DescargaProgramas {
 public:
  DescargaProgramas(const EstadoLanzador& estado, PantallaLanzador& pantalla, InterfazUsuario& ui,
                    platform::FileSystem& archivos, CamposDescarga campos,
                    std::function<void()> terminar);

  // One pass over the entries of `programas` whose Status is true. Raises the errors no step
  // of it handles (writing TipoComunicacion, the service's address, the packet transfer);
  // the files placed before stay placed.
  Descarga Descargar(const std::vector<TipoSyncPrograma>& programas);

 private:
  // False when the process was ended.
  bool TraerPorServicio(ISincronizacion& cliente, MemoryStream& buffer, const TipoSyncPrograma& p);
  bool Colocar(MemoryStream& buffer, const TipoSyncPrograma& programa);

  const EstadoLanzador& estado_;
  PantallaLanzador& pantalla_;
  InterfazUsuario& ui_;
  platform::FileSystem& archivos_;
  CamposDescarga campos_;
  std::function<void()> terminar_;
};

}  // namespace xamu
