// The cyan panel of the file-transforming tools: target, action and a bar
// that is filled in one step when the work is done.
#include "tools/steps/progress_panel.h"

#include "platform/console.h"
#include "platform/cp437.h"
#include "screen/boxes.h"

namespace cartola {

void ShowProgressPanel(const std::string& label, const std::string& target,
                       const std::string& action) {
  DrawBox({3, 15, 78, 19, 13, 3, 5, 0, false});
  SetTextColor(11);
  WriteText(label);
  SetTextColor(7);
  WriteCharacters(Utf8ToCp437(target));  // a file name
  WriteLine();
  SetTextColor(15);
  WriteLine();
  WriteLine(action);
  SetTextColor(7);
  CenterLine("  0% " + RepeatChar(60, '\xB1') + " 100%");
}

void FillProgressBar() {
  SetTextColor(15);
  CenterLine(RepeatChar(60, '\xDB'));
}

}  // namespace cartola
