#pragma once

class MainWindow;

// Installs the chosen style and the application style sheet.
void applyStyle(MainWindow &window);
