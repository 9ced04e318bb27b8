#pragma once
// The shell's own routines: the saved window set and the sample data.
#include "store/Shared.h"

namespace corvella::code {

// Marks the open windows as the set that reopens at the next start.
void SaveConfiguration();
// True when the five sample deliveries are in the database.
bool SampleDataPresent();
// Removes the supplied sample data (the caller has asked): closes every window, empties
// the sample tables in one transaction and leaves Quick Start open.
void RemoveSampleData();

} // namespace corvella::code
