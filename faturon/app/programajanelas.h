#pragma once
// The program with windows: the start-up sequence shown on the splash, then the order window.

namespace faturon {

// Runs the start-up with the splash window, then the event loop until the order window closes.
// Needs a QApplication. Returns the exit status: 0 when the order window closed, 1 when the
// start-up ended without it.
int ExecutaProgramaJanelas();

} // namespace faturon
