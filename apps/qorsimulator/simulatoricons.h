#pragma once

// Registers the simulator's icons (":/resource/icons/..."). They live in a
// static library, whose resources the linker would otherwise drop; every
// window calls this before building its form. Calling it again is harmless.
void initSimulatorIcons();
