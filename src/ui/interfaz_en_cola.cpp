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
  {
    const std::lock_guard lock(mutex_);
    cola_.push_back({accion, &hecho});
  }
  if (despertar_) despertar_();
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
  {
    const std::lock_guard lock(mutex_);
    cola_.push_back({std::move(accion), nullptr});
  }
  if (despertar_) despertar_();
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
