// One copy of the game per game folder: a lock on the file "ironvale.lck" in
// the game folder, held from start-up until the process ends.
#pragma once

#include <string>

inline constexpr const char* INSTANCE_LOCK_NAME = "ironvale.lck";

// Takes the lock: 1 for the first copy (the lock is then held), 0 when
// another copy holds it, -1 when the lock file cannot be made (the game goes
// on, unguarded).
int acquire_single_instance_lock(const std::string& folder);
// Lets go of the lock (tests, and the end of a run inside a test program).
void release_single_instance_lock();
