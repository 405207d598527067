// The catalogue of one registration run: the search sites loaded from the
// definition files and the values committed in the dialog. It owns every
// record in both arrays.
#pragma once

#include "SearchRecords.h"
#include "StringPool.h"

class DOM;
class Document;
class Element;
class Node;

class CVlySearchRegist {
 public:
  CVlySearchRegist();
  virtual ~CVlySearchRegist();

  // Copies every committed value into the fields of the same name on all
  // sites; returns the number of assignments.
  int applyInputs();

  // Loads every definition file of the template folder's data folder, in
  // sorted-name order; returns the number of sites.
  int loadDefinitions();
  // The site a definition file describes, owned by the caller, or NULL when
  // the file yields none.
  SEARCHINFO* loadDefinition(CString folder, CString fileName);
  bool isElementNamed(Node* node, const wchar_t* name);
  // Sets the field's choices from "label:value,label:value", or leaves them.
  void parseSelect(CString select, SEARCHFIELD* field);

  // Publishes the output folder: the template files, navi.htm, regist.htm,
  // and opens index.htm.
  void publish();
  void copyTemplateFiles();
  void clearReadOnly(LPCTSTR path);
  // FALSE when regist.htm could not be written (the host has been told).
  BOOL writeRegistrationPage(DOM* dom);
  void updateNavigationPage();
  // Writes a page, declaring UTF-8 where its charset can be set and in the
  // ANSI code page otherwise, over a read-only one too; FALSE when it could
  // not be written (the host has been told).
  BOOL writePage(Document* document, const CString& path);

  CTypedPtrArray<CPtrArray, SEARCHINFO*> sites;
  CTypedPtrArray<CPtrArray, INPUTDATA*> inputs;

  // Frees the committed values, before a commit gives them anew.
  void clearInputs();
  // Keeps a copy of a committed value, after those given before it.
  void addInput(const INPUTDATA& input);

  // Frees a site with its fields.
  static void deleteSite(SEARCHINFO* site);

 private:
  // The steps of loadDefinition: the file's text into the document, its
  // root, the site it describes, and the fields of one param list.
  bool readDocument(CFile& file, const CString& fileName, Document* document);
  Element* findRoot(Document* document);
  SEARCHINFO* readSite(Element* root, const CString& fileName);
  void readFields(Node* paramList, SEARCHINFO* site);

  void deleteRecords();

  // While the definitions load: the texts their fields repeat.
  CStringPool fieldTexts;
  // The engineer's DOM when the host has an engineer, even a null one;
  // else the global DOM.
  static DOM* selectDomService();
};
