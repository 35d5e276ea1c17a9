#include "ui/interfaz_en_cola.h"

#include <future>

namespace xamu::ui {

InterfazEnCola::InterfazEnCola(std::function<void(const DatosAviso&)> aviso,
                               std::function<void(const std::string&)> texto_progreso,
                               std::function<void(int)> progreso, std::function<void()> despertar)
    : aviso_(std::move(aviso)),
      texto_progreso_(std::move(texto_progreso)),
      progreso_(std::move(progreso)),
      despertar_(std::move(despertar)) {}

void InterfazEnCola::EnLaVentana(const std::function<void()>& accion) {
  if (std::this_thread::get_id() == hilo_ventana_) {
    accion();
    return;
  }
  std::promise<void> hecho;
  std::future<void> listo = hecho.get_future();
  Poner({accion, &hecho});
  listo.wait();
}

void InterfazEnCola::Atender() {
  for (;;) {
    Entrada entrada;
    {
      const std::lock_guard lock(mutex_);
      if (cola_.empty()) return;
      entrada = std::move(cola_.front());
      cola_.pop_front();
    }
    entrada.accion();
    if (entrada.hecho != nullptr) entrada.hecho->set_value();
  }
}

void InterfazEnCola::Encargar(std::function<void()> accion) {
  Poner({std::move(accion), nullptr});
}

void InterfazEnCola::Poner(Entrada entrada) {
  bool estaba_vacia = false;
  {
    const std::lock_guard lock(mutex_);
    estaba_vacia = cola_.empty();
    cola_.push_back(std::move(entrada));
  }
  // One wake-up for a queue that was empty: Atender takes up all that is there, and what comes
  // while it runs. A wake-up per request would flood the system's queue (Windows keeps 10 000
  // posted messages a thread, then drops them) with a worker reporting each packet.
  if (estaba_vacia && despertar_) despertar_();
}

void InterfazEnCola::MostrarAviso(const DatosAviso& aviso) {
  EnLaVentana([&] { aviso_(aviso); });
}

void InterfazEnCola::EstablecerTextoProgreso(const std::string& texto) {
  if (std::this_thread::get_id() == hilo_ventana_) return texto_progreso_(texto);
  Encargar([this, texto] { texto_progreso_(texto); });
}

void InterfazEnCola::EstablecerProgreso(int posicion) {
  if (std::this_thread::get_id() == hilo_ventana_) return progreso_(posicion);
  Encargar([this, posicion] { progreso_(posicion); });
}

}  // namespace xamu::ui
