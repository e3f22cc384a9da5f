// Compiles the test binaries' precompiled header (tests/support/test_headers.h): the
// header comes in ahead of this file as it does ahead of every test source.
