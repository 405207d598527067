// A front end shows the window model and turns a person's or a script's
// actions into the messages the windows would get.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include <windows.h>

namespace standin {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Shows the dialog until it has ended.
  virtual void RunModal(HWND dialog) = 0;
  virtual int ShowMessage(LPCTSTR text, UINT type) = 0;
  virtual bool Failed() const { return false; }
};

FrontEnd& ActiveFrontEnd();
std::unique_ptr<FrontEnd> MakeScriptFrontEnd(std::FILE* input, std::FILE* output);
std::unique_ptr<FrontEnd> MakeTtyFrontEnd();

// The gui front end lives in a module of its own (Qt), which exports this
// maker under the name below: a front end, or null with the reason why the
// windows cannot be shown.
using MakeGuiFrontEndProc = FrontEnd* (*)(std::string& reason);
inline constexpr char makeGuiFrontEndName[] = "StandinMakeGuiFrontEnd";

}  // namespace standin
