// Text between the window model (CString, one wchar_t a character) and Qt
// (QString, UTF-16 units).
#pragma once

#include <QString>

#include <afx.h>

namespace standin::gui {

inline QString ToQString(const CString& text) { return QString::fromWCharArray(text.GetString(), text.GetLength()); }

inline CString ToCString(const QString& text) {
  std::wstring wide = text.toStdWString();
  return CString(wide.c_str(), static_cast<int>(wide.size()));
}

// A position in the model's text as UTF-16 units, and back: characters
// beyond U+FFFF take two units.
inline int UnitsBefore(const CString& text, int characters) {
  int units = 0;
  for (int i = 0; i < characters && i < text.GetLength(); ++i) units += static_cast<unsigned>(text[i]) > 0xFFFF ? 2 : 1;
  return units;
}

inline int CharactersBefore(const QString& text, int units) {
  int characters = 0;
  for (int i = 0; i < units && i < text.size(); ++i, ++characters)
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  return characters;
}

}  // namespace standin::gui
