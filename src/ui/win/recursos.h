#pragma once

// Resource ids of LauncherXamuWEB.exe, shared by the C++ code and launcher.rc: plain
// #defines, since the resource compiler's preprocessor knows nothing else.

// The program's icon. Explorer and the taskbar show the icon with the lowest id, hence 1.
#define IDI_APLICACION 1

// The buttons' images, each holding 16 to 48 pixels so that LoadImageW finds a crisp size for
// any monitor scale from 100 % to 300 %.
#define IDI_ACEPTAR 101  // a tick in a green disc
#define IDI_CERRAR 102   // a white cross in a red disc
#define IDI_CORREO 103   // an envelope
