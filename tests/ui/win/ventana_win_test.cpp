// What every window of ours is built on: where it goes on the screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/win/ventana_win.h"

namespace xamu::ui::win {
namespace {

// A window of a given client size at 96 DPI, as the forms make theirs.
class DeTamano : public Ventana {
 public:
  DeTamano(int ancho, int alto) {
    CrearVentana("Xamu", WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, ancho, alto, nullptr);
  }
};

// A form scaled for a high DPI on a small screen (the user data form is 1071 px wide at
// 144 DPI) keeps its title bar and left edge in the work area, where the user can reach
// them; a smaller one is centred.
TEST(VentanaWin, AWindowLargerThanTheWorkAreaKeepsItsTitleBarInside) {
  RECT trabajo;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &trabajo, 0));
  const int ancho = trabajo.right - trabajo.left;
  const int alto = trabajo.bottom - trabajo.top;
  for (const SIZE tamano : {SIZE{ancho * 2, alto * 2}, SIZE{ancho + 40, 100}, SIZE{200, 100}}) {
    DeTamano ventana(tamano.cx, tamano.cy);
    RECT marco;
    ASSERT_TRUE(GetWindowRect(ventana.hwnd(), &marco));
    EXPECT_GE(marco.left, trabajo.left) << tamano.cx << " x " << tamano.cy;
    EXPECT_GE(marco.top, trabajo.top) << tamano.cx << " x " << tamano.cy;
    if (marco.right - marco.left <= ancho) {
      EXPECT_LE(std::abs((marco.left - trabajo.left) - (trabajo.right - marco.right)), 1)
          << "centred";
    }
  }
}

}  // namespace
}  // namespace xamu::ui::win
