#pragma once

// The usage screen; ends the program.
[[noreturn]] void ShowUsage();
