// Dialog units in pixels, as Windows' dialog manager computes them from the
// dialog font, under Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

#include "DialogUnits.h"

namespace {

using standin::gui::BaseUnits;
using standin::gui::BaseUnitsOf;
using standin::gui::DialogFont;
using standin::gui::ToPixels;

// The fonts are Qt's, so its application runs for every test.
class DialogUnits : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int count = 1;
    static char name[] = "dialog_units_test";
    static char* arguments[] = {name, nullptr};
    static QApplication application(count, arguments);
  }
};

TEST_F(DialogUnits, XIsQuartersOfTheWidthYEighthsOfTheHeightEachRoundedHalfAway) {
  struct Case {
    BaseUnits units;
    int x, y, cx, cy;
    QRect pixels;
  };
  const Case cases[] = {
      {{7, 14}, 7, 7, 277, 113, {12, 12, 485, 198}},  // 12.25, 12.25, 484.75, 197.75
      {{6, 12}, 1, 1, 2, 4, {2, 2, 3, 6}},            // halves go up: 1.5, 1.5
      {{6, 12}, -1, -1, 0, 0, {-2, -2, 0, 0}},        // and down below zero
      {{8, 16}, 4, 8, 291, 231, {8, 16, 582, 462}},
  };
  for (const Case& c : cases) EXPECT_EQ(ToPixels(c.units, c.x, c.y, c.cx, c.cy), c.pixels) << c.x << "," << c.y;
}

// In a monospaced font every letter is as wide as the average; the height is
// the line's.
TEST_F(DialogUnits, TheBaseUnitsAreTheAverageLetterWidthAndTheLineHeight) {
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(13);
  QFontMetrics metrics(mono);
  BaseUnits units = BaseUnitsOf(mono);
  EXPECT_EQ(units.x, metrics.horizontalAdvance(u'x'));
  EXPECT_EQ(units.y, metrics.height());
  mono.setPixelSize(26);
  EXPECT_NEAR(BaseUnitsOf(mono).x, 2 * units.x, 1);
}

TEST_F(DialogUnits, TheSystemsFontStandsInForOneThatIsNotInstalled) {
  QString system = QApplication::font().family();
  QString installed = QFontDatabase::families().first();
  struct Case {
    const wchar_t* face;
    int pointSize;
    QString family;
    int expectedPointSize;
  };
  const Case cases[] = {
      {L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", 9, system, 9},  // the template's, not installed here
      {L"No Such Font", 12, system, 12},
      {L"", 0, system, QApplication::font().pointSize()},
  };
  for (const Case& c : cases) {
    QFont font = DialogFont(c.face, c.pointSize);
    EXPECT_EQ(font.family(), c.family);
    EXPECT_EQ(font.pointSize(), c.expectedPointSize);
  }
  std::wstring name = installed.toStdWString();
  EXPECT_EQ(DialogFont(name.c_str(), 10).family(), installed);
}

}  // namespace
