#pragma once
// What the library's initialisation thread prepares before any export may run.

namespace tavorn {

// Fills the tables and builds the shared objects that later operations need.
void RunStartup();

}  // namespace tavorn
