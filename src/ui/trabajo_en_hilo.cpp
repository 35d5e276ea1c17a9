/*
 * Runs one step on a thread of its own and keeps any exception the step throws. The callback runs
 * on that thread once the step has ended, whether or not it threw. Terminar joins the thread and
 * raises the kept exception on the caller's thread.
 */
#include "ui/trabajo_en_hilo.h"

#include <utility>

namespace xamu::ui {

TrabajoEnHilo::TrabajoEnHilo(const std::function<void()>& trabajo,
                             std::function<void()> al_terminar)
    : hilo_([this, &trabajo, al_terminar = std::move(al_terminar)] {
        try {
          trabajo();
        } catch (...) {
          error_ = std::current_exception();
        }
        // Reached even when the step threw, so the waiting loop is told to stop in every case.
        al_terminar();
      }) {}

TrabajoEnHilo::~TrabajoEnHilo() {
  if (hilo_.joinable()) hilo_.join();
}

void TrabajoEnHilo::Terminar() {
  if (hilo_.joinable()) hilo_.join();
  // exchange clears the stored error, so a later Terminar does not raise it a second time.
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

}  // namespace xamu::ui
