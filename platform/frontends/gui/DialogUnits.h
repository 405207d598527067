// Where Windows puts a dialog and its controls: the template's dialog units
// through the dialog font's base units.
#pragma once

#include <QFont>
#include <QRect>

#include <afx.h>

namespace standin::gui {

// The average width of a Latin letter and the height of a line, in pixels.
struct BaseUnits {
  int x = 0;
  int y = 0;
};

// The template's font; the system's font stands in for one that is not
// installed, at the template's size. pointSize 0: the system's own size.
QFont DialogFont(const CString& face, int pointSize);
BaseUnits BaseUnitsOf(const QFont& font);
// A rectangle of dialog units in pixels: x and widths are quarters of the
// base width, y and heights eighths of the base height, each rounded.
QRect ToPixels(const BaseUnits& units, int x, int y, int cx, int cy);

}  // namespace standin::gui
