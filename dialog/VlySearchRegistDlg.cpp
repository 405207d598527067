// The settings dialog: the field list and its remembered values, the value
// editor and the commit on OK.
#include "stdafx.h"

#include <KzcCommon.h>
#include <RegistryBase.h>
#include <VlyMessageBox.h>

#include "VlySearchRegistDlg.h"

// What a URL row shows until the user enters the site's address.
static const wchar_t urlPrefill[] = L"http://";

// The control pointers stay null until OnInitDialog finds the controls, and a currentRow of -1
// means no row has been shown. The catalogue is borrowed, and must outlive the dialog because the
// rows point at its fields.
CVlySearchRegistDlg::CVlySearchRegistDlg(CVlySearchRegist* pCatalogue, const CString& url, const CString& comment,
                                         CWnd* parent)
    : CDialog(IDD, parent),
      choiceButton1(NULL),
      choiceButton2(NULL),
      valueEdit(NULL),
      catalogue(pCatalogue),
      currentField(NULL),
      currentRow(-1),
      defaultUrl(url),
      defaultComment(comment) {}

CVlySearchRegistDlg::~CVlySearchRegistDlg() {}

void CVlySearchRegistDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FIELD_LIST, fieldList);
  DDX_Text(pDX, IDC_VALUE_EDIT, valueText);
  DDX_Text(pDX, IDC_PROMPT, promptText);
}

BEGIN_MESSAGE_MAP(CVlySearchRegistDlg, CDialog)
ON_EN_CHANGE(IDC_VALUE_EDIT, &CVlySearchRegistDlg::OnValueEditChange)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_FIELD_LIST, &CVlySearchRegistDlg::OnFieldListItemChanged)
ON_BN_CLICKED(IDC_CHOICE1, &CVlySearchRegistDlg::OnChoice1Clicked)
ON_BN_CLICKED(IDC_CHOICE2, &CVlySearchRegistDlg::OnChoice2Clicked)
END_MESSAGE_MAP()

BOOL CVlySearchRegistDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches fieldList to its control; the columns and
  // rows below need that.
  CDialog::OnInitDialog();

  CString heading;
  heading.LoadString(IDS_COLUMN_FIELD);
  fieldList.InsertColumn(0, heading, LVCFMT_LEFT, 150);
  heading.LoadString(IDS_COLUMN_VALUE);
  fieldList.InsertColumn(1, heading, LVCFMT_LEFT, 300);
  fieldList.SetExtendedStyle(fieldList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

  int startRow = -1;
  int rowsAdded = 0;
  rowOfName.RemoveAll();
  for (INT_PTR i = 0; i < catalogue->sites.GetSize(); i++) {
    SEARCHINFO* site = catalogue->sites[i];
    if (site == NULL) continue;
    for (INT_PTR j = 0; j < site->fields.GetSize(); j++) {
      SEARCHFIELD* field = site->fields[j];
      if (field == NULL) continue;
      int row = addFieldRow(rowsAdded, field);
      // A repeated name gives back its earlier row, so names a, b, a start the dialog on row 0,
      // not on row 1.
      if (row >= 0) startRow = row;
    }
  }
  if (rowsAdded == 0) GetDlgItem(IDOK)->EnableWindow(FALSE);

  choiceButton1 = GetDlgItem(IDC_CHOICE1);
  choiceButton2 = GetDlgItem(IDC_CHOICE2);
  valueEdit = GetDlgItem(IDC_VALUE_EDIT);
  if (choiceButton1 != NULL && choiceButton2 != NULL) {
    choiceButton1->ShowWindow(SW_HIDE);
    choiceButton2->ShowWindow(SW_HIDE);
  }
  if (startRow >= 0) {
    fieldList.SetItemState(startRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    showRow(startRow);
  }
  return TRUE;
}

// addFieldRow reads and OnOK writes under this one path; if the two differed, nothing would be
// remembered.
CString CVlySearchRegistDlg::getSettingsKeyPath() {
  CString path = CKzcCommon::getHKCUVlypageWizard();
  path += L"\\";
  path += L"searchReg";
  return path;
}

int CVlySearchRegistDlg::addFieldRow(int& rowsAdded, SEARCHFIELD* field) {
  // Hidden fields are turned away before the name is looked up, so a visible field of the same
  // name on a later site still gets its row.
  if (field->hidden) return -1;
  int listed;
  if (rowOfName.Lookup(field->name, listed)) return listed;

  CRegistryBase key(getSettingsKeyPath(), HKEY_CURRENT_USER, 0, 1, 0);
  CString remembered = key.GetValueString(field->name, L"", 1);
  int row = fieldList.InsertItem(rowsAdded, field->label);
  rowsAdded++;
  // A remembered text wins over both defaults. With none, a url row takes the caller's address or
  // else the bare prefix, and a comment row takes the caller's comment or stays empty.
  if (field->name.CompareNoCase(L"url") == 0 && remembered.IsEmpty())
    fieldList.SetItemText(row, 1, defaultUrl.IsEmpty() ? CString(urlPrefill) : defaultUrl);
  else if (field->name.CompareNoCase(L"comment") == 0 && remembered.IsEmpty() && !defaultComment.IsEmpty())
    fieldList.SetItemText(row, 1, defaultComment);
  if (!remembered.IsEmpty()) fieldList.SetItemText(row, 1, remembered);
  // The row carries the first visible field of its name, whose label, type and choices then serve
  // for the fields of that name on the other sites.
  fieldList.SetItemData(row, reinterpret_cast<DWORD_PTR>(field));
  rowOfName.SetAt(field->name, row);
  return row;
}

void CVlySearchRegistDlg::showRow(int row) {
  currentRow = row;
  CString text = fieldList.GetItemText(row, 1);
  currentField = reinterpret_cast<SEARCHFIELD*>(fieldList.GetItemData(row));
  // A change notice can come while OnInitDialog is still filling the list, before the row has its
  // field or the control pointers are set; the row is then not loaded into the editor.
  if (currentField != NULL && choiceButton1 != NULL && choiceButton2 != NULL && valueEdit != NULL) {
    promptText = currentField->label;
    if (currentField->isTwoChoice()) {
      choiceButton1->SetWindowText(currentField->choice.label1);
      choiceButton2->SetWindowText(currentField->choice.label2);
      choiceButton1->ShowWindow(SW_SHOW);
      choiceButton2->ShowWindow(SW_SHOW);
      valueEdit->EnableWindow(FALSE);
      valueText.Empty();
      // A row that holds nothing shows no choice, as OK will find it empty.
      bool first = !text.IsEmpty() && text == currentField->choice.label1;
      // Any other text counts as the second choice, just as inputOf commits it: with labels Yes
      // and No, a remembered "Maybe" checks the second button.
      bool second = !text.IsEmpty() && !first;
      checkChoice(choiceButton1, first);
      checkChoice(choiceButton2, second);
    } else {
      choiceButton1->ShowWindow(SW_HIDE);
      choiceButton2->ShowWindow(SW_HIDE);
      valueEdit->EnableWindow(TRUE);
      valueText = text;
    }
  }
  // MFC holds back control notifications during UpdateData, so filling the edit box does not call
  // OnValueEditChange. Otherwise the emptied valueText of a two-choice row would overwrite that
  // row's label.
  UpdateData(FALSE);
}

void CVlySearchRegistDlg::OnFieldListItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  NMLISTVIEW* pNMListView = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  // What changed is not examined, so any notice naming a row loads it, not just a selection. An
  // index of -1 stands for all items and gives no single row to show.
  if (pNMListView->iItem != -1) showRow(pNMListView->iItem);
  *pResult = 0;
}

// Each edit goes straight into the selected row, since the list's second column is what OnOK
// reads; valueText is only a passing copy.
void CVlySearchRegistDlg::OnValueEditChange() {
  UpdateData(TRUE);
  int row = fieldList.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  fieldList.SetItemText(row, 1, valueText);
}

// The row receives the choice's label, not its value; inputOf derives the value at commit.
void CVlySearchRegistDlg::OnChoice1Clicked() {
  if (currentRow >= 0) fieldList.SetItemText(currentRow, 1, currentField->choice.label1);
}

void CVlySearchRegistDlg::OnChoice2Clicked() {
  if (currentRow >= 0) fieldList.SetItemText(currentRow, 1, currentField->choice.label2);
}

void CVlySearchRegistDlg::OnOK() {
  CRegistryBase key(getSettingsKeyPath(), HKEY_CURRENT_USER, 1, 1, 0);
  // Emptied on every attempt, so that pressing OK again after a refused row does not add the rows
  // above it twice.
  catalogue->clearInputs();
  for (int row = 0; row < fieldList.GetItemCount(); row++) {
    SEARCHFIELD* field = reinterpret_cast<SEARCHFIELD*>(fieldList.GetItemData(row));
    CString text = fieldList.GetItemText(row, 1);
    if (!isEntered(field, text)) {
      reportNotEntered(field);
      // The dialog stays open. Rows above this one are already in the registry and in the inputs;
      // the next OK goes through them all again.
      return;
    }
    // For a two-choice row this is the label, which addFieldRow can put back as it stands and
    // showRow compares with label1.
    key.SetValueString(field->name, text);
    catalogue->addInput(inputOf(field, text));
  }
  CDialog::OnOK();
}

// The two tests are separate: an optional url field may be left empty, but one holding only the
// prefix, in either case of letters, is refused.
bool CVlySearchRegistDlg::isEntered(SEARCHFIELD* field, const CString& text) {
  if (field->required && text.IsEmpty()) return false;
  // Held by its exact name, as it always was, though the pre-fill folds case:
  // a field named "URL" may be committed as http://.
  return field->name != L"url" || text.CompareNoCase(urlPrefill) != 0;
}

void CVlySearchRegistDlg::reportNotEntered(SEARCHFIELD* field) {
  CString format;
  format.LoadString(IDS_NOT_ENTERED);
  CString message;
  message.Format(format, static_cast<LPCTSTR>(field->label));
  vly::afxMessageBox(message, 0, 0);
}

// For a two-choice field the position matters beyond the value: applyInputs uses it to take each
// site's own choice, as sites may give the same name different values. With labels Yes and No, the
// text "No" gives position 2, the value of choiceValue(2) and the choice label "No".
INPUTDATA CVlySearchRegistDlg::inputOf(SEARCHFIELD* field, const CString& text) {
  INPUTDATA input;
  input.name = field->name;
  input.label = field->label;
  // The commit tells a two-choice field by collation, unlike the editor's ordinal isTwoChoice.
  if (field->type.CollateNoCase(L"radio") == 0) {
    input.choicePosition = text == field->choice.label1 ? 1 : 2;
    input.value = field->choiceValue(input.choicePosition);
    input.choiceLabel = text;
  } else {
    input.value = text;
  }
  return input;
}
