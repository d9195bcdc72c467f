/*
 * Runs a tool inside the test process and checks what it left in the directory and on the emulated
 * screen. RunToolToEnd comes first, since it sets up the arguments and keys; the screen checks
 * then read the state as it stands at the time of the call. They use EXPECT macros, so one
 * mismatch does not hide the next.
 */
#include "support/transform_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/console.h"
#include "platform/stop.h"
#include "support/in_process.h"
#include "support/screen_cells.h"

namespace cartola {

ToolEnd RunToolToEnd(const std::vector<std::string>& arguments, const std::string& keys,
                     const std::function<void()>& tool) {
  StartInProcess(arguments, keys);
  ToolEnd end;
  try {
    tool();
  } catch (const ProgramStop& stop) {
    // A tool that simply returns keeps Stopped false and ExitCode -1; exceptions of other types
    // pass on to the test.
    end.Stopped = true;
    end.ExitCode = stop.ExitCode;
  }
  return end;
}

Bytes Slice(const Bytes& bytes, size_t from, size_t length) {
  if (from >= bytes.size()) return {};
  // Trimming by subtraction cannot overflow as from + length could: of 10 bytes, from 8 with
  // length 5 gives the last 2.
  length = std::min(length, bytes.size() - from);
  return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + length));
}

std::vector<std::string> DirectoryEntries() {
  std::vector<std::string> names;
  if (MemoryFileSystem* memory = MemoryFileSystem::Current()) {
    memory->ListDirectory("", [&](const char* name, FileKind) {
      if (std::string(name) != "." && std::string(name) != "..") names.push_back(name);
    });
    return names;  // sorted already
  }
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
  // directory_iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

bool ScreenShows(const std::string& text) { return ScreenAsPlainText().find(text) != std::string::npos; }

static std::string Padded(const std::string& text, size_t width) {
  // Text that is too long stays uncut, so the comparison fails instead of hiding the excess.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void ExpectFullPanel(const std::string& labelAndTarget, const std::string& action) {
  EXPECT_EQ(CellText(15, 3, 78), Padded(labelAndTarget, 76));
  EXPECT_EQ(CellText(17, 3, 78), Padded(action, 76));
  // The three pieces cover the row: 7 + 60 + 9 = 76 cells. CellText takes the row first, CellAttr
  // the column.
  EXPECT_EQ(CellText(18, 3, 9), "    0% ");
  EXPECT_EQ(CellText(18, 10, 69), std::string(60, '\xDB'));
  EXPECT_EQ(CellText(18, 70, 78), " 100%    ");
  // The high four bits hold the background, 3 for cyan; the text colour is left open here.
  for (int row = 15; row <= 19; ++row)
    for (int column = 3; column <= 78; ++column)
      EXPECT_EQ(CellAttr(column, row) >> 4, 3) << "column " << column << ", row " << row;
  for (int column = 10; column <= 69; ++column) EXPECT_EQ(CellAttr(column, 18), 0x3F) << column;
}

void ExpectEndingOnRow21() {
  const TextWindow window = CurrentTextWindow();
  EXPECT_EQ(window.Left, 1);
  EXPECT_EQ(window.Top, 1);
  EXPECT_EQ(window.Right, 80);
  EXPECT_EQ(window.Bottom, 25);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 21);
  EXPECT_EQ(TextAttribute(), 0x07);
}

}  // namespace cartola
