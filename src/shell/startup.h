#pragma once

// The whole run: screen kit, start attribute, the documentation check, the
// choice of the tool, the tool. Ends through StopProgram.
void RunCartola();
