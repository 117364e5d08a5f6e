#pragma once

// The blue gradient behind the main window, its bars and the program's boxes,
// as a style sheet value.
inline constexpr char backgroundGradient[] =
    "qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0 #9ebef5, stop: 1.0 #a3c2fa)";
