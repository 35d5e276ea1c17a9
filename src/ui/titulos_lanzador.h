#pragma once

#include <cstdint>

#include "ui/codigos.h"

// The captions of the launcher's main window that follow Idioma, whichever toolkit draws it.
namespace xamu::ui {

struct TitulosLanzador {
  const char* Label1;
  const char* btnSalir;
  const char* btnContinuar;
  const char* Label4;
  const char* rbActualizarTodo;
  const char* rbActualizarFaltantes;
  const char* rbNoActualizar;
  const char* ProgressBar1;  // for screen readers; the bar shows no text
};

inline constexpr TitulosLanzador kTitulosEspanol = {
    "Cargando XAMU.\nPor favor espere...",
    "Cancelar",
    "Aceptar",
    "XAMUweb tiene actualizaciones disponibles para descargar",
    "Actualizar todo (Recomendado)",
    "Actualizar faltantes",
    "No actualizar",
    "Progreso"};
inline constexpr TitulosLanzador kTitulosIngles = {"Loading XAMU.\nPlease wait...",
                                                   "Cancel",
                                                   "OK",
                                                   "New updates are available for download",
                                                   "Update All (Recommended)",
                                                   "Update missing",
                                                   "No update",
                                                   "Progress"};

constexpr const TitulosLanzador& TitulosPorIdioma(std::uint8_t Idioma) {
  return Idioma == kIdiomaEspanol ? kTitulosEspanol : kTitulosIngles;
}

// The main window's caption, the same in both languages.
inline constexpr const char* kCaptionLanzador = "XAMU Web";

}  // namespace xamu::ui
