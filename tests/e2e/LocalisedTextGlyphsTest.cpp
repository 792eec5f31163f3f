// Every line of data.json draws in its language's font without a missing-glyph box.
#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/render/Renderer.h"
#include "platform/render/Text.h"
#include "support/TestEngine.h"

using namespace platform;

TEST(LocalisedText, EveryLineHasEveryGlyphInItsLanguagesFont) {
  testsupport::TestEngine t;
  auto& renderer = t.engine.Get<Renderer>();
  renderer.SetDrawing(true);
  std::ifstream in(t.engine.ContentPath("data.json"));
  nlohmann::json data = nlohmann::json::parse(in);
  // A language added to or dropped from data.json stops the test here, so the 14 in the final
  // count stays true.
  ASSERT_EQ(data.size(), 14u);
  int checked = 0;
  for (auto& [lang, lines] : data.items())
    for (auto& [key, text] : lines.items()) {
      Text::Block b = renderer.text().Render(text.get<std::string>(), lang, 26, 1200, TextAlign::Left, true);
      EXPECT_EQ(b.missingGlyphs, 0) << lang << " " << key << ": " << text.get<std::string>();
      // The texture is the caller's to destroy, and freeing it inside the loop keeps one per line
      // from piling up; a block without a texture is skipped.
      if (b.texture) SDL_DestroyTexture(b.texture);
      ++checked;
    }
  // One line absent from a single language leaves the total one short of 14 times the English
  // count.
  EXPECT_EQ(checked, 14 * static_cast<int>(data["en"].size()));  // every language has every key
}
