// The JSON text of the facts tool: strings that stay one valid line whatever
// bytes a name or a title holds.
#include <gtest/gtest.h>

#include "platform/line_end.h"
#include "tools/json_text.h"

namespace cartola {

namespace {

TEST(JsonText, StringsEscapeWhatWouldBreakTheLine) {
  struct Case {
    std::string Text, Json;
  };
  const Case cases[] = {
      {"game.nes", "\"game.nes\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nfeed\r\ttab", "\"line\\nfeed\\r\\ttab\""},
      {std::string("\x01\x1f\x7f", 3) + std::string(1, '\0'), "\"\\u0001\\u001f\\u007f\\u0000\""},
      {"pok\xC3\xA9mon \xE3\x83\x9D", "\"pok\xC3\xA9mon \xE3\x83\x9D\""},
      {"bad\xFF.nes", "\"bad\xEF\xBF\xBD.nes\""},                    // U+FFFD for the byte
      {"\xC3(", "\"\xEF\xBF\xBD(\""},                                // a cut-off sequence
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate, byte by byte
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.Text), c.Json) << c.Text;
  EXPECT_TRUE(IsUtf8("pok\xC3\xA9mon"));
  EXPECT_FALSE(IsUtf8("bad\xFF"));
}

TEST(JsonText, TitlesKeepEveryByteAsTheScreenShowsIt) {
  EXPECT_EQ(JsonTitle("Caf\x82 \x9B"), "\"Caf\xC3\xA9 \xC2\xA2\"");  // CP437 e-acute and cent
  EXPECT_EQ(JsonTitle(std::string("A\0B\x01", 4)), "\"A\\u0000B\\u0001\"");
  EXPECT_EQ(JsonTitle("\"q\""), "\"\\\"q\\\"\"");
}

TEST(JsonText, ObjectsOnOneLine) {
  JsonObject object;
  Put(object, "name", JsonString("a.nes"));
  Put(object, "size", JsonNumber(-1));
  Put(object, "battery", JsonBool(true));
  Put(object, "mapper", JsonNull);
  EXPECT_EQ(Line(object),
            std::string("{\"name\":\"a.nes\",\"size\":-1,\"battery\":true,\"mapper\":null}") + SystemLineEnd());
  EXPECT_EQ(Line(JsonObject{}), std::string("{}") + SystemLineEnd());
}

}  // namespace

}  // namespace cartola
