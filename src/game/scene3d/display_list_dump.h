// The display-list build's diagnostics under JBX_DL_DUMP: a sweep line per mesh for
// "*...", or the file "build/dldump_<name>.txt" for the mesh of that name.
#pragma once

#include <cstdint>

struct VXMConstData;
struct VXMData;
struct VXMObject;

void Ky3DDLDump(const VXMObject* mesh, const VXMData* data, const VXMConstData* cd,
                uint32_t batches, uint32_t written, uint32_t estimate);
// Forgets the lever so that the next build reads it again (tests).
void Ky3DDLDumpReset(void);
