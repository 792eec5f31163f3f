// A player's first minutes, scripted through the headless runner: the menu opens in the device's
// language, the settings switch it to German, and a new game starts the tutorial in German.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct GameRun {
  fs::path dir = fs::temp_directory_path() / ("twofold-menu-run-" + std::to_string(::getpid()));
  GameRun() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~GameRun() { fs::remove_all(dir); }
  int Game(const std::string& args) {
    std::string cmd = std::string("\"") + TWOFOLD_BINARY + "\" --headless --quiet --data-dir \"" +
                      (dir / "data").string() + "\" " + args;
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  json Read(const std::string& name) {
    std::ifstream in(dir / name);
    return json::parse(in);
  }
};

std::string LabelText(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path)
      for (const json& c : o["components"])
        if (c["type"] == "TextLabel") return c["fields"]["text"].get<std::string>();
  return "<no label at " + path + ">";
}

bool BuildListHas(const std::string& scene) {
  std::ifstream in(std::string(TWOFOLD_CONTENT_DIR) + "/scenes/build.json");
  for (const json& e : json::parse(in))
    if (e["name"] == scene) return true;
  return false;
}

}  // namespace

TEST(MenuRun, SettingsToGermanThenNewGameStartsTheTutorialInGerman) {
  GameRun r;
  const std::string S = "Canvas/Settings Panel/Window/";
  json script = json::array({
      {{"t", 0.5}, {"click", "Canvas/Buttons/Settings Button"}},
      {{"t", 1.0}, {"click", S + "Language/Right"}},  // english, the last entry, wraps to turkish
      {{"t", 1.2}, {"click", S + "Language/Right"}},  // german
      {{"t", 1.6}, {"click", S + "Apply Button"}},
      {{"t", 2.6}, {"click", "Canvas/Buttons/New Game Button"}},
  });
  std::ofstream(r.dir / "script.json") << script.dump();
  // Before the new game: the reloaded menu, in German.
  ASSERT_EQ(
      r.Game("--language en-US --input \"" + (r.dir / "script.json").string() + "\" --seconds 2.4 --dump \"" +
             (r.dir / "menu.json").string() + "\" --screenshot \"" + (r.dir / "menu_de.png").string() + "\""),
      0);
  json menu = r.Read("menu.json");
  EXPECT_EQ(menu["sceneLoads"], json::array({"Main Menu", "Main Menu"}));
  EXPECT_EQ(LabelText(menu, "Canvas/Buttons/New Game Button/Label"), "Neues Spiel");
  EXPECT_TRUE(fs::file_size(r.dir / "menu_de.png") > 10000);

  fs::remove_all(r.dir / "data");
  ASSERT_EQ(r.Game("--language en-US --input \"" + (r.dir / "script.json").string() +
                   "\" --seconds 5 --dump \"" + (r.dir / "game.json").string() + "\""),
            0);
  json game = r.Read("game.json");
  json prefs = json::parse(std::ifstream(r.dir / "data" / "preferences.json"));
  EXPECT_EQ(prefs["values"]["lang"]["string"], "de");
  EXPECT_EQ(prefs["values"]["Language"]["int"], 1);
  EXPECT_EQ(prefs["values"]["config"]["int"], 1);
  if (BuildListHas("Tutorial")) {
    EXPECT_EQ(game["scene"], "Tutorial");
    // The guide's first line, typed out in German a second after the tutorial starts.
    EXPECT_EQ(LabelText(game, "Level/Canvas/Dialogue Box/Dialogue Text").rfind("Ah, Besuch!", 0), 0u);
  } else {
    // Until the tutorial ships, the run ends at its load request, with German in force.
    std::string log;
    for (const json& l : game["log"]) log += l["text"].get<std::string>() + "\n";
    EXPECT_NE(log.find("Scene \"Tutorial\" is not in the build list"), std::string::npos) << log;
    EXPECT_EQ(game["scene"], "Main Menu");
  }
}
