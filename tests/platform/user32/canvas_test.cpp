// The cell grid the controls paint into: what it holds is what the
// terminal shows, so no half of a wide character may stay alone in it.
#include <clocale>

#include <gtest/gtest.h>

#include <standin/text.h>

#include "user32/canvas.h"

namespace {

using standin::Canvas;

// The row as the terminal shows it: a wide character once, "?" for a right
// half whose left half is gone, "!" for a wide character whose right half
// is gone.
std::string Shown(const Canvas& canvas, int row) {
  std::wstring shown;
  for (int column = 0; column < canvas.Columns(); ++column) {
    const standin::Cell& cell = canvas.At(row, column);
    bool wide = standin::CellWidth(cell.ch) == 2 && !cell.continuation;
    bool leftHalf = column > 0 && canvas.At(row, column - 1).ch != L' ' &&
                    standin::CellWidth(canvas.At(row, column - 1).ch) == 2 && !canvas.At(row, column - 1).continuation;
    if (cell.continuation && !leftHalf)
      shown += L'?';
    else if (cell.continuation)
      continue;
    else if (wide && (column + 1 >= canvas.Columns() || !canvas.At(row, column + 1).continuation))
      shown += L'!';
    else
      shown += cell.ch;
  }
  return standin::EncodeUtf8(shown);
}

TEST(CanvasWideCharacters, OverwritingEitherHalfBlanksTheOther) {
  struct Case {
    const char* what;
    int column;
    const wchar_t* text;
    const char* shown;
  };
  // Each starts from "a日本b" in columns 0 to 5.
  const Case cases[] = {
      {"the left half", 1, L"x", "ax 本b"},
      {"the right half", 2, L"x", "a x本b"},
      {"a wide one over the right half", 2, L"語", "a 語 b"},
      {"both halves of two", 2, L"xy", "a xy b"},
      {"a whole one", 1, L"語", "a語本b"},
      {"by a fill", 2, nullptr, "a    b"},
  };
  std::setlocale(LC_CTYPE, "C.UTF-8");  // where wcwidth knows the wide characters
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(1, 6);
    canvas.Put(0, 0, L"a日本b", standin::plain);
    if (c.text != nullptr)
      canvas.Put(0, c.column, c.text, standin::plain);
    else
      canvas.Fill({0, c.column, 1, 2}, standin::plain);
    EXPECT_EQ(Shown(canvas, 0), c.shown);
  }
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
