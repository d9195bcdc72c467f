#pragma once

// Ends the program through a message box unless cartola.txt stands beside the
// program with exactly the size it shipped with.
void CheckDocumentation();
