// Performance meters: named stopwatch slots around the parts of a frame.
#pragma once

#include <cstdint>

extern "C" {
enum { KYPERF_MAX = 10 };

struct KYPERF {
    uint8_t colour[4];
    int64_t begin;
    int64_t end;
    alignas(8) uint8_t stopwatch[48]; // console stopwatch record
    uint16_t used;
};
extern KYPERF KyPerf[KYPERF_MAX];

void KyPerfInit(void);
// Takes the first free meter; returns its index or -1 when all are used.
int32_t KyPerfCreate(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// Restarts the frame stopwatch.
void KyPerfZero(void);
// Meter 1 measures the GPU through draw-sync tokens; the others the CPU.
void KyPerfBegin(int32_t meter);
void KyPerfEnd(int32_t meter);
void KyPerfDrawSyncCB(uint16_t token);
}
