// The plain-text backend, seen from outside: a small program run with its
// output piped and its keys from a file or from nothing at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_files.h"

namespace cartola {

namespace {

const std::string Demo = std::string(CARTOLA_TEST_PROGRAMS_DIR) + "/msgbox_demo";

// Runs the demo with `stdinRedirect` (a shell redirection) and returns its output.
std::string RunDemo(const std::string& flags, const std::string& stdinRedirect) {
  const std::string command = "'" + Demo + "' " + flags + " " + stdinRedirect;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char chunk[4096];
  size_t count = 0;
  while ((count = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, count);
  EXPECT_EQ(pclose(pipe), 0);
  return out;
}

std::string RunDemoWithKeys(const std::string& flags, const std::string& keys) {
  TempDir dir;
  WriteFileBytes("keys", Bytes(keys.begin(), keys.end()));
  return RunDemo(flags, "< keys");
}

// The output is the screen with the box, written when the box waited for its
// key, then the final screen without it.
void ExpectPlainScreen(const std::string& out, const std::string& answer) {
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(out.find(" \n"), std::string::npos);  // trailing blanks trimmed
  EXPECT_EQ(out.substr(0, 15), "Behind the box\n");
  const size_t finalScreen = out.rfind("Behind the box\n");
  ASSERT_NE(finalScreen, 0u);
  EXPECT_EQ(out.substr(finalScreen - 1, 1), "\n");  // screens apart by an empty line
  const std::string boxScreen = out.substr(0, finalScreen);
  EXPECT_NE(boxScreen.find(" Demo Question "), std::string::npos);
  EXPECT_NE(boxScreen.find(" Is this box drawn"), std::string::npos);
  const std::string last = "Answer: button " + answer + "\n";
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);  // ends at the last row holding text
  EXPECT_EQ(out.find("Demo Question", finalScreen), std::string::npos);  // the closed box is gone
}

TEST(PlainBackend, KeysFromStandardInputAnswerTheBox) {
  const struct {
    const char* Flags;
    std::string Keys;
    const char* Answer;
  } cases[] = {
      {"3", "\r", "2"},
      {"3", "\x1b[D\r", "1"},    // Left, Enter
      {"3", "\x1b[Z\n", "1"},    // Shift-Tab, LF as Enter
      {"3", "xyz", "1"},         // input ends: Esc, which chooses Yes here
      {"19", "", "2"},           // 13h: Esc chooses No
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    ExpectPlainScreen(RunDemoWithKeys(c.Flags, c.Keys), c.Answer);
  }
}

TEST(PlainBackend, WithoutAnyInputEveryKeyIsEsc) {
  ExpectPlainScreen(RunDemo("3", "< /dev/null"), "1");
  ExpectPlainScreen(RunDemo("3", "<&-"), "1");
}

}  // namespace

}  // namespace cartola
