// Wide text as the UTF-8 the tree keeps, made on the stack when it is
// short, as names and most values are: no allocation for each.
#pragma once

#include <iterator>
#include <string>
#include <string_view>

#include <standin/text.h>

namespace dom {

class Utf8Of {
 public:
  explicit Utf8Of(std::wstring_view text) {
    if (text.size() <= std::size(small_) / 4) {
      view_ = {small_, static_cast<size_t>(standin::EncodeUtf8(text, small_) - small_)};
    } else {
      large_ = standin::EncodeUtf8(text);
      view_ = large_;
    }
  }
  Utf8Of(const Utf8Of&) = delete;
  Utf8Of& operator=(const Utf8Of&) = delete;

  operator std::string_view() const { return view_; }

 private:
  char small_[1024];
  std::string large_;
  std::string_view view_;
};

}  // namespace dom
