// Static text, wrapped over its rows, and the controls this stand-in has no
// class for, which show nothing.
#include "controls.h"
#include "textbreaks.h"

namespace standin {
namespace {

class Static : public ControlClass {
 public:
  bool InTabOrder(const HWND__*) const override { return false; }
  // Wrapped at the width that can be shown, by the line breaking rules, so
  // that no line runs past it; text beyond the last row shown is marked at
  // its end.
  void Paint(const HWND__* label, Canvas& canvas, const Rect& area, bool) const override {
    Rect shown = area.Intersect(canvas.Clip());
    int width = shown.Right() - area.column;
    if (shown.Empty()) return;
    std::vector<CString> lines = WrapLines(label->text, width);
    size_t rows = static_cast<size_t>(shown.Bottom() - area.row);
    for (size_t line = 0; line < rows && line < lines.size(); ++line) {
      bool more = line + 1 == rows && line + 1 < lines.size();
      canvas.Put(area.row + static_cast<int>(line), area.column, more ? Fitted(lines[line] + L"…", width) : lines[line],
                 Enabled(label, plain), width);
    }
  }
};

class Other : public ControlClass {
 public:
  void Paint(const HWND__*, Canvas&, const Rect&, bool) const override {}
};

}  // namespace

const ControlClass& StaticClass() {
  static const Static instance;
  return instance;
}

const ControlClass& OtherClass() {
  static const Other instance;
  return instance;
}

}  // namespace standin
