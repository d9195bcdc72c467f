// One run at a time per name: the advisory locks a run that changes files
// holds on their names, beside them, until it ends. The system drops them
// when the process ends however it ends, so a killed run blocks nobody.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace cartola {

// The lock file of `target`: ".cartola-lock.NAME" in its directory.
std::string LockFileName(const std::string& target);

// How long a run waits for another run to let go of a name.
constexpr int LockWaitMilliseconds = 3000;

// Takes the lock of each name (in byte order, so that two runs never wait
// for each other), waiting up to LockWaitMilliseconds for another run to
// let go. A name this run holds already counts as taken. "" when every
// lock is held, else the name another run holds (the locks taken by this
// call are let go again). A lock file that cannot be made (a read-only
// directory) is no lock and no refusal: the run's writes meet that
// directory themselves.
std::string LockNames(std::vector<std::string> names);
// Lets go of the lock of `name`, removing its lock file.
void UnlockName(const std::string& name);
// Lets go of every lock the run holds; the end of the run calls it.
void UnlockAllNames();

}  // namespace cartola
