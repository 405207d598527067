/*
 * Shows a fixed Japanese help text in a message box when the ID_HELP command reaches the
 * application object.
 */
#include "HostApp.h"

namespace {

// In the dialog's language.
const wchar_t helpText[] =
    L"検索サイト登録の使い方\n"
    L"\n"
    L"一覧の各行は、検索サイトへ送る値です。行を選び、一覧の下の入力欄に値を入力してください。"
    L"選択肢が二つある行では、二つのボタンのどちらかを押します。どの行にも値が必要で、URL の行には "
    L"http:// より長い値が必要です。\n"
    L"\n"
    L"OK を押すと値を記憶し、登録用のページを作成します。キャンセルを押すとダイアログを閉じ、何も作成しません。\n"
    L"\n"
    L"キー操作： Tab と Shift-Tab でコントロールを移ります。一覧では上下の矢印、PageUp、PageDown、Home、End "
    L"で行を選びます。入力欄では左右の矢印、Home、End でカーソルを動かし（Shift と一緒に押すと選択）、"
    L"Backspace と Delete で消します。ボタンの間は矢印キーで移ります。Space か Enter でフォーカスのある"
    L"ボタンを押し、それ以外での Enter は OK を押します。Escape でキャンセルします。Ctrl-L で画面を"
    L"描き直します。";

}  // namespace

// CWinApp is named as the base, so commands without an entry here go on to its map.
BEGIN_MESSAGE_MAP(CHostApp, CWinApp)
ON_COMMAND(ID_HELP, &CHostApp::OnHelp)
END_MESSAGE_MAP()

void CHostApp::OnHelp() { AfxMessageBox(helpText); }
