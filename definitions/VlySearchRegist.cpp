// Construction, destruction, the committed values and applying them.
#include "stdafx.h"

#include <memory>

#include "VlySearchRegist.h"

// A constructor that throws runs no destructor: the sites loaded so far are
// freed here before the exception goes on to the host.
CVlySearchRegist::CVlySearchRegist() {
  try {
    loadDefinitions();
  } catch (...) {
    deleteRecords();
    throw;
  }
}

CVlySearchRegist::~CVlySearchRegist() {
  deleteRecords();
  // The members release the storage of inputs, then of sites.
}

void CVlySearchRegist::deleteSite(SEARCHINFO* site) {
  if (site == NULL) return;
  for (INT_PTR j = 0; j < site->fields.GetSize(); j++) {
    if (site->fields[j] != NULL) delete site->fields[j];
  }
  delete site;
}

void CVlySearchRegist::deleteRecords() {
  for (INT_PTR i = 0; i < sites.GetSize(); i++) deleteSite(sites[i]);
  clearInputs();
}

void CVlySearchRegist::clearInputs() {
  for (INT_PTR i = 0; i < inputs.GetSize(); i++) {
    if (inputs[i] != NULL) delete inputs[i];
  }
  inputs.SetSize(0);
}

void CVlySearchRegist::addInput(const INPUTDATA& input) {
  std::unique_ptr<INPUTDATA> copy(new INPUTDATA(input));
  inputs.Add(copy.get());
  copy.release();  // the catalogue's now
}

int CVlySearchRegist::applyInputs() {
  if (inputs.GetSize() == 0) return 0;
  // Every input of a name is assigned in turn, so a field ends with the
  // last one's value and counts them all.
  struct InputsOfName {
    INPUTDATA* last = NULL;
    int count = 0;
  };
  CMap<CString, LPCTSTR, InputsOfName, const InputsOfName&> inputsOf;
  for (INT_PTR k = 0; k < inputs.GetSize(); k++) {
    INPUTDATA* input = inputs[k];
    if (input == NULL) continue;
    InputsOfName& ofName = inputsOf[input->name];
    ofName.last = input;
    ofName.count++;
  }
  int count = 0;
  for (INT_PTR i = 0; i < sites.GetSize(); i++) {
    SEARCHINFO* site = sites[i];
    for (INT_PTR j = 0; j < site->fields.GetSize(); j++) {
      SEARCHFIELD* field = site->fields[j];
      InputsOfName ofName;
      if (!inputsOf.Lookup(field->name, ofName)) continue;
      bool ownChoice = ofName.last->choicePosition != 0 && field->isTwoChoice();
      field->currentValue = ownChoice ? field->choiceValue(ofName.last->choicePosition) : ofName.last->value;
      count += ofName.count;
    }
  }
  return count;
}
