// Counts every allocation of the process (SDL's and the libraries' included) between a
// start and a stop: the benchmarks' allocation figures.
#pragma once

void allocation_count_start();
// The allocations since the start.
long allocation_count_stop();
