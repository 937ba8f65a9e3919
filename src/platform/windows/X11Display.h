#pragma once

// Xlib's Display of the application's X connection; nullptr when the
// application does not run on X11 (for instance headless).
typedef struct _XDisplay Display;

namespace olvarin {
Display* x11Display();
}
