// windows-1252, the charset browsers read Latin-1 pages in and give the
// numeric references 128 to 159 by.
#pragma once

namespace dom {

// The character a byte stands for. The five bytes windows-1252 leaves
// undefined stand for the C1 controls of their value, as the Encoding
// Standard reads them.
char32_t FromWindows1252(unsigned char byte);

}  // namespace dom
