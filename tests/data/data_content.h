// A content folder of synthetic data archives for the loader's tests.
#pragma once

#include "tests/data/sample_bytes.h"
#include "tools/archive/archive_encode.h"

#include <map>
#include <string>

// Writes a fresh content folder with every archive (the given ones by directory, empty
// ones for the rest; the one at path `missing` left out), points the disc at it and
// runs the loader's and ARAM's start-up. Returns the files folder.
std::string data_content_boot(const std::string& tag,
                              const std::map<int, jbx::archive::Bytes>& archives,
                              const char* missing = nullptr);
