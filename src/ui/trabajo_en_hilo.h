#pragma once

#include <exception>
#include <functional>
#include <thread>

namespace xamu::ui {

// A step of the user-interface thread that waits (a service call, the desktop's proxy) run on
// a thread of its own, so that the window keeps painting and answering meanwhile: the toolkit
// runs its events until `al_terminar`, called on the step's thread once the step has ended,
// tells it to stop, then calls Terminar. `trabajo` must outlive the object and may not touch
// a window.
class TrabajoEnHilo {
 public:
  TrabajoEnHilo(const std::function<void()>& trabajo, std::function<void()> al_terminar);
  ~TrabajoEnHilo();  // waits for the step
  TrabajoEnHilo(const TrabajoEnHilo&) = delete;
  TrabajoEnHilo& operator=(const TrabajoEnHilo&) = delete;

  // Waits for the step and raises what it raised.
  void Terminar();

 private:
  std::exception_ptr error_;
  std::thread hilo_;  // last: started once the rest is made
};

}  // namespace xamu::ui
