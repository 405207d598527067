// Static text, wrapped over its rows, and the controls this stand-in has no
// class for, which show nothing.
#include "controls.h"

namespace standin {
namespace {

class Static : public ControlClass {
 public:
  bool InTabOrder(const HWND__*) const override { return false; }
  // Wrapped at the width that can be shown, so that no line runs past it;
  // text beyond the last row shown is marked at its end.
  void Paint(const HWND__* label, Canvas& canvas, const Rect& area, bool) const override {
    Rect shown = area.Intersect(canvas.Clip());
    int width = shown.Right() - area.column;
    if (shown.Empty()) return;
    const CString& text = label->text;
    int rows = shown.Bottom() - area.row;
    int at = 0;
    for (int line = 0; line < rows && at < text.GetLength(); ++line) {
      int take = 0, used = 0;
      while (at + take < text.GetLength() && used + CellWidth(text[at + take]) <= width)
        used += CellWidth(text[at + take++]);
      take = std::max(1, take);
      bool more = line == rows - 1 && at + take < text.GetLength();
      canvas.Put(area.row + line, area.column, more ? Fitted(text.Mid(at), width) : text.Mid(at, take),
                 Enabled(label, plain), width);
      at += take;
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
