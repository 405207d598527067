// Dialog templates and strings read from the compiled resource script along
// the module chain.
#include <standin/resources.h>

#include "DialogFixture.h"

namespace {

TEST_F(DialogTest, TheTemplateReadsBackFromTheCompiledScript) {
  standin::DialogTemplate dialog;
  // ASSERT stops the test here, since the checks below would otherwise read a template that was
  // not filled in.
  ASSERT_TRUE(standin::LoadDialogTemplate(IDD_TEST, dialog));
  EXPECT_EQ(dialog.caption, CString(L"テスト ダイアログ"));
  EXPECT_EQ(dialog.pointSize, 9);
  EXPECT_EQ(dialog.fontName, CString(L"ＭＳ Ｐゴシック"));
  EXPECT_EQ(dialog.cx, 200);
  EXPECT_EQ(dialog.cy, 120);
  EXPECT_EQ(dialog.style, static_cast<DWORD>(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU));
  struct Item {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    short x, y, cx, cy;
    DWORD style;
  };
  // The hidden button is the one item that spells out WS_CHILD without WS_VISIBLE instead of using
  // this.
  const DWORD child = WS_CHILD | WS_VISIBLE;
  // The order counts, as items are compared by position. The prompt's WS_GROUP opens the group
  // that holds the two radio buttons, and the group runs on to the next WS_GROUP, on the closing
  // label.
  const Item items[] = {
      {IDC_TEST_LIST, L"SysListView32", L"List1", 7, 7, 186, 50,
       child | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
      {IDC_TEST_PROMPT, L"Static", L"名前:", 7, 62, 40, 8, child | SS_LEFT | WS_GROUP},
      {IDC_TEST_NAME, L"Edit", L"", 50, 60, 100, 12, child | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
      {IDC_TEST_YES, L"Button", L"はい", 7, 76, 50, 10, child | BS_AUTORADIOBUTTON},
      {IDC_TEST_NO, L"Button", L"いいえ", 60, 76, 50, 10, child | BS_AUTORADIOBUTTON},
      {IDC_TEST_HIDDEN, L"Button", L"隠れ", 7, 100, 30, 14, WS_CHILD | WS_TABSTOP},
      {IDC_TEST_DISABLED, L"Button", L"無効", 40, 100, 30, 14, child | WS_DISABLED | WS_TABSTOP},
      {IDOK, L"Button", L"OK", 90, 100, 50, 14, child | BS_DEFPUSHBUTTON | WS_TABSTOP},
      {IDCANCEL, L"Button", L"キャンセル", 143, 100, 50, 14, child | WS_TABSTOP},
      {IDC_STATIC, L"Static", L"注意： 二つ目のグループ", 7, 88, 150, 8, child | WS_GROUP},
  };
  // The loop indexes the loaded items by this table's length, so the sizes must match before it
  // runs.
  ASSERT_EQ(dialog.items.size(), std::size(items));
  for (size_t i = 0; i < std::size(items); ++i) {
    const standin::DialogItemTemplate& got = dialog.items[i];
    SCOPED_TRACE(items[i].id);
    EXPECT_EQ(got.id, items[i].id);
    // Window class names do not depend on case, so the spelling in the compiled script may differ.
    EXPECT_EQ(got.className.CompareNoCase(items[i].className), 0);
    EXPECT_EQ(got.text, CString(items[i].text));
    EXPECT_EQ(got.x, items[i].x);
    EXPECT_EQ(got.y, items[i].y);
    EXPECT_EQ(got.cx, items[i].cx);
    EXPECT_EQ(got.cy, items[i].cy);
    EXPECT_EQ(got.style, items[i].style);
  }
  EXPECT_FALSE(standin::LoadDialogTemplate(IDD_MISSING, dialog));
}

// Compiled string tables hold blocks of 16 numbers. 207 is 12 * 16 + 15, the last place of its
// block, and 208 is 13 * 16, the first of the next, so the two catch a slip in the block or in the
// place within it.
TEST_F(DialogTest, StringsByNumberThroughTheModuleChain) {
  CString text = L"unchanged";
  ASSERT_TRUE(text.LoadString(IDS_TEST_FIRST));
  EXPECT_EQ(text, CString(L"テスト文字列"));
  ASSERT_TRUE(text.LoadString(IDS_TEST_BLOCK_END));
  EXPECT_EQ(text, CString(L"last of its block"));
  ASSERT_TRUE(text.LoadString(IDS_TEST_NEXT_BLOCK));
  EXPECT_EQ(text, CString(L"first of the next block"));
  // 201 falls in the same block as 200 but has no string. The load must fail and leave the text
  // from the load before untouched.
  EXPECT_FALSE(text.LoadString(IDS_TEST_FIRST + 1));
  EXPECT_EQ(text, CString(L"first of the next block"));
  // Freeing the module runs its detach code, which takes it out of the resource chain. The
  // fixture's handle is cleared because it no longer refers to a loaded module.
  FreeLibrary(module_);
  module_ = nullptr;
  EXPECT_FALSE(text.LoadString(IDS_TEST_FIRST));  // the module has left the chain
}

// Surrogate pairs in the compiled script are one character each here.
TEST_F(DialogTest, TextOutsideTheBasicPlaneLoadsWhole) {
  CString text;
  ASSERT_TRUE(text.LoadString(IDS_TEST_ASTRAL));
  EXPECT_EQ(text, CString(L"𠮷野家で🍣"));
  // In UTF-16 this text takes 7 units, two each for the first and last characters. The length of 5
  // shows that each pair was joined into one wchar_t.
  EXPECT_EQ(text.GetLength(), 5);
  standin::DialogTemplate dialog;
  ASSERT_TRUE(standin::LoadDialogTemplate(IDD_ASTRAL, dialog));
  EXPECT_EQ(dialog.caption, CString(L"𠮷野家 🍣"));
  // Checked with ASSERT because the next line reads the first item.
  ASSERT_EQ(dialog.items.size(), 1u);
  EXPECT_EQ(dialog.items[0].text, CString(L"𩸽を食べる"));
}

TEST_F(DialogTest, AMissingTemplateFailsTheDialogAsWindowsDoes) {
  CTestDialog dialog(IDD_MISSING);
  // DoModal answers -1 when the dialog could not be created, which keeps this case apart from IDOK
  // and IDCANCEL. No window was made, so the handle stays null.
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
