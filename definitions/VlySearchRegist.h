// The catalogue of one registration run: the search sites loaded from the
// definition files and the values committed in the dialog. It owns every
// record in both arrays.
#pragma once

#include "SearchRecords.h"

class CVlySearchRegist {
 public:
  CVlySearchRegist();
  virtual ~CVlySearchRegist();

  // Copies every committed value into the fields of the same name on all
  // sites; returns the number of assignments.
  int applyInputs();

  int loadDefinitions();

  CTypedPtrArray<CPtrArray, SEARCHINFO*> sites;
  CTypedPtrArray<CPtrArray, INPUTDATA*> inputs;
};
