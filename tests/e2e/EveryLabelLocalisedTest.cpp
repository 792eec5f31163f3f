// Every label a player can see, in every scene of the build list and every object template, shows
// the text of its own language: each is run in English and in each other language with every panel
// opened, and a label that reads the same as in English must be what the localisation file gives for
// that language (a name, a number or a word both languages share), never a text of its own or a key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "game/dialogue/LocalisedText.h"
#include "game/menu/UI_Selector.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "support/TestEngine.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

json Data() {
  std::ifstream in(std::string(TWOFOLD_CONTENT_DIR) + "/data.json");
  return json::parse(in);
}

struct Shown {
  std::string text;
  std::string key;  // the key the label was filled from, when it was
};

bool HasCanvasAbove(const platform::SceneObject& o) {
  for (const platform::SceneObject* p = &o; p; p = p->parent())
    if (p->GetComponent<platform::Canvas>()) return true;
  return false;
}

void OpenEverything(platform::SceneObject& o, std::vector<platform::SceneObject*>& opened) {
  if (!o.activeSelf() && HasCanvasAbove(o)) {
    o.SetActive(true);
    opened.push_back(&o);
  }
  for (const auto& ch : o.children()) OpenEverything(*ch, opened);
}

// The labels of `scene` in `lang`, by object path, with every panel and box of its interface open.
std::map<std::string, Shown> LabelsOf(const std::string& scene, const json* inlineDoc,
                                      const std::string& lang) {
  testsupport::TestEngine t;
  t.engine.GetOrAddService<platform::Input>();
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  if (inlineDoc) t.engine.scenes().AddInline(scene, *inlineDoc);
  auto& prefs = t.engine.GetOrAddService<platform::Preferences>();
  prefs.SetString("lang", lang);
  prefs.SetInt("config", 1);
  if (!t.engine.LoadSceneNow(scene)) return {};
  t.Frames(2);
  // Opening a panel may close another (a fade hides itself): open until all stay open, a few rounds.
  for (int round = 0; round < 3; ++round) {
    std::vector<platform::SceneObject*> opened;
    for (const auto& root : t.scene().roots()) OpenEverything(*root, opened);
    t.Frames(2);
    if (opened.empty()) break;
  }
  std::map<std::string, Shown> out;
  for (platform::TextLabel* label : t.scene().FindComponents<platform::TextLabel>(true)) {
    Shown s{label->GetText(), ""};
    if (auto* lt = label->object().GetComponent<game::LocalisedText>()) s.key = lt->key;
    out[label->object().Path()] = s;
  }
  for (game::UI_Selector* sel : t.scene().FindComponents<game::UI_Selector>(true))
    if (sel->textMesh) out[sel->textMesh->object().Path()].key = sel->GetKey();
  return out;
}

bool NumberLike(const std::string& s) {
  for (unsigned char c : s)
    if (std::isalpha(c)) return false;
  return true;
}

struct Subject {
  std::string name;
  std::optional<json> doc;  // a template shown in a scene of its own
};

void PrintTo(const Subject& s, std::ostream* os) {
  *os << s.name;
}

std::vector<Subject> Subjects() {
  std::vector<Subject> out;
  testsupport::TestEngine t;
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  for (int i = 0; i < t.engine.scenes().Count(); ++i)
    out.push_back({t.engine.scenes().NameAt(i), std::nullopt});
  const fs::path templates = fs::path(TWOFOLD_CONTENT_DIR) / "templates";
  for (const auto& f : fs::recursive_directory_iterator(templates)) {
    if (f.path().extension() != ".json") continue;
    const std::string rel = fs::relative(f.path(), TWOFOLD_CONTENT_DIR).generic_string();
    std::ifstream in(f.path());
    if (std::string((std::istreambuf_iterator<char>(in)), {}).find("TextLabel") == std::string::npos)
      continue;
    out.push_back(
        {"Template " + rel, json{{"objects", json::array({{{"template", "templates/AudioManager.json"}},
                                                          {{"template", rel}}})}}});
  }
  return out;
}

class EveryLabel : public testing::TestWithParam<Subject> {};

TEST_P(EveryLabel, IsInThePlayersLanguage) {
  const Subject& subject = GetParam();
  const json data = Data();
  std::set<std::string> keys;
  for (auto& [k, v] : data["en"].items()) keys.insert(k);
  const json* doc = subject.doc ? &*subject.doc : nullptr;
  const auto english = LabelsOf(subject.name, doc, "en");
  ASSERT_FALSE(english.empty()) << subject.name << " shows no label";
  for (auto& [lang, texts] : data.items()) {
    const auto shown = lang == "en" ? english : LabelsOf(subject.name, doc, lang);
    for (const auto& [path, s] : shown) {
      EXPECT_TRUE(s.key.empty() || texts.contains(s.key))
          << lang << " " << path << " has no text for key " << s.key;
      if (s.text.empty()) continue;
      EXPECT_FALSE(keys.count(s.text)) << lang << " " << path << " shows the key \"" << s.text << "\"";
      auto en = english.find(path);
      if (lang == "en" || en == english.end() || en->second.text != s.text || NumberLike(s.text)) continue;
      const bool sameWord = !s.key.empty() && texts.contains(s.key) && texts[s.key] == s.text;
      EXPECT_TRUE(sameWord) << lang << " " << path << " shows the English \"" << s.text << "\""
                            << (s.key.empty() ? " from no key" : " for key " + s.key);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLabel, testing::ValuesIn(Subjects()), [](const auto& info) {
  std::string n;
  for (char c : info.param.name) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

}  // namespace
