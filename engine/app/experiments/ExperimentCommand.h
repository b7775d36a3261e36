#pragma once
// The "experiment" console command: lists the registered A/B experiments with
// the variant this install gets, and asks the assignment for a name and a uid.

namespace zorv::app {

void RegisterExperimentCommand();

}  // namespace zorv::app
