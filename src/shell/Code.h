#pragma once
// The shell's own routines: the saved window set and the sample data.
#include "store/Shared.h"

namespace corvella::code {

// Marks the open windows as the set that reopens at the next start.
void SaveConfiguration();
// True while the database is flagged as holding the sample (Settings.SampleMode is 1, as
// supplied; the removal writes 0) and the five sample deliveries are in it.
bool SampleDataPresent();
// Removes the supplied sample data (the caller has asked): closes every window, empties
// the sample tables in one transaction and leaves Quick Start open.
void RemoveSampleData();

} // namespace corvella::code
