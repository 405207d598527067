// The settings dialog: one row per distinct visible field name, edited in
// the edit box or with two choice buttons; OK remembers every row and
// fills the catalogue's inputs.
#pragma once

#include "stdafx.h"

#include <VlyAccListCtrl.h>

#include "VlySearchRegist.h"
#include "resource.h"

class CVlySearchRegistDlg : public CDialog {
 public:
  enum { IDD = IDD_SEARCHREGIST };

  CVlySearchRegistDlg(CVlySearchRegist* catalogue, const CString& defaultUrl, const CString& defaultComment,
                      CWnd* parent = NULL);
  ~CVlySearchRegistDlg() override;

  // The registry key of the remembered values.
  CString getSettingsKeyPath();
  // The row standing for the field's name, added when it is the first of
  // its name; -1 for a hidden field.
  int addFieldRow(int& rowsAdded, SEARCHFIELD* field);
  // Loads a row into the value editor.
  void showRow(int row);

  CVlyAccListCtrl fieldList;
  CString valueText;
  CString promptText;
  CWnd* choiceButton1;
  CWnd* choiceButton2;
  CWnd* valueEdit;
  CVlySearchRegist* catalogue;
  SEARCHFIELD* currentField;
  int currentRow;
  CString defaultUrl;
  CString defaultComment;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnValueEditChange();
  afx_msg void OnFieldListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnChoice1Clicked();
  afx_msg void OnChoice2Clicked();
  DECLARE_MESSAGE_MAP()

 private:
  // The row of each name listed so far, so that a name is not looked for
  // along the rows.
  CMap<CString, LPCTSTR, int, int> rowOfName;

  // The steps of OnOK for one row: whether it holds a value to send (the
  // URL row more than http://), the message naming it when not, and the
  // value it sends.
  bool isEntered(SEARCHFIELD* field, const CString& text);
  void reportNotEntered(SEARCHFIELD* field);
  INPUTDATA inputOf(SEARCHFIELD* field, const CString& text);

  void checkChoice(CWnd* button, bool checked) {
    CheckDlgButton(button->GetDlgCtrlID(), checked ? BST_CHECKED : BST_UNCHECKED);
  }
};
