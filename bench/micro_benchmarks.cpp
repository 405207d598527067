// Micro-benchmarks of the run's steps: loading one definition file, the
// registration page per site, the navigation page per entered value, the
// dialog's initialisation per row, and the terminal's repaint per typed
// character with a long value.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <Dom.h>
#include <afxwin.h>
#include <standin/frontend.h>
#include <standin/text.h>

#include <frontends/layout.h>
#include <user32/controls.h>

#include "HostSettings.h"
#include "VlySearchRegist.h"
#include "VlySearchRegistDlg.h"

namespace {

namespace fs = std::filesystem;

// The path is worked out once, on the first call, and then kept; the process id in its name gives
// two runs at the same time separate folders. The folder and its data subfolder are made in that
// same call, so no caller creates them, and main removes the tree at the end.
const fs::path& Scratch() {
  static const fs::path folder = [] {
    fs::path path = fs::temp_directory_path() / ("searchreg-bench-" + std::to_string(getpid()));
    fs::create_directories(path / "data");
    return path;
  }();
  return folder;
}

// The slash at the end is needed because loadDefinition joins folder and file name with nothing
// between them.
CString Folder(const fs::path& path) { return standin::DecodeUtf8(path.string() + "/").c_str(); }

// The caller owns the site and its fields: adding it to a catalogue's sites hands both over. Index
// 7 gives "00007" in the name and the addresses.
SEARCHINFO* MakeSite(int index, int fields) {
  auto* site = new SEARCHINFO;
  site->siteName.Format(L"検索サイト %05d", index);
  site->bannerUrl.Format(L"https://search-%05d.example.com/images/banner-88x31.gif", index);
  site->homeUrl.Format(L"https://search-%05d.example.com/", index);
  site->actionUrl.Format(L"https://search-%05d.example.com/cgi-bin/register.cgi", index);
  site->agreementUrl.Format(L"https://search-%05d.example.com/terms.html", index);
  site->agreementText = L"登録規約";
  site->formMethod = L"post";
  for (int f = 0; f < fields; ++f) {
    auto* field = new SEARCHFIELD;
    // Each field gets a name of its own, key00, key01 and so on up to key999 for 1000 fields, so
    // no two fields of the site share a key.
    field->name.Format(L"key%02d", f);
    field->postName.Format(L"f_key%02d", f);
    field->label = L"サイトの紹介文";
    field->currentValue = L"ベンチマークの値 https://www.example.org/";
    site->fields.Add(field);
  }
  return site;
}

// loadDefinition is called directly, so the fieldTexts.Clear() at the end of loadDefinitions is
// not reached and the catalogue's pool carries over from one iteration to the next.
void BM_LoadDefinition(benchmark::State& state) {
  std::ifstream sample(SAMPLE_TEMPLATES "/data/sora-links.xml", std::ios::binary);
  // The unnamed stream closes at the end of this statement, so the copy is complete on disk before
  // the first load.
  std::ofstream(Scratch() / "data/site.xml") << sample.rdbuf();
  host::CurrentSettings().templateFolder = L"";
  CVlySearchRegist catalogue;
  for (auto _ : state) {
    SEARCHINFO* site = catalogue.loadDefinition(Folder(Scratch() / "data"), L"site.xml");
    // The site was never added to the catalogue, so it is freed here, fields first: its array
    // holds plain pointers.
    for (INT_PTR i = 0; i < site->fields.GetSize(); ++i) delete site->fields[i];
    delete site;
  }
}
BENCHMARK(BM_LoadDefinition);

void BM_RegistrationPage(benchmark::State& state) {
  host::CurrentSettings().templateFolder = L"";
  host::CurrentSettings().outputFolder = Folder(Scratch());
  CVlySearchRegist catalogue;
  for (int i = 0; i < state.range(0); ++i) catalogue.sites.Add(MakeSite(i, 8));
  for (auto _ : state) catalogue.writeRegistrationPage(DOM::getDOM());
  // N is the number of sites, and items are sites written: 50 iterations at 1000 sites count as
  // 50000.
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Runs at 10, 100, 1000 and 10000 sites and fits the times to a straight line.
BENCHMARK(BM_RegistrationPage)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

void BM_NavigationPage(benchmark::State& state) {
  host::CurrentSettings().templateFolder = L"";
  host::CurrentSettings().outputFolder = Folder(Scratch());
  std::ifstream sample(SAMPLE_TEMPLATES "/navi.htm", std::ios::binary);
  std::string navi((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  CVlySearchRegist catalogue;
  for (int i = 0; i < state.range(0); ++i) {
    auto* input = new INPUTDATA;
    input->label = L"サイトの紹介文";
    input->value = L"ベンチマークの値 https://www.example.org/";
    catalogue.inputs.Add(input);
  }
  // Puts the sample page back before each update, with the clock stopped, so no iteration starts
  // from the page the last one left.
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(Scratch() / "navi.htm", std::ios::binary) << navi;
    state.ResumeTiming();
    catalogue.updateNavigationPage();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NavigationPage)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

void BM_DialogInitialisation(benchmark::State& state) {
  // Loaded once and kept for later runs; a failed load stays NULL, and each run is then skipped
  // with the error.
  static HMODULE resources = LoadLibraryW(standin::DecodeUtf8(PLUGIN_PATH).c_str());
  if (resources == nullptr) {
    state.SkipWithError("cannot load the plug-in's resources");
    return;
  }
  host::CurrentSettings().templateFolder = L"";
  host::CurrentSettings().registryFile = (Scratch() / "registry.sqlite3").string();
  std::FILE* output = std::fopen("/dev/null", "w");
  standin::UseScriptFrontEnd(nullptr, output);  // no actions: the dialog closes once initialised
  CVlySearchRegist catalogue;
  catalogue.sites.Add(MakeSite(0, static_cast<int>(state.range(0))));
  for (auto _ : state) {
    CVlySearchRegistDlg dialog(&catalogue, L"", L"", NULL);
    dialog.DoModal();
  }
  // The front end gets stdout back before output is closed, so it is not left with a closed
  // stream.
  standin::UseScriptFrontEnd(nullptr, stdout);
  std::fclose(output);
  state.SetComplexityN(state.range(0));
}
// With no curve named, the library picks the best fitting one itself.
BENCHMARK(BM_DialogInitialisation)->RangeMultiplier(10)->Range(10, 1000)->Complexity();

// The plug-in's dialog with its list's one row and its edit box holding a
// value of N characters, the caret at its end: each iteration types a
// character and paints the terminal's screen as the tty front end does.
// What can be shown is measured, not the whole value, so a repaint costs
// the same at every N.
class CPaintProbe : public CDialog {
 public:
  CPaintProbe(benchmark::State& state) : CDialog(11800), state_(state) {}
  // The whole measurement happens in here, so DoModal returns once the loop is done. The value
  // grows as it runs: 500 iterations at N = 1000 end with 1500 characters.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CListCtrl list;
    list.SubclassDlgItem(24016, this);
    list.InsertColumn(0, L"設定項目", LVCFMT_LEFT, 150);
    list.InsertColumn(1, L"設定値", LVCFMT_LEFT, 300);
    list.InsertItem(0, L"サイトの紹介文");
    CString value(L'あ', static_cast<int>(state_.range(0)));
    list.SetItemText(0, 1, value);
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CWnd* edit = GetDlgItem(24017);
    edit->SetWindowText(value);
    edit->SetFocus();
    // Arranged once, outside the loop: the iterations time typing, a fresh canvas and painting,
    // not layout.
    standin::DialogLayout layout = standin::ArrangeDialog(m_hWnd, 24, 80);
    standin::ShowLayout(layout);
    standin::PressKey(m_hWnd, standin::Key::end);
    for (auto _ : state_) {
      standin::TypeCharacter(m_hWnd, L'い');
      standin::Canvas canvas(24, 80);
      standin::PaintDialog(m_hWnd, layout, canvas);
      benchmark::DoNotOptimize(canvas.At(0, 0));
    }
    // Lets go of the control before the local list object is destroyed, as the window belongs to
    // the dialog.
    list.Detach();
    EndDialog(IDCANCEL);
    return TRUE;
  }

 private:
  benchmark::State& state_;
};

void BM_TypingIntoALongValue(benchmark::State& state) {
  static HMODULE resources = LoadLibraryW(standin::DecodeUtf8(PLUGIN_PATH).c_str());
  if (resources == nullptr) {
    state.SkipWithError("cannot load the plug-in's resources");
    return;
  }
  std::setlocale(LC_CTYPE, "C.UTF-8");  // as the terminal's session has it
  CPaintProbe probe(state);
  probe.DoModal();
  // Puts the "C" locale back for whatever runs next in this process.
  std::setlocale(LC_CTYPE, "C");
  state.SetComplexityN(state.range(0));
}
// The steps between the ends are powers of 4, so N is 1000, 1024, 4096, 16384 and 64000.
BENCHMARK(BM_TypingIntoALongValue)->RangeMultiplier(4)->Range(1000, 64000)->Complexity();

}  // namespace

int main(int argc, char** argv) {
  AfxWinInit();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Comes after the last benchmark, as they keep their pages and registry file there.
  std::filesystem::remove_all(Scratch());
  return 0;
}
