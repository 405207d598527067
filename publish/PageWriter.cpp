// Writing a page, for both pages alike.
#include "stdafx.h"

#include <string_view>

#include <CodeConv.h>
#include <KzcFileUtil.h>
#include <SiteManager.h>

#include "VlySearchRegist.h"

namespace {

// The markup with CR LF line ends, up to the encoder's first zero byte, a
// piece at a time.
void writeMarkup(CFile& file, const Document* document, CodeConv::Charset charset) {
  CodeConv encoder;
  bool ended = false;
  encoder.Export(*document, charset, CodeConv::newlineCrLf, [&](std::string_view bytes) {
    if (ended) return;
    size_t zero = bytes.find('\0');
    ended = zero != std::string_view::npos;
    file.Write(bytes.data(), static_cast<UINT>(ended ? zero : bytes.size()));
  });
  file.Close();
}

}  // namespace

BOOL CVlySearchRegist::writePage(Document* document, const CString& path) {
  document->prepareOutput();
  // A page that cannot declare UTF-8 is written in the code page it is read in.
  CodeConv::Charset charset = ReplaceCharset(document, L"UTF-8", true) ? CodeConv::charsetUtf8 : CodeConv::charsetAnsi;
  clearReadOnly(path);
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error)) {
    VlyReportFileError(&error);
    return FALSE;
  }
  writeMarkup(file, document, charset);
  return TRUE;
}
