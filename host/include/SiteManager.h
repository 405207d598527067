// The host site manager's charset declaration.
#pragma once

#include "Dom.h"

// Sets the charset an HTML document declares, in a META http-equiv
// Content-Type or a META charset; with insert, adds a Content-Type META at
// the start of HEAD (creating HEAD) when there is neither. True when the
// document then declares that charset.
HOST_API bool ReplaceCharset(Document* document, const wchar_t* charset, bool insert);
