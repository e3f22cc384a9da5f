#pragma once
// The headers nearly every test file parses: the build folder's paths, the test framework
// and the standard headers most tests use. The test binaries compile them once a build folder, as one precompiled
// header (see jbx_add_gtest), ahead of each test source.
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>
