#include "ui/interfaz_en_cola.h"

#include <future>

namespace xamu::ui {

struct InterfazEnCola::Pedido {
  const std::function<void()>& accion;
  std::promise<void> hecho;
};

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
  Pedido pedido{accion, {}};
  std::future<void> listo = pedido.hecho.get_future();
  {
    const std::lock_guard lock(mutex_);
    pedidos_.push_back(&pedido);
  }
  if (despertar_) despertar_();
  listo.wait();
}

void InterfazEnCola::Atender() {
  for (;;) {
    Pedido* pedido = nullptr;
    std::function<void()> encargo;
    {
      const std::lock_guard lock(mutex_);
      if (!pedidos_.empty()) {
        pedido = pedidos_.front();
        pedidos_.pop_front();
      } else if (!encargos_.empty()) {
        encargo = std::move(encargos_.front());
        encargos_.pop_front();
      } else {
        return;
      }
    }
    if (pedido != nullptr) {
      pedido->accion();
      pedido->hecho.set_value();
    } else {
      encargo();
    }
  }
}

void InterfazEnCola::Encargar(std::function<void()> accion) {
  {
    const std::lock_guard lock(mutex_);
    encargos_.push_back(std::move(accion));
  }
  if (despertar_) despertar_();
}

void InterfazEnCola::MostrarAviso(const DatosAviso& aviso) {
  EnLaVentana([&] { aviso_(aviso); });
}

void InterfazEnCola::EstablecerTextoProgreso(const std::string& texto) {
  EnLaVentana([&] { texto_progreso_(texto); });
}

void InterfazEnCola::EstablecerProgreso(int posicion) {
  EnLaVentana([&] { progreso_(posicion); });
}

}  // namespace xamu::ui
