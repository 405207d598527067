// Resources as the stand-in reads them: compiled resource files (.res) in
// the modules of the resource chain.
#pragma once

#include <string_view>
#include <vector>

#include <afx.h>

namespace standin {

struct DialogItemTemplate {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  int id = 0;
  CString className;  // predefined classes by name: "BUTTON", "EDIT", "STATIC", ...
  CString text;
};

struct DialogTemplate {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  CString caption;
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  CString fontName;
  std::vector<DialogItemTemplate> items;
};

// A resource's bytes in one module; empty when the module lacks it. Types
// and names are ordinals (MAKEINTRESOURCE).
STANDIN_API std::string_view FindResourceBytes(HMODULE module, LPCTSTR type, LPCTSTR name);

// Reads a DLGTEMPLATEEX; false when the bytes are not one.
STANDIN_API bool ParseDialogTemplate(std::string_view bytes, DialogTemplate& dialog);

// The dialog template with that number, along the resource chain.
STANDIN_API bool LoadDialogTemplate(UINT id, DialogTemplate& dialog);

}  // namespace standin
