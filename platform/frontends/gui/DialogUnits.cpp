#include "DialogUnits.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

#include "QtText.h"

namespace standin::gui {
namespace {

// Windows' MulDiv: the product over the divisor, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

}  // namespace

QFont DialogFont(const CString& face, int pointSize) {
  QString family = ToQString(face);
  QFont font = !family.isEmpty() && QFontDatabase::hasFamily(family) ? QFont(family) : QApplication::font();
  if (pointSize > 0) font.setPointSize(pointSize);
  return font;
}

// As the dialog manager measures it: the advance of the 52 letters, halved
// from a rounded double average; the height of a line of the font.
BaseUnits BaseUnitsOf(const QFont& font) {
  QFontMetrics metrics(font);
  int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect ToPixels(const BaseUnits& units, int x, int y, int cx, int cy) {
  return {MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(cx, units.x, 4), MulDiv(cy, units.y, 8)};
}

}  // namespace standin::gui
