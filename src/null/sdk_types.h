// Console SDK record types the answered functions take; the host never looks inside
// them, so they stay incomplete here.
#pragma once

#include <cstdint>

extern "C" {
struct OSThread;
struct OSThreadQueue;
struct OSMessageQueue;
struct OSAlarm;
struct OSStopwatch;
struct OSContext;
struct ARQRequest;

// The 3D listener's record as the game fills it: flags 7, then the start, front and back
// surround distances.
struct vrxListenerParam {
    uint32_t flags;
    float start;
    float front;
    float back;
};

typedef void (*OSAlarmHandler)(OSAlarm* alarm, OSContext* context);
typedef void (*OSErrorHandler)(uint16_t error, OSContext* context, ...);
typedef void (*OSIdleFunction)(void* param);
typedef void* (*OSThreadFunc)(void* param);
typedef void (*GXDrawSyncCallback)(uint16_t token);
typedef void (*ARQCallback)(uint32_t request);
}
