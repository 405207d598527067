// Finding resources in compiled resource files: the entries of a .res file,
// string tables of sixteen strings, and the chain of resource modules.
#include <cstring>

#include <afxdllx.h>
#include <standin/modules.h>
#include <standin/resources.h>

namespace {

// UTF-16 units to wchar_t (UTF-32): a surrogate pair becomes one character;
// a lone surrogate is kept as it is, as Windows keeps it.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(CString& text) : text_(text) {}
  // A high surrogate at the very end has no later unit to flush it, so the destructor does;
  // callers must let the decoder go out of scope before they use the text.
  ~Utf16Decoder() { Flush(); }

  // A high surrogate is held back until the next unit shows whether it begins a pair. For 0xD83D
  // 0xDE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one character. A second high
  // surrogate, or an ordinary unit, first flushes the one held.
  void Add(uint16_t unit) {
    if (high_ != 0 && unit >= 0xDC00 && unit <= 0xDFFF) {
      text_ += static_cast<WCHAR>(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
      high_ = 0;
      return;
    }
    Flush();
    if (unit >= 0xD800 && unit <= 0xDBFF)
      high_ = unit;
    else
      text_ += static_cast<WCHAR>(unit);
  }

 private:
  void Flush() {
    if (high_ != 0) text_ += static_cast<WCHAR>(high_);
    high_ = 0;
  }

  CString& text_;
  uint16_t high_ = 0;
};

// Reads little-endian values from a byte range without running past it.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // Failure is sticky: after one read or seek past the end, each later read gives zero without
  // moving, so callers may read a whole structure and ask once.
  bool ok() const { return ok_; }
  size_t position() const { return at_; }
  void Seek(size_t at) {
    if (at > bytes_.size()) ok_ = false;
    at_ = ok_ ? at : bytes_.size();
  }
  // Counted from the start of the range: with a boundary of 4, position 10 becomes 12 and 12
  // stays.
  void AlignTo(size_t boundary) { Seek((at_ + boundary - 1) / boundary * boundary); }

  uint16_t Word() {
    if (!Has(2)) return 0;
    uint16_t value = static_cast<uint16_t>(Byte(0) | Byte(1) << 8);
    at_ += 2;
    return value;
  }
  uint32_t Dword() {
    // The low word is read in a statement of its own because the operands of | have no fixed order
    // of evaluation.
    uint32_t low = Word();
    return low | static_cast<uint32_t>(Word()) << 16;
  }
  uint8_t Octet() {
    if (!Has(1)) return 0;
    return static_cast<uint8_t>(bytes_[at_++]);
  }
  // A zero-terminated UTF-16 string.
  CString String() {
    CString text;
    {
      Utf16Decoder decoder(text);
      for (uint16_t unit = Word(); ok_ && unit != 0; unit = Word()) decoder.Add(unit);
    }
    return text;
  }
  // Either 0xFFFF and an ordinal, or a string.
  void NameOrOrdinal(bool& isOrdinal, WORD& ordinal, CString& name) {
    isOrdinal = false;
    ordinal = 0;
    name.Empty();
    // Peek leaves the position where it was, so when the word is not 0xFFFF, String still starts
    // at its first unit; a zero word gives an empty name.
    if (Peek() == 0xFFFF) {
      Word();
      isOrdinal = true;
      ordinal = Word();
      return;
    }
    name = String();
  }

 private:
  bool Has(size_t count) {
    if (at_ + count > bytes_.size()) ok_ = false;
    return ok_;
  }
  unsigned Byte(size_t offset) const { return static_cast<unsigned char>(bytes_[at_ + offset]); }
  uint16_t Peek() {
    size_t at = at_;
    uint16_t value = Word();
    at_ = at;
    return value;
  }

  std::string_view bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

CString ClassNameOf(bool isOrdinal, WORD ordinal, const CString& name) {
  if (!isOrdinal) return name;
  switch (ordinal) {
    case 0x80: return L"BUTTON";
    case 0x81: return L"EDIT";
    case 0x82: return L"STATIC";
    case 0x83: return L"LISTBOX";
    case 0x84: return L"SCROLLBAR";
    case 0x85: return L"COMBOBOX";
    default: return CString();
  }
}

std::string_view StringBlock(HMODULE module, UINT id) {
  // Blocks are numbered from 1: id 100 lies in block (100 >> 4) + 1 = 7, at index 100 & 15 = 4.
  return standin::FindResourceBytes(module, RT_STRING, MAKEINTRESOURCE((id >> 4) + 1));
}

// String id in its block of sixteen, each a length and that many UTF-16 units.
bool StringFromBlock(std::string_view block, UINT id, CString& text) {
  Reader reader(block);
  for (UINT index = 0; index < 16 && reader.ok(); ++index) {
    WORD length = reader.Word();
    CString value;
    {
      Utf16Decoder decoder(value);
      for (WORD i = 0; i < length; ++i) decoder.Add(reader.Word());
    }
    if (index == (id & 15)) {
      text = value;
      // Length zero marks an unused id, so it counts as not found, which lets LoadString go on to
      // the next module.
      return reader.ok() && length > 0;
    }
  }
  return false;
}

}  // namespace

namespace standin {

std::string_view FindResourceBytes(HMODULE module, LPCTSTR type, LPCTSTR name) {
  std::string_view file = ModuleResources(module);
  // Type and name are compared as ordinals only, taken from the low word of the pointer as
  // MAKEINTRESOURCE packs them; entries named by a string are passed over.
  auto wantedType = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(type));
  auto wantedName = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  Reader reader(file);
  while (reader.ok() && reader.position() + 8 <= file.size()) {
    size_t start = reader.position();
    uint32_t dataSize = reader.Dword();
    uint32_t headerSize = reader.Dword();
    bool typeIsOrdinal, nameIsOrdinal;
    WORD typeOrdinal, nameOrdinal;
    CString typeName, resourceName;
    reader.NameOrOrdinal(typeIsOrdinal, typeOrdinal, typeName);
    reader.NameOrOrdinal(nameIsOrdinal, nameOrdinal, resourceName);
    size_t data = start + headerSize;
    // headerSize counts from the entry's start, the two sizes included, so a value below 8 cannot
    // be right; with both sizes zero the scan would otherwise return to the same entry for ever.
    if (!reader.ok() || headerSize < 8 || data + dataSize > file.size()) break;
    if (typeIsOrdinal && nameIsOrdinal && typeOrdinal == wantedType && nameOrdinal == wantedName)
      return file.substr(data, dataSize);
    reader.Seek(data + dataSize);
    reader.AlignTo(4);
  }
  return {};
}

bool ParseDialogTemplate(std::string_view bytes, DialogTemplate& dialog) {
  Reader reader(bytes);
  if (reader.Word() != 1 || reader.Word() != 0xFFFF) return false;  // DLGTEMPLATEEX only
  // Past the signature the dialog is reset, so it holds nothing from before; on a false return
  // after this point it may be partly filled.
  dialog = DialogTemplate();
  dialog.helpId = reader.Dword();
  dialog.exStyle = reader.Dword();
  dialog.style = reader.Dword();
  WORD count = reader.Word();
  dialog.x = static_cast<short>(reader.Word());
  dialog.y = static_cast<short>(reader.Word());
  dialog.cx = static_cast<short>(reader.Word());
  dialog.cy = static_cast<short>(reader.Word());
  bool isOrdinal;
  WORD ordinal;
  CString name;
  reader.NameOrOrdinal(isOrdinal, ordinal, name);  // menu
  reader.NameOrOrdinal(isOrdinal, ordinal, name);  // window class
  dialog.caption = reader.String();
  if (dialog.style & DS_SETFONT) {
    dialog.pointSize = reader.Word();
    dialog.weight = reader.Word();
    dialog.italic = reader.Octet();
    dialog.charset = reader.Octet();
    dialog.fontName = reader.String();
  }
  for (WORD i = 0; i < count && reader.ok(); ++i) {
    // Each item starts at a multiple of four from the template's start, which is why the reader
    // must cover the template from its first byte.
    reader.AlignTo(4);
    DialogItemTemplate item;
    item.helpId = reader.Dword();
    item.exStyle = reader.Dword();
    item.style = reader.Dword();
    item.x = static_cast<short>(reader.Word());
    item.y = static_cast<short>(reader.Word());
    item.cx = static_cast<short>(reader.Word());
    item.cy = static_cast<short>(reader.Word());
    item.id = static_cast<int>(reader.Dword());
    reader.NameOrOrdinal(isOrdinal, ordinal, name);
    item.className = ClassNameOf(isOrdinal, ordinal, name);
    item.className.MakeUpper();
    reader.NameOrOrdinal(isOrdinal, ordinal, name);
    item.text = isOrdinal ? CString() : name;
    WORD extra = reader.Word();
    // The creation data is skipped by its length in bytes; a length past the end fails the reader,
    // so the result is false.
    reader.Seek(reader.position() + extra);
    dialog.items.push_back(item);
  }
  return reader.ok();
}

bool LoadDialogTemplate(UINT id, DialogTemplate& dialog) {
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_DIALOG);
  return module != NULL && ParseDialogTemplate(FindResourceBytes(module, RT_DIALOG, MAKEINTRESOURCE(id)), dialog);
}

}  // namespace standin

HINSTANCE AfxFindResourceHandle(LPCTSTR name, LPCTSTR type) {
  for (CDynLinkLibrary* library = AfxGetFirstDynLinkLibrary(); library != nullptr; library = library->m_pNextDLL)
    if (!standin::FindResourceBytes(library->m_hResource, type, name).empty()) return library->m_hResource;
  return NULL;
}

BOOL CString::LoadString(UINT id) {
  for (CDynLinkLibrary* library = AfxGetFirstDynLinkLibrary(); library != nullptr; library = library->m_pNextDLL) {
    CString text;
    // Each try fills a fresh text, so this string stays unchanged when no module has the id.
    if (StringFromBlock(StringBlock(library->m_hResource, id), id, text)) {
      *this = text;
      return TRUE;
    }
  }
  return FALSE;
}
