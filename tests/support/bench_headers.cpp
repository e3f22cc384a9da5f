// Compiles the benchmarks' precompiled header (tests/support/bench_headers.h): the header
// comes in ahead of this file as it does ahead of every benchmark source.
