// The records of a registration run: search sites, their fields, and the
// values committed in the settings dialog.
#pragma once

#include "stdafx.h"

#include <DefinitionRules.h>

// The two choices of a two-choice field.
struct SELECTDATA {
  CString label1;
  CString label2;
  CString value1;
  CString value2;
};

// One registration field of one search site.
struct SEARCHFIELD {
  SEARCHFIELD() : hidden(false), required(true) {}

  CString name;
  CString postName;
  CString label;
  CString defaultValue;
  CString currentValue;
  CString type;
  SELECTDATA choice;
  bool hidden;
  bool required;

  bool isTwoChoice() const { return definition_rules::isTwoChoiceType(type); }
  // The value this field sends for the first (1) or second (2) choice.
  const CString& choiceValue(int position) const { return position == 1 ? choice.value1 : choice.value2; }
};

// One search site. Its fields are deleted by the catalogue, not here.
struct SEARCHINFO {
  CString siteName;
  CString bannerUrl;
  CString actionUrl;
  CString homeUrl;
  CString agreementUrl;
  CString agreementText;
  CString formMethod;
  CTypedPtrArray<CPtrArray, SEARCHFIELD*> fields;
};

// One value committed in the settings dialog.
struct INPUTDATA {
  INPUTDATA() : choicePosition(0) {}

  CString name;
  CString label;
  CString value;
  CString choiceLabel;
  // The button picked on a two-choice row, 1 or 2; 0 for a text row. Each
  // two-choice field of that name sends its own value for that position.
  int choicePosition;
};
