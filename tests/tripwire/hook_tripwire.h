// The tests' tripwire around every battle-view and shell hook: a call that
// changes the game's state fails the running test, naming the hook.
#pragma once

// Watches every call from now on; a nested call is judged with the outermost.
// A test program that links the tripwire arms it before every test.
void arm_hook_tripwire();
