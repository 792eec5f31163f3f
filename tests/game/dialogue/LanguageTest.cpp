/*
 * Checks how the game picks its language from the device or the stored preferences, and how text
 * keys are looked up in the packaged table, in its working copy and through labels. Each fixture
 * test has its own temporary content and data directories, with a small JSON table written before
 * the engine starts. The data directory outlives a restart of the engine, so a second Start acts
 * as a later run with preferences and working copy kept, and deleting the directory first makes it
 * a first run. The last test needs no engine and reads the shipped table directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "game/dialogue/Language.h"
#include "game/dialogue/LocalisedText.h"
#include "game/dialogue/SetDefaultLanguage.h"
#include "platform/files/Files.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Scene.h"
#include "platform/ui/TextDisplay.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;
using game::Language;
using platform::Log;
using json = nlohmann::json;

namespace {

// Counts its writes, so a label that was never touched can be told from one that was set to an
// empty text.
class TestLabel : public platform::Component, public platform::TextDisplay {
 public:
  std::string text = "as made";
  int sets = 0;
  void SetText(const std::string& t) override {
    text = t;
    ++sets;
  }
  const std::string& GetText() const override { return text; }
};

struct LanguageFixture : testing::Test {
  // The process id and a random number keep test processes that run side by side out of each
  // other's directories. The members below are built from root, so root must stay declared before
  // them.
  fs::path root = fs::temp_directory_path() / ("twofold-lang-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(std::random_device{}()));
  fs::path content = root / "content", data = root / "data";
  std::unique_ptr<testsupport::TestEngine> run;

  void SetUp() override {
    fs::create_directories(content);
    Packaged(R"({"en": {"hello": "Hello", "only_en": "English only"},
                 "de": {"hello": "Hallo"},
                 "fr": {"hello": "Bonjour", "number": 3}})");
    Start();
  }
  void TearDown() override {
    // The engine goes first, so that nothing is using the directories when they are deleted.
    run.reset();
    fs::remove_all(root);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk when this
  // returns. Binary mode keeps the bytes exactly as given, which the byte-mark and working-copy
  // checks rely on.
  void Packaged(const std::string& text) { std::ofstream(content / "data.json", std::ios::binary) << text; }
  void Start(const std::string& device = "en-US") {
    auto cfg = testsupport::TestConfig();
    cfg.contentDir = content.string();
    cfg.dataDir = data.string();
    // Without this reset the old engine would live until the assignment below, and both would
    // exist at once over the same directories.
    run.reset();
    run = std::make_unique<testsupport::TestEngine>(cfg);
    files().SetDeviceLanguage(device);
  }
  platform::Files& files() { return run->engine.Get<platform::Files>(); }
  platform::Preferences& prefs() { return run->engine.Get<platform::Preferences>(); }
  TestLabel& Label(const std::string& key) {
    auto& o = run->scene().CreateObject("Label");
    auto& label = o.AddComponent<TestLabel>();
    // The key is set after the component has been added, which is early enough because the label
    // is filled on the first frame.
    o.AddComponent<game::LocalisedText>().key = key;
    return label;
  }
};

}  // namespace

TEST(LanguageCodes, DeviceLanguagesMapToTheFourteenCodes) {
  // Case, region and encoding suffix do not matter: de_AT.UTF-8 and DE-de both give de. Chinese
  // needs a script or region to be placed, so a bare zh falls to en like any language without
  // texts, and "in" is the older code for Indonesian.
  const std::pair<const char*, const char*> cases[] = {
      {"de-DE", "de"},    {"de_AT.UTF-8", "de"},   {"fr-CA", "fr"},    {"tr", "tr"},
      {"es-MX", "es"},    {"pt_BR", "pt"},         {"ru", "ru"},       {"ja-JP", "ja"},
      {"ko_KR", "ko"},    {"id-ID", "id"},         {"in", "id"},       {"pl", "pl"},
      {"it-IT", "it"},    {"en-GB", "en"},         {"nl-NL", "en"},    {"zh", "en"},
      {"zh-TW", "zh-TW"}, {"zh-Hant", "zh-TW"},    {"zh_HK", "zh-TW"}, {"zh-Hans", "zh-CN"},
      {"zh-CN", "zh-CN"}, {"zh-Hans-SG", "zh-CN"}, {"", "en"},         {"DE-de", "de"}};
  for (const auto& [device, code] : cases) EXPECT_EQ(Language::CodeForDeviceLanguage(device), code) << device;
}

TEST_F(LanguageFixture, TheFirstStartTakesTheDeviceLanguageAndLaterStartsKeepIt) {
  const std::pair<const char*, const char*> devices[] = {
      {"de-DE", "de"}, {"fr-FR", "fr"}, {"zh", "en"}, {"zh-Hant-TW", "zh-TW"}};
  for (const auto& [device, code] : devices) {
    SCOPED_TRACE(device);
    fs::remove_all(data);
    Start(device);
    run->scene().CreateObject("Menu").AddComponent<game::SetDefaultLanguage>();
    EXPECT_EQ(Language::GetLanguage(), code);
    EXPECT_EQ(prefs().GetInt("config"), 1);
    // The data directory is kept this time, so the stored choice has to win over the new device
    // language.
    Start("ko-KR");
    run->scene().CreateObject("Menu").AddComponent<game::SetDefaultLanguage>();
    EXPECT_EQ(Language::GetLanguage(), code);
  }
}

// A store marked as past the first start but with no language the game knows would leave every
// label empty: the device's language is taken as on the first start, with a warning.
TEST_F(LanguageFixture, AStoredLanguageTheGameDoesNotKnowGivesWayToTheDevices) {
  // "EN" is refused although device tags ignore case: a stored code must match exactly.
  for (const char* stored : {"", "xx", "EN"}) {
    SCOPED_TRACE(stored);
    fs::remove_all(data);
    Start("de-DE");
    prefs().SetInt("config", 1);
    prefs().SetString("lang", stored);
    Log::ClearLines();
    run->scene().CreateObject("Menu").AddComponent<game::SetDefaultLanguage>();
    EXPECT_EQ(Language::GetLanguage(), "de");
    // The choice is stored twice, as a code under "lang" and as a table position under "Language";
    // both must be put right together.
    EXPECT_EQ(prefs().GetInt("Language"), Language::TablePosition("de"));
    EXPECT_TRUE(Log::Contains("is not one of the game's"));
  }
  // A known one stays, whatever the device says.
  prefs().SetString("lang", "fr");
  Start("de-DE");
  run->scene().CreateObject("Menu").AddComponent<game::SetDefaultLanguage>();
  EXPECT_EQ(Language::GetLanguage(), "fr");
}

TEST_F(LanguageFixture, LookupsUseTheCurrentLanguageWithNoFallback) {
  EXPECT_EQ(Language::LoadJson("hello"), std::nullopt);  // "lang" empty
  Language::SetLanguage("fr");
  EXPECT_EQ(Language::LoadJson("hello"), "Bonjour");
  EXPECT_EQ(Language::LoadJson("only_en"), std::nullopt);
  EXPECT_EQ(Language::LoadJson("number"), std::nullopt);  // not a string
  Language::SetLanguage("de");
  EXPECT_EQ(Language::LoadJson("hello"), "Hallo");
  Language::SetLanguage("it");
  EXPECT_EQ(Language::LoadJson("hello"), std::nullopt);
  EXPECT_TRUE(fs::exists(data / "data.json"));  // the working copy was refreshed
  EXPECT_FALSE(Log::Contains("Localisation"));
}

// With no fallback language a missing text leaves its label blank: each key and language is logged
// once, naming both, however often it is looked up.
TEST_F(LanguageFixture, EveryMissingTextIsLoggedOnceNamingItsKeyAndLanguage) {
  Log::ClearLines();
  const std::pair<const char*, const char*> missing[] = {
      {"fr", "only_en"}, {"fr", "number"}, {"it", "hello"}, {"de", "only_en"}};
  // Going through all four pairs in each round changes the language between repeats, so the record
  // of what was logged must hold both key and language and survive SetLanguage. Twelve lookups
  // leave four lines.
  for (int round = 0; round < 3; ++round)
    for (const auto& [lang, key] : missing) {
      Language::SetLanguage(lang);
      EXPECT_EQ(Language::LoadJson(key), std::nullopt);
    }
  for (const auto& [lang, key] : missing)
    EXPECT_EQ(Log::Count(fmt::format("No text \"{}\" in language \"{}\"", key, lang)), 1u)
        << lang << " " << key;
  EXPECT_EQ(Log::Count("(the language has no texts at all)"), 1u);  // "it"
  Language::SetLanguage("fr");
  EXPECT_EQ(Language::LoadJson("hello"), "Bonjour");
  EXPECT_EQ(Log::Count("No text"), 4u);
}

TEST_F(LanguageFixture, AFailedFetchIsAnsweredFromTheWorkingCopy) {
  Language::SetLanguage("de");
  ASSERT_EQ(Language::LoadJson("hello"), "Hallo");
  // Same run: the package goes away.
  files().SetFetchFailure(true);
  EXPECT_EQ(Language::LoadJson("hello"), "Hallo");
  // A later run that cannot reach the package reads the copy the earlier run left.
  Packaged(R"({"de": {"hello": "Neu"}})");
  // The new run finds "Neu" in the package but cannot fetch it, so "Hallo" can only come from the
  // working copy. The language itself is kept in the preferences.
  Start();
  files().SetFetchFailure(true);
  EXPECT_EQ(Language::LoadJson("hello"), "Hallo");
  files().SetFetchFailure(false);
  // Falling back does not settle the matter for the rest of the run: once fetching works, the next
  // lookup takes the packaged text.
  EXPECT_EQ(Language::LoadJson("hello"), "Neu");
}

TEST_F(LanguageFixture, AChangedPackagedCopyIsReadAgain) {
  Language::SetLanguage("en");
  ASSERT_EQ(Language::LoadJson("hello"), "Hello");
  Packaged(R"({"en": {"hello": "Hi"}})");
  // Makes the next lookup fetch the package again within the same run.
  files().ForgetFetched();
  EXPECT_EQ(Language::LoadJson("hello"), "Hi");
  EXPECT_EQ(*platform::Files::ReadFile((data / "data.json").string()), R"({"en": {"hello": "Hi"}})");
}

TEST_F(LanguageFixture, AnUnreadableOrBrokenFileIsLoggedOncePerFailureAndGivesNoText) {
  Language::SetLanguage("en");
  // The three leading bytes are the UTF-8 byte order mark, which some editors write and which is
  // not part of the JSON; it has to be skipped before parsing.
  Packaged("\xEF\xBB\xBF{\"en\": {\"hello\": \"With mark\"}}");
  files().ForgetFetched();
  EXPECT_EQ(Language::LoadJson("hello"), "With mark");

  Packaged(R"({"en": {"hello": )");
  files().ForgetFetched();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Language::LoadJson("hello"), std::nullopt);
  // Three lookups give one line, so a failed parse is remembered until the file is fetched again.
  EXPECT_EQ(Log::Count("cannot be parsed: not valid JSON"), 1u);
  EXPECT_TRUE(Log::Contains((content / "data.json").string(), platform::LogLevel::Error));
  TestLabel& label = Label("hello");
  run->Frames(1);
  EXPECT_EQ(label.text, "as made");  // the step that asked got nothing

  // Removes the working copy as well, so that with fetching blocked neither source is left.
  fs::remove_all(data);
  Start();
  files().SetFetchFailure(true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Language::LoadJson("hello"), std::nullopt);
  EXPECT_EQ(Log::Count("cannot be read"), 1u);
}

TEST_F(LanguageFixture, LocalisedTextFillsItsLabelOnceOnTheFirstFrame) {
  Language::SetLanguage("de");
  TestLabel& hello = Label("hello");
  TestLabel& untouched = Label("");
  TestLabel& missing = Label("only_en");
  EXPECT_EQ(hello.sets, 0);
  run->Frames(1);
  EXPECT_EQ(hello.text, "Hallo");
  EXPECT_EQ(untouched.sets, 0);
  EXPECT_EQ(untouched.text, "as made");
  // A missing text blanks the label, whereas an empty key leaves it alone and an unreadable table
  // does too.
  EXPECT_EQ(missing.text, "");
  Language::SetLanguage("fr");
  run->Frames(3);
  EXPECT_EQ(hello.text, "Hallo");
  // Changing the language later does not refill a label that has already been set.
  EXPECT_EQ(hello.sets, 1);
}

TEST(ShippedTexts, EveryKeyTheCodeNamesExistsInAllFourteenLanguages) {
  std::vector<std::string> keys;
  auto range = [&](const std::string& prefix, int n) {
    // Pads to two digits, as the keys do: 9 gives 09 and 10 stays 10.
    for (int i = 1; i <= n; ++i) keys.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i));
  };
  range("tutorial_", 28);
  range("lvl_06_good_", 9);
  range("lvl_06_evil_", 12);
  range("npc_adam_", 5);
  range("lvl_04_good_", 2);
  for (const char* k : {"lvl_01_ending_good_01",
                        "lvl_01_ending_good_02",
                        "lvl_01_ending_evil_01",
                        "lvl_01_ending_evil_02",
                        "lvl_02_good_ending_good_01",
                        "lvl_02_good_ending_good_02",
                        "lvl_02_good_ending_evil_01",
                        "lvl_02_good_ending_evil_02",
                        "lvl_03_good_ending_good_01",
                        "lvl_03_good_ending_evil_01",
                        "lvl_04_good_ending_good_01",
                        "lvl_04_good_ending_evil_01",
                        "lvl_05_good_ending_good_01",
                        "lvl_05_good_ending_good_02",
                        "lvl_05_good_ending_evil_01",
                        "lvl_05_good_ending_evil_02",
                        "lvl_06_good_ending_good_01",
                        "lvl_06_good_ending_good_02",
                        "lvl_06_good_ending_evil_01",
                        "lvl_06_good_ending_evil_02",
                        "turkish",
                        "german",
                        "spanish",
                        "french",
                        "portuguese",
                        "russian",
                        "chinese",
                        "chinese-tw",
                        "japanese",
                        "korean",
                        "indonesian",
                        "polish",
                        "italian",
                        "english"})
    keys.push_back(k);
  for (const char* side : {"good", "bad"})
    for (int i = 1; i <= 5; ++i) {
      keys.push_back("npc_smiley_0" + std::to_string(i) + "_" + side);
      keys.push_back("npc_smiley_0" + std::to_string(i) + "_" + side + "_death");
    }
  // The ranges give 56 keys, the list 34 and the loop above 20. Adding a key means raising this
  // number too.
  ASSERT_EQ(keys.size(), 110u);

  auto text = platform::Files::ReadFile(std::string(TWOFOLD_CONTENT_DIR) + "/data.json");
  ASSERT_TRUE(text);
  game::LocalisationTable table;
  std::string error;
  ASSERT_TRUE(Language::Parse(*text, table, error)) << error;
  EXPECT_EQ(table.size(), 14u);
  for (const char* code :
       {"tr", "en", "de", "es", "fr", "pt", "ru", "zh-CN", "zh-TW", "ja", "ko", "id", "pl", "it"}) {
    // Must stop the test here, because table[code] below would quietly insert an empty table for a
    // missing language.
    ASSERT_TRUE(table.count(code)) << code;
    for (const auto& k : keys) {
      auto it = table[code].find(k);
      ASSERT_NE(it, table[code].end()) << code << " " << k;
      // A key that is present but empty would still show a blank label, so finding it is not
      // enough.
      EXPECT_FALSE(it->second.empty()) << code << " " << k;
    }
  }
}
