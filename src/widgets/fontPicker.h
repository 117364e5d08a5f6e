#pragma once

#include <QFont>

#include <optional>

class QWidget;

// Asks for a font, starting from `current`, in a modal font dialog over
// `parent` with the window `flags` given; under the modern skin it wears the
// skin's background. Empty when cancelled.
std::optional<QFont> askFont(const QFont &current, QWidget *parent, Qt::WindowFlags flags);
