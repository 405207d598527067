// Writes a synthetic catalogue for the benchmarks: N definition files of 8
// fields each over 20 distinct keys (one two-choice field and some hidden
// ones per site), the sample site's pages beside them, and a script that
// fills every dialog row and presses OK.
//
//   generate_catalogue N OUTPUT_FOLDER SAMPLE_TEMPLATES
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int keyCount = 20;
constexpr int fieldsPerSite = 8;

std::string Key(int k) {
  if (k == 0) return "url";
  if (k == 1) return "comment";
  char name[16];
  std::snprintf(name, sizeof name, "key%02d", k);
  return name;
}

const char* const labels[] = {"サイトのURL",  "サイトの紹介文",     "サイトの名前", "メールアドレス", "検索キーワード",
                              "運営者の名前", "所在地（都道府県）", "カテゴリ",     "更新頻度",       "対象年齢"};

struct Field {
  int key;
  bool twoChoice;
  bool hidden;
};

// Site i takes keys i, i+3, i+6, ... (mod 20): eight distinct keys. Its last
// field has two choices; every third site hides its seventh.
std::vector<Field> FieldsOf(int site) {
  std::vector<Field> fields;
  for (int j = 0; j < fieldsPerSite; ++j)
    fields.push_back({(site + j * 3) % keyCount, j == fieldsPerSite - 1, j == fieldsPerSite - 2 && site % 3 == 0});
  return fields;
}

std::string Definition(int site) {
  char id[16];
  std::snprintf(id, sizeof id, "%05d", site);
  std::string host = "https://search-" + std::string(id) + ".example.com";
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchregist>\n  <name img=\"" + host +
                    "/images/banner-88x31.gif\" href=\"" + host + "/\">検索サイト " + id +
                    "</name>\n  <cgiurl href=\"" + host +
                    "/cgi-bin/register.cgi?lang=ja\" method=\"post\"/>\n  <agreement href=\"" + host +
                    "/terms.html\">登録規約</agreement>\n  <paramlist>\n";
  for (const Field& field : FieldsOf(site)) {
    std::string key = Key(field.key);
    xml += "    <param name=\"" + key + "\" value=\"f_" + key + "\"";
    if (field.hidden) xml += " default=\"searchreg-benchmark-" + std::string(id) + "\" hidden=\"yes\"";
    if (field.twoChoice) xml += " type=\"radio\" select=\"個人のサイト:personal,企業・団体のサイト:business\"";
    xml += ">" + std::string(labels[field.key % 10]) + "</param>\n";
  }
  return xml + "  </paramlist>\n</searchregist>\n";
}

// The dialog's rows, as it makes them: the first visible field of each key
// in catalogue order decides the row and whether it has two choices.
std::vector<bool> Rows(int sites) {
  std::map<int, bool> seen;
  std::vector<bool> rows;
  for (int site = 0; site < sites; ++site)
    for (const Field& field : FieldsOf(site)) {
      if (field.hidden || seen.count(field.key)) continue;
      seen[field.key] = true;
      rows.push_back(field.twoChoice);
    }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: generate_catalogue N OUTPUT_FOLDER SAMPLE_TEMPLATES\n");
    return 2;
  }
  int sites = std::atoi(argv[1]);
  fs::path out = argv[2];
  fs::path templates = out / "templates";
  fs::create_directories(templates / "data");
  for (const char* page : {"index.htm", "navi.htm", "regist.gif"})
    fs::copy_file(fs::path(argv[3]) / page, templates / page, fs::copy_options::overwrite_existing);
  for (int site = 0; site < sites; ++site) {
    char name[32];
    std::snprintf(name, sizeof name, "site-%05d.xml", site);
    std::ofstream(templates / "data" / name) << Definition(site);
  }
  std::ofstream script(out / "script.txt");
  std::vector<bool> rows = Rows(sites);
  for (size_t row = 0; row < rows.size(); ++row) {
    script << "select " << row << "\n";
    if (rows[row])
      script << "click 24023\n";
    else
      script << "type " << (row == 0 ? "https://www.example.org/" : "ベンチマークの値 " + std::to_string(row)) << "\n";
  }
  script << "click 1\n";
  std::printf("%d sites, %zu rows\n", sites, rows.size());
  return 0;
}
