// Every text of data.json, in all 14 languages, fits the box it is shown in at a phone's, a desktop's
// and an old screen's size: no line wider than its label, no more lines than its label's height
// holds, and no line broken inside a word (or, in Japanese, inside a phrase). Labels are found in
// every scene of the build list and every object template with every panel open; a line of dialogue
// is laid out in the dialogue box, a key the scenes show as the screen information text in that label.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "game/core/UIManager.h"
#include "game/dialogue/DialogueController.h"
#include "game/dialogue/Language.h"
#include "game/dialogue/LocalisedText.h"
#include "game/menu/UI_Selector.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/LineBreaks.h"
#include "platform/render/Renderer.h"
#include "platform/render/Text.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "support/TestEngine.h"

#include <SDL.h>

using nlohmann::json;
using namespace platform;
namespace fs = std::filesystem;

namespace {

struct FitBox {
  std::string where;  // subject and object path
  int pixels = 0, width = 0, height = 0;
  TextAlign align = TextAlign::Left;
  bool wrap = true;
};

enum class FitShows { Label, Dialogue, Info };

struct FitScreen {
  int w, h;
};

json ReadFitJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

// The keys a scene or template hands to the screen information text.
void CollectInfoTextKeys(const json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    if (j.value("operation", "") == "ShowScreenInfoText" && j.contains("arg") && j["arg"].is_string())
      out.insert(j["arg"].get<std::string>());
    for (const auto& [k, v] : j.items()) CollectInfoTextKeys(v, out);
  } else if (j.is_array()) {
    for (const auto& v : j) CollectInfoTextKeys(v, out);
  }
}

bool UnderACanvas(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}

void OpenAllPanels(SceneObject& o, int& opened) {
  if (!o.activeSelf() && UnderACanvas(o)) {
    o.SetActive(true);
    ++opened;
  }
  for (const auto& ch : o.children()) OpenAllPanels(*ch, opened);
}

// The same box in many scenes (the level template's panels) is laid out once.
struct FitBoxes {
  std::vector<FitBox> list;
  void Add(const FitBox& b) {
    for (const FitBox& o : list)
      if (o.pixels == b.pixels && o.width == b.width && o.height == b.height && o.align == b.align &&
          o.wrap == b.wrap)
        return;
    list.push_back(b);
  }
};

struct FitFound {
  std::map<std::string, FitBoxes> byKey;  // labels filled from a key (and selectors' options)
  FitBoxes dialogue, info;
};

FitBox FitBoxOf(const TextLabel& label, const WidgetPlacement& p, const std::string& where) {
  FitBox b;
  b.where = where;
  b.pixels = static_cast<int>(std::lround(label.fontSize * p.scale));
  b.width = static_cast<int>(std::lround(p.rect.w));
  b.height = static_cast<int>(std::lround(p.rect.h));
  b.align = label.alignment;
  b.wrap = label.wrap;
  return b;
}

void CollectBoxes(const std::string& subject, const json* doc, FitScreen s, FitFound& found) {
  testsupport::TestEngine t;
  t.engine.GetOrAddService<Input>();
  t.engine.GetOrAddService<Renderer>().SetOffscreenSize(s.w, s.h);
  t.engine.scenes().LoadList(t.engine.ContentPath("scenes/build.json"));
  if (doc) t.engine.scenes().AddInline(subject, *doc);
  auto& prefs = t.engine.GetOrAddService<Preferences>();
  prefs.SetString("lang", "en");
  prefs.SetInt("config", 1);
  ASSERT_TRUE(t.engine.LoadSceneNow(subject)) << subject;
  t.Frames(2);
  for (int round = 0, opened = 1; round < 3 && opened > 0; ++round) {
    opened = 0;
    for (const auto& root : t.scene().roots()) OpenAllPanels(*root, opened);
    t.Frames(2);
  }
  // Some close themselves on a frame (a dialogue box with no lines): laid out open, with no frame between.
  int opened = 0;
  for (const auto& root : t.scene().roots()) OpenAllPanels(*root, opened);
  std::map<const TextLabel*, FitShows> role;
  std::map<const TextLabel*, std::vector<std::string>> keys;
  for (auto* d : t.scene().FindComponents<game::DialogueController>(true))
    if (d->dialogueText) role[d->dialogueText.get()] = FitShows::Dialogue;
  for (auto* u : t.scene().FindComponents<game::UIManager>(true))
    if (u->screenInfoText) role[u->screenInfoText.get()] = FitShows::Info;
  for (auto* sel : t.scene().FindComponents<game::UI_Selector>(true))
    if (sel->textMesh) keys[sel->textMesh.get()] = sel->keys;
  WalkInterface(t.scene(), s.w, s.h, [&](SceneObject& o, const WidgetPlacement& p) {
    const TextLabel* label = o.GetComponent<TextLabel>();
    if (!label) return;
    const FitBox box = FitBoxOf(*label, p, subject + " " + o.Path());
    if (auto r = role.find(label); r != role.end())
      (r->second == FitShows::Dialogue ? found.dialogue : found.info).Add(box);
    if (auto k = keys.find(label); k != keys.end())
      for (const std::string& key : k->second) found.byKey[key].Add(box);
    if (auto* lt = o.GetComponent<game::LocalisedText>()) found.byKey[lt->key].Add(box);
  });
}

std::vector<std::pair<std::string, std::optional<json>>> FitSubjects() {
  std::vector<std::pair<std::string, std::optional<json>>> out;
  for (const json& e : ReadFitJson(fs::path(TWOFOLD_CONTENT_DIR) / "scenes" / "build.json"))
    out.emplace_back(e["name"].get<std::string>(), std::nullopt);
  for (const auto& f : fs::recursive_directory_iterator(fs::path(TWOFOLD_CONTENT_DIR) / "templates")) {
    if (f.path().extension() != ".json") continue;
    std::ifstream in(f.path());
    if (std::string((std::istreambuf_iterator<char>(in)), {}).find("TextLabel") == std::string::npos)
      continue;
    const std::string rel = fs::relative(f.path(), TWOFOLD_CONTENT_DIR).generic_string();
    out.emplace_back(
        "Template " + rel,
        json{{"objects", json::array({{{"template", "templates/AudioManager.json"}}, {{"template", rel}}})}});
  }
  return out;
}

std::vector<uint32_t> DecodeFit(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len && i + k < s.size(); ++k)
      cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

// What is wrong with `text` in `box`, or empty.
std::string MisfitOf(Text& text, const std::string& s, const std::string& lang, const FitBox& box) {
  Text::Block b = text.Render(s, lang, box.pixels, box.width, box.align, box.wrap);
  if (b.texture) SDL_DestroyTexture(b.texture);
  Text::Block one = text.Render("X", lang, box.pixels, 0, box.align, false);
  if (one.texture) SDL_DestroyTexture(one.texture);
  // A pixel of rounding; below the last line, the leading that carries no ink may reach past the box.
  if (b.width > box.width + 1) return fmt::format("{} px wide in {}", b.width, box.width);
  if (b.height > box.height + 1 + one.height / 4)
    return fmt::format("{} px of lines in {}", b.height, box.height);
  if (!box.wrap) return "";
  const std::vector<uint32_t> cps = DecodeFit(s);
  const std::vector<LineBreak> breaks = LineBreaks(cps, lang);
  for (size_t at : text.BreakPoints(s, lang, box.pixels, box.width))
    if (at < breaks.size() && breaks[at] != LineBreak::Allowed)
      return fmt::format("broken inside a word at character {}", at);
  return "";
}

TEST(TextFit, EveryTextFitsItsBoxInEveryLanguage) {
  const json data = ReadFitJson(fs::path(TWOFOLD_CONTENT_DIR) / "data.json");
  std::set<std::string> infoKeys;
  for (const auto& f : fs::recursive_directory_iterator(TWOFOLD_CONTENT_DIR))
    if (f.path().extension() == ".json" && f.path().filename() != "data.json")
      CollectInfoTextKeys(ReadFitJson(f.path()), infoKeys);
  const auto subjects = FitSubjects();
  testsupport::TestEngine t;
  Text& text = t.engine.Get<Renderer>().text();
  int laidOut = 0;
  for (FitScreen s : {FitScreen{1280, 720}, FitScreen{1024, 768}, FitScreen{2400, 1080}}) {
    SCOPED_TRACE(fmt::format("{}x{}", s.w, s.h));
    FitFound found;
    for (const auto& [name, doc] : subjects) CollectBoxes(name, doc ? &*doc : nullptr, s, found);
    ASSERT_FALSE(found.dialogue.list.empty()) << "no dialogue box found";
    ASSERT_FALSE(found.info.list.empty()) << "no screen information text found";
    for (const auto& [key, value] : data["en"].items()) {
      const auto bound = found.byKey.find(key);
      const std::vector<FitBox>& boxes = bound != found.byKey.end() ? bound->second.list
                                         : infoKeys.count(key)      ? found.info.list
                                                                    : found.dialogue.list;
      // Each language names itself in its own script, whatever the language in force.
      std::string ownLanguage;
      for (const game::Language::Entry& e : game::Language::kTable)
        if (key == e.selectorKey) ownLanguage = e.code;
      for (const auto& [lang, texts] : data.items()) {
        const std::string line = texts.value(key, "");
        for (const FitBox& box : boxes) {
          const std::string why = MisfitOf(text, line, ownLanguage.empty() ? lang : ownLanguage, box);
          EXPECT_TRUE(why.empty()) << lang << " " << key << " in " << box.where << ": " << why << "\n  "
                                   << line;
          ++laidOut;
        }
      }
    }
  }
  EXPECT_GE(laidOut, 3 * 14 * static_cast<int>(data["en"].size()));
}

}  // namespace
