#pragma once

#include <functional>

namespace xamu::ui {

// Runs `trabajo` on a thread of its own and Qt's events here until it has ended, so that every
// window keeps painting and answering; raises what `trabajo` raised. User-interface thread.
void EsperarTrabajo(const std::function<void()>& trabajo);

}  // namespace xamu::ui
